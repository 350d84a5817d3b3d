// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/break_long_words.h"

#include <vector>

namespace halvren {
namespace {

bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Splits at every occurrence of `separator`; empty pieces are kept.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  // Splitting "a  b" at " " gives "a", "" and "b", so rejoining keeps the doubled blank.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = text.find(separator, start);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

// Index just after the last character among the first kLongWordLength that matches, or 0.
template <typename Match>
std::size_t breakAfterLast(const std::string& word, Match match) {
  // Only the first kLongWordLength characters are searched, from the last one back. breakWord
  // calls this only for longer words, so word[i - 1] is always in range.
  for (std::size_t i = kLongWordLength; i > 0; --i) {
    if (match(word[i - 1])) return i;
  }
  return 0;
}

std::string breakWord(const std::string& word) {
  if (word.size() <= kLongWordLength) return word;
  // A path separator is preferred as the break point, then an underscore; a word with neither
  // stays whole.
  std::size_t cut = breakAfterLast(word, isPathSeparator);
  if (cut == 0) cut = breakAfterLast(word, [](char c) { return c == '_'; });
  if (cut == 0) return word;
  // A long word gets one break only; the part after it is not broken again, however long it is.
  return word.substr(0, cut) + "\r\n" + word.substr(cut);
}

}  // namespace

std::string BreakLongWords(const std::string& text) {
  std::string body = text;
  // One trailing "\r\n" is dropped, so the result never ends with it.
  if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) body.resize(body.size() - 2);

  std::string result;
  bool firstLine = true;
  // Lines are joined again with "\r\n" and words with single blanks, empty pieces included, so
  // only the long words change.
  for (const std::string& line : split(body, "\r\n")) {
    if (!firstLine) result += "\r\n";
    firstLine = false;
    bool firstWord = true;
    for (const std::string& word : split(line, " ")) {
      if (!firstWord) result += ' ';
      firstWord = false;
      result += breakWord(word);
    }
  }
  return result;
}

}  // namespace halvren
