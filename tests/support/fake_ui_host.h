// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UiHost that records what the core shows, for tests without a window.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui_host.h"

namespace halvren::test {

class FakeUiHost : public UiHost {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
  };

  void setStatus(const std::string& text) override { statusHistory.push_back(text); status = text; }
  void yieldToEventLoop() override { ++yields; }
  MessageAnswer ShowMessage(const std::string& text, MessageKind kind) override {
    messages.push_back({text, kind});
    if (messageAnswers.empty()) return kind == kMessageQuestion ? kAnswerYes : kAnswerOk;
    const MessageAnswer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  std::string AskText(const std::string& prompt, const std::string& defaultText) override {
    prompts.push_back({prompt, defaultText});
    if (textAnswers.empty()) return {};
    std::string answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
  }
  void disable() override { locked = true; ++lockCount; }
  void enable() override {
    locked = false;
    ++unlockCount;
    // What the user does while the window is serviced as it unlocks.
    // A copy runs: the hook may replace itself.
    if (!onEnable) return;
    const std::function<void()> hook = onEnable;
    hook();
  }
  void updatedisplay() override { ++redraws; }
  void setLoadedFileLabel(const std::string& text) override { loadedFileLabel = text; }
  std::string chooseFileToOpen(const std::string& title, const std::string& filter,
                               const std::string& initialFolder) override {
    dialogs.push_back({title, filter, initialFolder});
    return nextOpenPath;
  }
  std::string chooseFileToSave(const std::string& title, const std::string& filter,
                               const std::string& initialFolder) override {
    dialogs.push_back({title, filter, initialFolder});
    return nextSavePath;
  }
  void showRunProgress(const RunProgressReport& report) override { progressReports.push_back(report); }
  void endApplication() override { ended = true; }

  struct Dialog {
    std::string title, filter, initialFolder;
  };
  struct Prompt {
    std::string prompt, defaultText;
  };

  std::string status;
  std::vector<std::string> statusHistory;
  std::vector<Message> messages;
  std::deque<MessageAnswer> messageAnswers;        // answers ShowMessage gives, in order
  std::vector<Prompt> prompts;
  std::deque<std::string> textAnswers;   // answers AskText gives, in order; empty = Cancel
  std::vector<Dialog> dialogs;
  std::string nextOpenPath, nextSavePath;  // what the file dialogs return; empty = Cancel
  std::string loadedFileLabel;
  std::vector<RunProgressReport> progressReports;
  bool locked = false;
  int lockCount = 0, unlockCount = 0, redraws = 0, yields = 0;
  bool ended = false;
  std::function<void()> onEnable;
};

}  // namespace halvren::test
