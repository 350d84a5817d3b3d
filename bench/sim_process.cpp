/*
 * Runs the simulator as a child process with its standard output on a pipe, reads the first line
 * it prints as the device path, then closes the pipe. The child is later ended with SIGTERM and a
 * wait. start calls stop first, so starting again replaces a running child, and the destructor's
 * stop ends whatever is left. On failure error_ holds a message, and a child that was already
 * launched is stopped.
 */
#include "sim_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace halvren::bench {

bool SimProcess::start(const std::string& program, const std::vector<std::string>& arguments) {
  stop();
  int out[2];
  if (pipe(out) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end at once, so the read below sees end of file when the child
  // exits without a line, instead of waiting out the poll.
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
  // A timeout of 10 s on any byte, end of file or an empty first line all count as failure, and
  // the launched child is ended.
  if (line.empty()) {
    error_ = program + " printed no device path";
    stop();
    return false;
  }
  devicePath_ = line;
  return true;
}

void SimProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // The wait is retried when a signal interrupts it, so the child is reaped before pid_ is cleared
  // and a second stop does nothing.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace halvren::bench
