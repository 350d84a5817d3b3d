// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the message box and the input box exchange with their callers. The dialogs
// are modal, so one record serves both.
#include <string>

#include "platform/ui_host.h"

namespace halvren {

struct DialogState {
  std::string dialogText;      // the message, or the prompt
  std::string inputValue;      // input box: the default before, the entered text after
  MessageKind messageKind = kMessagePlain;
  MessageAnswer messageAnswer = kAnswerOk;
};

}  // namespace halvren
