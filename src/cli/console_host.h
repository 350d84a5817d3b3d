// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine and the HEX reader ask of their host, answered on a console: progress
// on standard error (a bar on a terminal, plain lines otherwise, nothing when quiet),
// messages as single lines, no questions asked and no window to redraw.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/event_pacer.h"
#include "engine/qt/qt_clock.h"
#include "platform/ui_host.h"

namespace halvren::cli {

// A message box text as one line: line breaks become blanks, runs of them one blank.
std::string OneLine(const std::string& text);

class ConsoleHost : public UiHost {
 public:
  // `terminal`: standard error is a terminal, so the progress is a bar redrawn in place.
  ConsoleHost(std::ostream& errors, bool quiet, bool terminal);

  // Messages until the next call start with this (the file they are about), or nothing.
  void setSubject(const std::string& subject) { subject_ = subject; }
  // While held, messages are kept for takeHeldMessages instead of being printed: what a
  // chip run shows is either the mismatch report or an error, known when it has ended.
  void holdMessages(bool hold) { holding_ = hold; }
  std::vector<std::string> takeHeldMessages();
  // Ends a progress bar drawn on the current line.
  void endProgressLine();

  const std::string& lastStatus() const { return lastStatus_; }

  void setStatus(const std::string& text) override;
  void yieldToEventLoop() override;
  MessageAnswer ShowMessage(const std::string& text, MessageKind kind) override;
  std::string AskText(const std::string& prompt, const std::string& defaultText) override;
  void disable() override {}
  void enable() override {}
  void updatedisplay() override {}
  void setLoadedFileLabel(const std::string&) override {}
  std::string chooseFileToOpen(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string chooseFileToSave(const std::string&, const std::string&, const std::string&) override { return {}; }
  // The engine asks this after a script it cannot carry out; that run's outcome, a
  // script error, already ends the command.
  void endApplication() override {}
  // The bar shows the whole run's figure and time left, whatever area is being moved.
  void showRunProgress(const RunProgressReport& report) override { run_ = report; }
  // What to type instead of the window's controls.
  std::string selectModelAdvice(const std::string& model, const std::string& part) const override;
  std::string vppCheckHint() const override { return {}; }
  std::string finishedStatusEnd() const override { return "."; }

 private:
  using Moment = std::chrono::steady_clock::time_point;

  void showProgress(const std::string& area, long done, long total);

  std::ostream& errors_;
  bool quiet_;
  bool terminal_;
  std::string subject_;
  bool holding_ = false;
  std::vector<std::string> held_;
  std::string lastStatus_;
  // The area whose progress is shown and what was last shown of it.
  std::string area_;
  Moment lastDrawn_{};
  int lastTenth_ = -1;
  bool barOpen_ = false;
  RunProgressReport run_;
  QtClock clock_;
  EventPacer pacer_{clock_};
};

}  // namespace halvren::cli
