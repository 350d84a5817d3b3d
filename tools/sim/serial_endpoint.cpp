// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_endpoint.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace halvren::sim {
namespace {

// cfmakeraw turns off echo, line editing and character translation and sets 8-bit characters.
// CLOCAL makes the line ignore modem control lines, and CREAD turns on the receiver. Returns false
// if reading or setting the attributes fails, and errno is left for Reason.
bool MakeRaw(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return false;
  cfmakeraw(&mode);
  mode.c_cflag |= CLOCAL | CREAD;
  return tcsetattr(fd, TCSANOW, &mode) == 0;
}

// Returns B0 for any rate not listed, and the caller then leaves the device's speed as it was.
speed_t SpeedFor(long baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// Reads errno, so it must run right after the failing call and before any close that could change
// errno.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

SerialEndpoint OpenPseudoTerminal() {
  SerialEndpoint endpoint;
  // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) { endpoint.error = Reason("posix_openpt"); return endpoint; }
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    endpoint.error = Reason("unlockpt");
    close(master);
    return endpoint;
  }
  const char* name = ptsname(master);
  if (!name) { endpoint.error = Reason("ptsname"); close(master); return endpoint; }
  endpoint.path = name;
  endpoint.keepOpenFd = open(name, O_RDWR | O_NOCTTY);
  // Raw mode is set through this device-end descriptor, so the application finds the line already
  // raw when it opens the path.
  if (endpoint.keepOpenFd < 0 || !MakeRaw(endpoint.keepOpenFd)) {
    endpoint.error = Reason(name);
    if (endpoint.keepOpenFd >= 0) close(endpoint.keepOpenFd);
    endpoint.keepOpenFd = -1;
    close(master);
    return endpoint;
  }
  // fd is set only when every step has succeeded, so fd >= 0 marks a usable endpoint.
  endpoint.fd = master;
  return endpoint;
}

SerialEndpoint OpenSerialDevice(const std::string& path, long baud) {
  SerialEndpoint endpoint;
  endpoint.path = path;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) { endpoint.error = Reason(path.c_str()); return endpoint; }
  if (!MakeRaw(fd)) { endpoint.error = Reason(path.c_str()); close(fd); return endpoint; }
  const speed_t speed = SpeedFor(baud);
  if (speed != B0) {
    termios mode{};
    // The speed is applied to freshly read attributes, so the raw flags set above are kept.
    tcgetattr(fd, &mode);
    cfsetispeed(&mode, speed);
    cfsetospeed(&mode, speed);
    tcsetattr(fd, TCSANOW, &mode);
  }
  endpoint.fd = fd;
  return endpoint;
}

void CloseEndpoint(SerialEndpoint& endpoint) {
  if (endpoint.fd >= 0) close(endpoint.fd);
  if (endpoint.keepOpenFd >= 0) close(endpoint.keepOpenFd);
  // Both descriptors become -1, so a second call closes nothing.
  endpoint.fd = endpoint.keepOpenFd = -1;
}

}  // namespace halvren::sim
