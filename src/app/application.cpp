// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QApplication>
#include <iostream>

#include "buffer/hex_commands.h"
#include "devices/model_restore.h"
#include "platform/app_identity.h"
#include "ui/theme_dialog.h"
#include "ui/theme_state.h"

namespace halvren {

// The port's own open result is passed back to the port settings unchanged.
bool ProgrammerPortOpener::openPort(const std::string& devicePath, std::int32_t baud) {
  return port_.open(QString::fromStdString(devicePath), baud);
}

void ProgrammerPortOpener::closePort() { port_.close(); }

// Members are built in the order the class declares them, so the port and clock exist before the
// engine takes references to them; with a tap, the engine talks to the tap's link and clock
// instead.
Application::Application(SettingsStore& settings, DeviceTable devices, std::string programFolder, EngineTap* tap)
    : state(settings),
      form(state),
      engine(std::make_unique<Engine>(state.buffer, state.model, state.port, form, tap ? tap->link(port) : port,
                                      tap ? tap->clock(clock) : clock)),
      opener(port),
      portSettings(settings, state.port, opener, form),
      // A change is taken up only between operations and while no dialog waits for the user.
      fileWatch([this] { return busyForFileChange(); },
                [this](const QString& path) { form.programChangedFile(path.toStdString()); }) {
  state.devices = std::move(devices);
  state.programFolder = std::move(programFolder);
  // This needs the engine built, so it happens here rather than among the initializers.
  port.attach(*engine);
  // Set after the move into state.devices, so the engine sees the loaded table, which lives as
  // long as the application.
  engine->setDeviceTable(&state.devices);
  engine->setModelChooser([this](int k) { form.selectModel(k); });
  engine->setPartFoundListener([this](IdMatch part) { form.showPartFound(part == IdMatch::LF); });
  // Each button signal starts its engine operation; the window is the connection's context, so the
  // link ends with it.
  QObject::connect(&form, &MainWindow::programAllRequested, &form, [this] { engine->StartProgramAll(); });
  QObject::connect(&form, &MainWindow::readAllRequested, &form, [this] { engine->StartReadAll(); });
  QObject::connect(&form, &MainWindow::eraseAllRequested, &form, [this] { engine->StartEraseAll(); });
  QObject::connect(&form, &MainWindow::blankCheckRequested, &form, [this] { engine->StartBlankCheck(); });
  QObject::connect(&form, &MainWindow::verifyRequested, &form, [this] { engine->StartVerify(); });
  // The choice reaches the engine at once and is stored as 1 or 0, which start() reads back.
  QObject::connect(&form, &MainWindow::verifyAfterProgrammingToggled, &form, [this](bool on) {
    engine->setVerifyAfterProgramming(on);
    state.settings.WriteNumberSetting(kVerifyAfterProgrammingSetting, on ? 1 : 0);
  });
  // The watch follows the check box at once, and the choice is stored for start() to read back.
  QObject::connect(&form, &MainWindow::programOnFileChangeToggled, &form, [this](bool on) {
    fileWatch.setEnabled(on);
    state.settings.WriteNumberSetting(kProgramOnFileChangeSetting, on ? 1 : 0);
  });
  QObject::connect(&form, &MainWindow::loadedFileChanged, &fileWatch, &FileChangeWatch::setFile);
  QObject::connect(&form, &MainWindow::detectModelRequested, &form, [this] { engine->StartDetect(); });
  QObject::connect(&form, &MainWindow::vppTestClicked, &form, [this] { engine->ToggleVppTest(); });
  QObject::connect(&form, &MainWindow::changePortRequested, &form, [this] { portSettings.changePortNumber(); });
  QObject::connect(&form, &MainWindow::changeBaudRequested, &form, [this] { portSettings.changeBaudRate(); });
  // The dialog is given a callback so the window takes up the chosen theme.
  QObject::connect(&form, &MainWindow::changeThemeRequested, &form,
                   [this] { ShowThemeDialog(state.ui.theme, state.settings, [this] { form.settheme(); }, &form); });
}

void Application::start() {
  // The theme is applied before the window shows, so it first appears in its own colours.
  LoadTheme(state.ui.theme, state.settings);
  form.settheme();
  form.show();
  // Lets the shown window draw before the loading and port opening that follow.
  form.yieldToEventLoop();
  // With no saved folder, the file dialogs start in the data files' folder.
  state.lastPath = state.settings.ReadTextSetting(kLastPathSetting, state.programFolder);
  // Without the field data the words stay hex only; the Configuration Bits dialog says so.
  // A damaged file is said once, on standard error.
  const std::string fieldWarning = ConfigFieldFileWarning(LoadConfigFieldFile(state.programFolder, state.configFields));
  if (!fieldWarning.empty()) std::cerr << kAppTitle << ": " << fieldWarning << std::endl;
  state.model.index = RestoreModelNumber(state.settings, state.devices.count());
  // Activation sets the buffer's sizes, so it must come before Clear Buffer fills the buffer and
  // before any size problem is reported.
  ActivateModel(state.devices, state.model, state.buffer);
  form.ClearBuffer();
  form.ReportModelSizeProblem();
  engine->ResetToIdle();
  // A missing setting gives 1, so verifying is on until the user turns it off; file-change
  // programming instead defaults to off.
  const bool verifyAfterProgramming = state.settings.ReadNumberSetting(kVerifyAfterProgrammingSetting, 1) != 0;
  engine->setVerifyAfterProgramming(verifyAfterProgramming);
  form.setVerifyAfterProgrammingChecked(verifyAfterProgramming);
  const bool programOnFileChange = state.settings.ReadNumberSetting(kProgramOnFileChangeSetting, 0) != 0;
  form.setProgramOnFileChangeChecked(programOnFileChange);
  fileWatch.setEnabled(programOnFileChange);
  // The scan comes first so opening the port can use what it found.
  portSettings.setScan(ScanPorts(state.settings));
  portSettings.OpenProgrammerPort();
}

bool Application::busyForFileChange() const {
  // An open file dialog, for example, counts as busy, so FileChangeRules keeps a changed file
  // settling until the dialog closes.
  return form.locked() || engine->busy() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

}  // namespace halvren
