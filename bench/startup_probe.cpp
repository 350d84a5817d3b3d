// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_probe.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "platform/qt/settings_store_qt.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/application.h"

extern char** environ;

namespace halvren::bench {

// Exit codes: 3 when instance.acquire() fails, the code from ReportDeviceFileFailure when the
// device file fails, 4 when the window is not visible after the first events, 0 after printing the
// line.
int RunStartupChild(int argc, char** argv, const std::string& programFolder) {
  QApplication app(argc, argv);
  SingleInstance instance;
  if (!instance.acquire()) return 3;
  DeviceTable devices;
  const DeviceFileResult loaded = LoadDeviceFile(programFolder, devices);
  if (const auto exitCode = ReportDeviceFileFailure(loaded, std::cerr)) return *exitCode;
  QtSettingsStore settings;
  settings.EnsureSettingsKey();
  Application application(settings, std::move(devices), programFolder);
  application.start();
  // Delivers the paints the loading queued: the window is on screen with its model,
  // grids and port status.
  QCoreApplication::processEvents();
  if (!application.form.isVisible()) return 4;
  std::fputs("shown\n", stdout);
  // Standard output here is a pipe, so it is flushed for the parent's read to get the line before
  // the child exits.
  std::fflush(stdout);
  return 0;
}

std::vector<double> TimeStartups(const std::string& self, int runs) {
  std::vector<double> seconds;
  for (int r = 0; r < runs; ++r) {
    int out[2];
    if (pipe(out) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--startup-child"), nullptr};
    // The clock starts before the spawn, so the time includes launching the process as well as the
    // start-up.
    const auto launched = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      break;
    }
    std::string line;
    char c = 0;
    pollfd watch{out[0], POLLIN, 0};
    while (poll(&watch, 1, 30000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    const auto shown = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    // Each child is reaped before the next launch, so the runs never overlap; a pipe or spawn
    // failure ends the loop early, leaving fewer entries than runs.
    waitpid(pid, &status, 0);
    if (line == "shown") seconds.push_back(std::chrono::duration<double>(shown - launched).count());
  }
  return seconds;
}

}  // namespace halvren::bench
