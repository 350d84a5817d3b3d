// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the core asks of the main window. Implemented by MainWindow in the Qt layer and by
// fakes in the tests. Every call runs on the one user-interface thread.
#include <string>

namespace halvren {

// Message box kinds and the answers ShowMessage returns, with the numbers the message
// box dialog keeps them as.
enum MessageKind : int { kMessagePlain = 0, kMessageQuestion = 4, kMessageError = 16, kMessageInformation = 64 };
enum MessageAnswer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

// How far the run under way has come, for a progress bar.
struct RunProgressReport {
  std::string operation;     // the button's words: "Program All", "Read All", ...
  bool running = false;      // false once: the run has ended (complete or not)
  bool completed = false;    // with !running: the scripts ran to their end
  double fraction = 0.0;     // 0 to 1 of the whole run's exchanges
  double secondsLeft = -1.0; // negative while not yet known
  double elapsedSeconds = 0.0;
};

class UiHost {
 public:
  virtual ~UiHost() = default;

  // Sets the caption of the status line.
  virtual void setStatus(const std::string& text) = 0;
  // Services pending window events once, so that the window repaints.
  virtual void yieldToEventLoop() = 0;
  // Modal message box captioned with the application title; returns kAnswerOk/Yes/No.
  virtual MessageAnswer ShowMessage(const std::string& text, MessageKind kind) = 0;
  // Modal input box; returns the typed text, or empty text for Cancel.
  virtual std::string AskText(const std::string& prompt, const std::string& defaultText) = 0;
  // Locks / unlocks the four top-level menus and the five operation buttons, then yields.
  virtual void disable() = 0;
  virtual void enable() = 0;
  // Redraws the model line, both grids and the configuration values from the buffer.
  virtual void updatedisplay() = 0;
  // Sets the loaded-file label.
  virtual void setLoadedFileLabel(const std::string& text) = 0;
  // File dialogs; each returns the chosen full path, or empty text when cancelled.
  // The filter is written "Description|pattern|Description|pattern".
  virtual std::string chooseFileToOpen(const std::string& title, const std::string& filter,
                                       const std::string& initialFolder) = 0;
  virtual std::string chooseFileToSave(const std::string& title, const std::string& filter,
                                       const std::string& initialFolder) = 0;
  // The progress of the whole run: at its start, with every word transferred, and once
  // at its end. A host without a progress display ignores it.
  virtual void showRunProgress(const RunProgressReport&) {}
  // Ends the application at once (after the fatal script message).
  virtual void endApplication() = 0;

  // The words that point the user at a control. The window names its menus and switches;
  // another front end (the command line) says what to type instead.
  // Said after a wrong chip was refused: how to choose `model`, whose part `part` sits in
  // the socket. Starts with a space.
  virtual std::string selectModelAdvice(const std::string& model, const std::string& /*part*/) const {
    return " Select " + model +
           " with Options > Change Microcontroller Model, or let Options > Detect Microcontroller Model select it.";
  }
  // Said where a message asks to check the programming voltage: the control that shows it.
  virtual std::string vppCheckHint() const { return " (Test Vpp shows it)"; }
  // What follows the seconds in a finished run's status line.
  virtual std::string finishedStatusEnd() const { return "..."; }
};

}  // namespace halvren
