// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UiHost that shows nothing: the fuzz targets only care that the core survives.
#include "platform/ui_host.h"

namespace halvren::fuzz {

class NullUiHost : public UiHost {
 public:
  void setStatus(const std::string&) override {}
  void yieldToEventLoop() override {}
  MessageAnswer ShowMessage(const std::string&, MessageKind kind) override { return kind == kMessageQuestion ? kAnswerNo : kAnswerOk; }
  std::string AskText(const std::string&, const std::string&) override { return {}; }
  void disable() override {}
  void enable() override {}
  void updatedisplay() override {}
  void setLoadedFileLabel(const std::string&) override {}
  std::string chooseFileToOpen(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string chooseFileToSave(const std::string&, const std::string&, const std::string&) override { return {}; }
  void endApplication() override {}
};

}  // namespace halvren::fuzz
