// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/classic_facts.h"

#include <regex>
#include <sstream>

namespace halvren::test {
namespace {

// The cells of a table row, trimmed, with the bold marks taken out.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  // Scanning starts at index 1 to skip the row's opening '|'; each later '|' closes a cell, so
  // text after the last '|' is dropped, and "| PIC16F84 | **none** |" gives "PIC16F84" and "none".
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      if (line[i] != '*') cell += line[i];
      continue;
    }
    // A cell of blanks alone has no first non-blank, so it becomes an empty string rather than
    // reaching substr with npos.
    const std::size_t first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos ? std::string()
                                               : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    cell.clear();
  }
  return cells;
}

// Every caller passes four hex digits taken from a regex match, so stoi has nothing to reject
// here.
int Hex(const std::string& digits) { return std::stoi(digits, nullptr, 16); }

bool ReadRow(const std::vector<std::string>& cells, ClassicFactRow& row) {
  static const std::regex id(R"(^([0-9A-F]{4})h)");
  static const std::regex number(R"((\d+))");
  static const std::regex mask(R"(([0-9A-F]{4})h)");
  static const std::regex calibration(R"(^(\d+)(?:\s*@\s*([0-9A-F]{4})h)?)");
  static const std::regex words(R"(^(?:(\d+)|—)[^/]*/\s*(\d+))");
  // Columns in order: part, device ID, revision bits, flash words, EEPROM bytes, configuration
  // words, masks, calibration, words per write.
  if (cells.size() < 9) return false;
  row.part = cells[0];
  std::smatch m;
  if (std::regex_search(cells[1], m, id)) {
    row.hasDeviceId = true;
    row.deviceId = Hex(m[1].str());
    row.fullWordId = cells[1].find("full word") != std::string::npos;
  } else if (cells[1].rfind("none", 0) != 0) {
    return false;
  }
  // Only the revision figure is optional; a missing number in any of the next three cells rejects
  // the row.
  if (std::regex_search(cells[2], m, number)) row.revisionBits = std::stoi(m[1].str());
  if (!std::regex_search(cells[3], m, number)) return false;
  row.flashWords = std::stoi(m[1].str());
  if (!std::regex_search(cells[4], m, number)) return false;
  row.eepromBytes = std::stoi(m[1].str());
  if (!std::regex_search(cells[5], m, number)) return false;
  row.configWords = std::stoi(m[1].str());
  // Each "XXXXh" in the cell adds one mask in the order written; a cell with none leaves the list
  // empty.
  for (std::sregex_iterator it(cells[6].begin(), cells[6].end(), mask), end; it != end; ++it)
    row.configMasks.push_back(Hex((*it)[1].str()));
  // The OSCCAL form is tested first; otherwise "2 @ 2008h" gives 2 words at 0x2008, and "2" alone
  // leaves the address 0.
  if (cells[7].rfind("OSCCAL", 0) == 0) {
    row.osccal = true;
  } else if (std::regex_search(cells[7], m, calibration)) {
    row.calibrationWords = std::stoi(m[1].str());
    if (m[2].matched) row.calibrationAddress = Hex(m[2].str());
  } else {
    return false;
  }
  if (!std::regex_search(cells[8], m, words)) return false;
  // "32 / 16" yields 32 from the first group; "— / 16" has no first number, so the figure after
  // the slash, 16, is used.
  row.wordsPerWrite = std::stoi(m[1].matched ? m[1].str() : m[2].str());
  return true;
}

}  // namespace

std::vector<ClassicFactRow> ReadClassicFacts(const std::string& text) {
  static const std::regex document(R"((DS\d+))");
  std::vector<ClassicFactRow> rows;
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  std::string family;
  while (std::getline(lines, line)) {
    if (line.rfind("### ", 0) == 0) {
      // Every "### " heading switches the state, so the section runs from "### 1.3" to the next
      // heading of that level.
      inSection = line.rfind("### 1.3", 0) == 0;
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("**DS", 0) == 0) {
      // The text between the leading "**" and the last "**" becomes the family, kept for every
      // following row until the next such heading.
      family = line.substr(2, line.rfind("**") - 2);
      continue;
    }
    if (line.rfind("| PIC", 0) != 0) continue;
    ClassicFactRow row;
    // A rejected row is skipped without notice; callers can only tell by the row count.
    if (!ReadRow(Cells(line), row)) continue;
    row.family = family;
    std::smatch m;
    // The first "DS" followed by digits in the heading gives the document; with none it stays
    // empty.
    if (std::regex_search(family, m, document)) row.document = m[1].str();
    rows.push_back(row);
  }
  return rows;
}

}  // namespace halvren::test
