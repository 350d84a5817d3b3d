// Entry point of the Tarvane Halvren programmer application.
#include <QApplication>
#include <QSerialPort>
#include <iostream>

#include "app/application.h"
#include "app/settings_store_qt.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "devices/device_table.h"

namespace {

// Opens and closes the programmer's serial port until the engine's link owns it.
class SerialPortOpener : public halvren::ProgrammerPortControl {
 public:
  bool openPort(const std::string& devicePath, std::int32_t baud) override {
    port_.close();
    port_.setPortName(QString::fromStdString(devicePath));
    return port_.setBaudRate(baud) && port_.open(QIODevice::ReadWrite) && port_.setParity(QSerialPort::NoParity) &&
           port_.setDataBits(QSerialPort::Data8) && port_.setStopBits(QSerialPort::OneStop);
  }
  void closePort() override { port_.close(); }

 private:
  QSerialPort port_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  halvren::SingleInstance instance;
  if (!instance.acquire()) return 0;

  const std::string programFolder = halvren::ProgramFolder();
  halvren::DeviceTable devices;
  const halvren::DeviceFileResult loaded = halvren::LoadDeviceFile(programFolder, devices);
  if (const auto exitCode = halvren::ReportDeviceFileFailure(loaded, std::cerr)) return *exitCode;

  halvren::QtSettingsStore settings;
  settings.EnsureSettingsKey();
  SerialPortOpener port;
  halvren::Application application(settings, std::move(devices), programFolder, port);
  application.Form_Load();
  return app.exec();
}
