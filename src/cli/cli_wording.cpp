// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_wording.h"

#include <string_view>

namespace halvren::cli {
namespace {

constexpr std::string_view kSelectStart = " Select ";
constexpr std::string_view kSelectEnd =
    " with Options > Change Microcontroller Model, or let Options > Detect Microcontroller Model select it.";
constexpr std::string_view kSocketPart = "The chip in the socket is a ";
constexpr std::string_view kVppHint = " (Test Vpp shows it)";
constexpr std::string_view kElapsedWindow = " seconds elapsed...";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The name to give -m for the chip the wrong-chip message found: the F or LF part it names
// ("PIC16LF1827", no quoting needed in a shell), else the model's name without its "(L)".
std::string ModelArgument(const std::string& text, std::string model) {
  if (const std::size_t at = text.find(kSocketPart); at != std::string::npos) {
    const std::size_t start = at + kSocketPart.size();
    const std::size_t end = text.find(' ', start);
    if (end != std::string::npos && end > start) return text.substr(start, end - start);
  }
  ReplaceAll(model, "(L)", "");
  return model;
}

}  // namespace

std::string CommandLineWording(const std::string& text) {
  std::string line = text;
  if (const std::size_t end = line.find(kSelectEnd); end != std::string::npos) {
    const std::size_t start = line.rfind(kSelectStart, end);
    if (start != std::string::npos) {
      const std::string model = line.substr(start + kSelectStart.size(), end - start - kSelectStart.size());
      line.replace(start, end + kSelectEnd.size() - start,
                   " Give -m " + ModelArgument(line, model) +
                       " for this chip; halvren-cli detect names the chip in the socket.");
    }
  }
  ReplaceAll(line, kVppHint, "");
  if (line.ends_with(kElapsedWindow)) line.resize(line.size() - 2);
  return line;
}

}  // namespace halvren::cli
