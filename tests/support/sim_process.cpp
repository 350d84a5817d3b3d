// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sim_process.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "serial_endpoint.h"
#include "support/test_paths.h"

namespace halvren::test {

SimProcess::SimProcess(const std::vector<std::string>& options, const std::vector<std::string>& environment) {
  launcher_.start(simulatorPath(), options, environment);
}

int OpenRawDevice(const std::string& path) { return sim::OpenSerialDevice(path, 0).fd; }

std::vector<unsigned char> ReadBytes(int fd, std::size_t count, int timeoutMs) {
  std::vector<unsigned char> bytes;
  while (bytes.size() < count) {
    pollfd watch{fd, POLLIN, 0};
    // The timeout applies to each wait, not to the whole read, so the total can exceed timeoutMs;
    // a timeout, poll error or end of data returns what has arrived.
    if (poll(&watch, 1, timeoutMs) <= 0) break;
    unsigned char buffer[64];
    // Asking for no more than the remaining count keeps later bytes unread for the next call.
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

}  // namespace halvren::test
