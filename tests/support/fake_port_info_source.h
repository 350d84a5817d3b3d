// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Port descriptions from a table, as the system would give them for USB adapters; every
// lookup is recorded.
#include <map>
#include <string>
#include <vector>

#include "platform/port_names.h"

namespace halvren::test {

class FakePortInfoSource : public PortInfoSource {
 public:
  PortDescription describe(const std::string& devicePath) override {
    asked.push_back(devicePath);
    const auto it = ports.find(devicePath);
    return it != ports.end() ? it->second : PortDescription{};
  }

  std::map<std::string, PortDescription> ports;
  std::vector<std::string> asked;
};

}  // namespace halvren::test
