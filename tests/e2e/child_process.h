// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs under test as child processes: halvren-cli and halvren-sim started with
// their arguments, their output collected, signalled and waited for.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace halvren::e2e {

using Clock = std::chrono::steady_clock;

// A child process with its standard output and standard error read through pipes, or
// its standard error written to a file (a long trace that nobody reads meanwhile would
// fill a pipe and stop the child).
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& arguments, const std::string& stderrFile = "") {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (stderrFile.empty())
      posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (!stderrFile.empty()) {
      close(err_);
      err_ = -1;
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int number) { kill(pid_, number); }
  // Closes the reading end of the child's standard output, as "| head -n 1" does once it
  // has its line: the child's next write to it fails.
  void closeOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  // Reads both pipes until `done` says so or `limitMs` passes; true when it did.
  bool readUntil(const std::function<bool()>& done, int limitMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
      if (out_ < 0 && err_ < 0) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
      drain(fds[0], out_, stdoutText);
      drain(fds[1], err_, stderrText);
    }
    return true;
  }

  // Waits for the exit (reading its output meanwhile); the exit code, -1 on a timeout or a crash.
  int wait(int limitMs) {
    readUntil([] { return false; }, 0);
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) return -1;
      if (out_ < 0 && err_ < 0) usleep(10000);
      readUntil([] { return false; }, 20);
    }
    pid_ = -1;
    readUntil([] { return false; }, 50);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string stdoutText;
  std::string stderrText;

 private:
  // Appends what the pipe holds; closes it at its end.
  static void drain(const pollfd& fd, int& handle, std::string& text) {
    if (!(fd.revents & (POLLIN | POLLHUP))) return;
    char buffer[4096];
    const ssize_t n = read(handle, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      return;
    }
    close(handle);
    handle = -1;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

}  // namespace halvren::e2e
