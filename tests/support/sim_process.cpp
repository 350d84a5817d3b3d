#include "support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "support/test_paths.h"

namespace halvren::test {

SimProcess::SimProcess(const std::vector<std::string>& options, const std::vector<std::string>& environment) {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args = {simulatorPath()};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = environment;
  pid_ = fork();
  if (pid_ == 0) {
    for (std::string& entry : entries) putenv(entry.data());
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return;
  }
  // The first line of its output is the device path.
  std::string line;
  char c = 0;
  pollfd watch{out[0], POLLIN, 0};
  while (poll(&watch, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  if (c == '\n') devicePath_ = line;
}

SimProcess::~SimProcess() { stop(); }

int SimProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  devicePath_.clear();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int OpenRawDevice(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios mode{};
  tcgetattr(fd, &mode);
  cfmakeraw(&mode);
  tcsetattr(fd, TCSANOW, &mode);
  return fd;
}

std::vector<unsigned char> ReadBytes(int fd, std::size_t count, int timeoutMs) {
  std::vector<unsigned char> bytes;
  while (bytes.size() < count) {
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, timeoutMs) <= 0) break;
    unsigned char buffer[64];
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

}  // namespace halvren::test
