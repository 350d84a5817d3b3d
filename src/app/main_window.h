// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainWindow: the main window "Tarvane Halvren". The loaded-file line, the five operation
// buttons, the model and size lines, the buffer view, the status line and "Test Vpp",
// with the menus "&File", "&Tools", "&Options" and "Help". It is also the window host
// the core talks to.
#include <QMainWindow>
#include <QTimer>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/recent_files.h"
#include "engine/event_pacer.h"
#include "engine/qt/qt_clock.h"
#include "platform/ui_host.h"
#include "ui/wheel_hook.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace halvren {

class BufferView;
class RunProgressDisplay;
class WindowLayout;
class WindowPlacement;

class MainWindow : public QMainWindow, public UiHost, public WheelTarget {
  Q_OBJECT

 public:
  explicit MainWindow(AppState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Tells the user when the active model's memory sizes cannot be used as written
  // (start-up, and a change of model).
  void ReportModelSizeProblem();
  // Tells the user at once when the model selected now needs another programming
  // voltage than model number `before`.
  void reportVoltageChange(std::int32_t before);
  // The device ID check found the model's F part (false) or LF part (true) in the socket.
  void showPartFound(bool lowVoltage);

  // UiHost
  void setStatus(const std::string& text) override;
  void yieldToEventLoop() override;
  MessageAnswer ShowMessage(const std::string& text, MessageKind kind) override;
  std::string AskText(const std::string& prompt, const std::string& defaultText) override;
  void disable() override;
  void enable() override;
  void updatedisplay() override;
  void setLoadedFileLabel(const std::string& text) override;
  std::string chooseFileToOpen(const std::string& title, const std::string& filter,
                               const std::string& initialFolder) override;
  std::string chooseFileToSave(const std::string& title, const std::string& filter,
                               const std::string& initialFolder) override;
  void endApplication() override;
  void showRunProgress(const RunProgressReport& report) override;

  // Paints the window from the current colour theme.
  void settheme();
  // File > Clear Buffer.
  void ClearBuffer();
  // Makes model k the active one as the model dialog does (setting, labels, buffer).
  void selectModel(int k);
  // One wheel turn over the window (the wheel hook calls it); only the rotation's sign
  // counts.
  void MouseWheel(int rotation) override;
  // True while an operation or the Test Vpp switch holds the controls.
  bool locked() const;

  BufferView& view() { return *view_; }
  RunProgressDisplay& progressDisplay() { return *progress_; }
  WindowPlacement& placement() { return *placement_; }
  const RecentFiles& recentFiles() const { return recent_; }

  // Ticks or clears Tools > "Verify after Programming" without announcing it.
  void setVerifyAfterProgrammingChecked(bool on);
  // Ticks or clears Tools > "Program on File Change" without announcing it.
  void setProgramOnFileChangeChecked(bool on);
  // The loaded HEX file changed on disk: loads it again as File > Open does and, when it
  // loads, runs Program All as its button does.
  void programChangedFile(const std::string& path);

 signals:
  // Commands carried out by the programming engine and the port settings.
  void programAllRequested();
  void readAllRequested();
  void eraseAllRequested();
  void blankCheckRequested();
  void verifyRequested();
  // The user ticked or cleared Tools > "Verify after Programming".
  void verifyAfterProgrammingToggled(bool on);
  // The user ticked or cleared Tools > "Program on File Change".
  void programOnFileChangeToggled(bool on);
  // The loaded-file line now names the file at `path` (loaded or saved), or none (empty).
  void loadedFileChanged(const QString& path);
  void detectModelRequested();
  void vppTestClicked();
  void changePortRequested();
  void changeBaudRequested();
  void changeThemeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void createControls(QWidget* client);
  void createMenus();
  void placeControls(QWidget* client);
  QAction* addItem(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*handler)());
  void openHexFileCommand();
  // Opens a file already chosen (dropped, or picked from the recent files).
  void openPath(const std::string& path);
  void openRecent(const std::string& path);
  // The loaded-file line names `path` now (empty: none): the title and the recent files follow.
  void fileNamed(const QString& path);
  void fillRecentMenu();
  // Drops the recent files that are gone, with a word on the status line.
  void dropMissingRecent();
  void goToAddress();
  void saveBufferAsCommand();
  void changeModel();
  void changeProgrammingTime();
  void programAllCommand();
  void showConfigBits();
  // The active model's configuration fields for the part in the socket; null when unknown.
  const ConfigWordFields* configFields() const;
  // The part a newly chosen model stands for until a device ID check tells.
  ChipPart defaultChipPart() const;
  void showPinout();
  void showAbout();
  // Puts the latest status text on the status line now.
  void showStatus();
  // Services the event loop now, whatever the pace.
  void serviceEvents();

  AppState& state_;
  BufferView* view_ = nullptr;
  QLabel* loadedFileCaption;  // "Loaded HEX File"
  QLabel* loadedFileField;
  QPushButton* operationButtons[5];
  QLabel* modelCaption;  // "Microcontroller Model"
  QLabel* modelLabel;
  QLabel* sizesLabel;
  QLabel* vppSwitch;
  QLabel* statusCaption;  // "Status"
  QLabel* statusLine;
  QMenu* menus_[4];  // "&File", "&Tools", "&Options", "Help"
  QAction* verifyAfterProgrammingItem_ = nullptr;
  QAction* programOnFileChangeItem_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  // Menu items with a key of their own: locked with the menus, since a key reaches an
  // item whatever its menu's state.
  std::vector<QAction*> keyedItems_;
  WindowLayout* layout_ = nullptr;
  RunProgressDisplay* progress_ = nullptr;
  WindowPlacement* placement_ = nullptr;
  RecentFiles recent_;
  // The latest text for the status line; during a run it reaches the line once a frame.
  std::string statusText_;
  QTimer statusTimer_;
  QtClock clock_;
  EventPacer pacer_{clock_};
};

}  // namespace halvren
