#pragma once
// What the message box and the input box exchange with their callers. The dialogs
// are modal, so one record serves both.
#include <cstdint>
#include <string>

namespace halvren {

struct DialogState {
  std::string dialogText;      // the message, or the prompt
  std::string inputValue;      // input box: the default before, the entered text after
  std::int32_t messageKind = 0;
  std::int32_t messageAnswer = 0;
};

}  // namespace halvren
