// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_launcher.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The process environment array that POSIX declares.
extern char** environ;

namespace halvren::sim {
namespace {

// This process's environment with the given entries in place of their namesakes.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
  // Names are compared with their '=' included, so "PATH=/x" replaces "PATH=..." but not
  // "PATHX=...". An entry with no '=' gets the empty name, because npos + 1 wraps to 0. The given
  // entries are appended after the kept ones.
  std::vector<std::string> result;
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& given : entries) replaced = replaced || nameOf(given) == nameOf(entry);
    if (!replaced) result.push_back(entry);
  }
  result.insert(result.end(), entries.begin(), entries.end());
  return result;
}

// The pointers point into the strings' own buffers, so they stay valid only while `texts` lives
// and is not changed. The trailing nullptr ends the list, as argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool SimLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
  // Any child started earlier is terminated and reaped first.
  stop();
  error_.clear();
  int out[2];
  if (pipe(out) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end. Both original pipe descriptors are
  // closed in the child, so only its standard output keeps the pipe open.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = ChildEnvironment(environment);
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so a read returns end-of-file once the child closes its
  // output, instead of blocking.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    error_ = program + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = pid;
  // The first line is the device path; later output is not read (the simulator
  // prints nothing more without --trace, which goes to standard error).
  std::string line;
  char c = 0;
  pollfd watch{out[0], POLLIN, 0};
  while (poll(&watch, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // A last byte other than '\n' covers a timeout, end-of-file and a read error. stop() then
  // terminates and reaps the child that was already started.
  if (c != '\n' || line.empty()) {
    error_ = program + " printed no device path";
    stop();
    return false;
  }
  devicePath_ = line;
  return true;
}

int SimLauncher::stop() {
  if (pid_ <= 0) return -1;
  // The wait blocks until the child ends and is retried when a signal interrupts it.
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  devicePath_.clear();
  // The exit code is returned only when the child exited by itself; a child ended by a signal
  // gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace halvren::sim
