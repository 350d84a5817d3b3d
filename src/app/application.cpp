#include "app/application.h"

#include "buffer/hex_commands.h"
#include "devices/model_restore.h"
#include "ui/theme_dialog.h"
#include "ui/theme_state.h"

namespace halvren {

Application::Application(SettingsStore& settings, DeviceTable devices, std::string programFolder,
                         ProgrammerPortControl& port)
    : state(settings), form(state), portSettings(settings, state.port, port, form) {
  state.devices = std::move(devices);
  state.programFolder = std::move(programFolder);
  QObject::connect(&form, &Form1::changePortRequested, &form, [this] { portSettings.menuport_Click(); });
  QObject::connect(&form, &Form1::changeBaudRequested, &form, [this] { portSettings.menubaud_Click(); });
  QObject::connect(&form, &Form1::changeThemeRequested, &form,
                   [this] { ShowThemeDialog(state.settings, [this] { form.settheme(); }, &form); });
}

void Application::Form_Load() {
  LoadTheme(AppTheme(), state.settings);
  form.settheme();
  form.show();
  form.yieldToEventLoop();
  state.lastPath = state.settings.ReadTextSetting(kLastPathSetting, state.programFolder);
  state.model.index = RestoreModelNumber(state.settings, state.devices.count());
  ActivateModel(state.devices, state.model, state.buffer);
  form.ClearBuffer();
  form.ReportModelSizeProblem();
  portSettings.setScan(ScanPorts(state.settings));
  portSettings.OpenProgrammerPort();
}

}  // namespace halvren
