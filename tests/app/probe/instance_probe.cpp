// SPDX-License-Identifier: GPL-3.0-or-later
// A small program for the tests that need separate processes.
//   instance_probe hold [seconds]  takes the single-instance lock; prints "acquired" and
//                                  holds it until standard input closes or the time is
//                                  up, or prints "already running" and exits with 3.
//   instance_probe folder          prints ProgramFolder() and what loading the device
//                                  file beside the probe gave, and ends as start-up
//                                  does when the file is unusable (no dialog: no
//                                  widget application).
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <iostream>
#include <string>

#include "app/single_instance.h"
#include "app/startup.h"
#include "devices/device_table.h"

namespace {

void holdUntilInputCloses(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[256];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 100) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold") {
    halvren::SingleInstance instance;
    if (!instance.acquire()) {
      std::cout << "already running" << std::endl;
      return 3;
    }
    std::cout << "acquired" << std::endl;
    holdUntilInputCloses(argc > 2 ? std::stoi(argv[2]) : 60);
    return 0;
  }
  if (mode == "folder") {
    const std::string folder = halvren::ProgramFolder();
    std::cout << folder << std::endl;
    halvren::DeviceTable table;
    const halvren::DeviceFileResult result = halvren::LoadDeviceFile(folder, table);
    if (result.status == halvren::DeviceFileStatus::Loaded) std::cout << "loaded " << table.count() << std::endl;
    else if (result.status == halvren::DeviceFileStatus::NoModels) std::cout << "no models" << std::endl;
    else std::cout << "unreadable " << result.path << std::endl;
    return halvren::ReportDeviceFileFailure(result, std::cerr).value_or(0);
  }
  std::cerr << "usage: instance_probe hold [seconds] | folder" << std::endl;
  return 2;
}
