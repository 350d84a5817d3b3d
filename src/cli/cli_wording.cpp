// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_wording.h"

namespace halvren::cli {

std::string SelectModelAdvice(const std::string& model, const std::string& part) {
  // A non-empty part is preferred over the model's name.
  std::string argument = part.empty() ? model : part;
  // Every "(L)" is removed, so "PIC16(L)F1827" becomes "PIC16F1827"; the search resumes at `at`,
  // where the text after the erased one now starts.
  for (std::size_t at = argument.find("(L)"); at != std::string::npos; at = argument.find("(L)", at))
    argument.erase(at, 3);
  return " Give -m " + argument + " for this chip; halvren-cli detect names the chip in the socket.";
}

}  // namespace halvren::cli
