// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the Tarvane Halvren programmer application.
#include <QApplication>
#include <iostream>

#include "app/application.h"
#include "platform/qt/settings_store_qt.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "devices/device_table.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  halvren::SingleInstance instance;
  // When acquire fails, the program ends with code 0 before it loads anything.
  if (!instance.acquire()) return 0;

  const std::string dataFolder = halvren::DataFolder();
  halvren::DeviceTable devices;
  const halvren::DeviceFileResult loaded = halvren::LoadDeviceFile(dataFolder, devices);
  // A failed device file load ends the program with the exit code the report returns. An empty
  // result lets startup go on.
  if (const auto exitCode = halvren::ReportDeviceFileFailure(loaded, std::cerr)) return *exitCode;

  halvren::QtSettingsStore settings;
  settings.EnsureSettingsKey();
  // devices is moved into the application here and is not used afterwards.
  halvren::Application application(settings, std::move(devices), dataFolder);
  application.start();
  return app.exec();
}
