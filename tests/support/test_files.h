// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files for the tests: read as they are, and small device models and device files.
#include <fstream>
#include <sstream>
#include <string>

#include "devices/device_table.h"

namespace halvren::test {

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A model with usable figures (2 configuration words erased to 3FFFh, Vpp before Vdd,
// 5 ms, 16-word pages) and "begin,end" for every algorithm; tests change what they need.
inline DeviceModel SmallModel(const std::string& name, const std::string& flash, const std::string& eeprom) {
  DeviceModel m;
  m.name = name;
  m.flashText = flash;
  m.eepromText = eeprom;
  m.configErasedText = "3FFF 3FFF";
  m.voltageSeqText = "vppvdd";
  m.progTimeText = "5";
  m.pageSizeText = "16";
  m.eraseScript = m.programScript = m.readScript = m.blankCheckScript = m.verifyScript = "begin,end";
  return m;
}

// A device file holding `m` alone, each of its algorithms defined in slot 1.
inline std::string DeviceFileText(const DeviceModel& m) {
  return "erasealgdef 1: " + m.eraseScript + "\nprogramalgdef 1: " + m.programScript +
         "\nreadalgdef 1: " + m.readScript + "\nblankcheckalgdef 1: " + m.blankCheckScript +
         "\nverifyalgdef 1: " + m.verifyScript + "\nmodel: " + m.name + "\nflash: " + m.flashText +
         "\neeprom: " + m.eepromText + "\nconfigerased: " + m.configErasedText + "\nvoltageseq: " +
         m.voltageSeqText + "\nprogtime: " + m.progTimeText + "\npagesize: " + m.pageSizeText +
         "\nerasealg: 1\nprogramalg: 1\nreadalg: 1\nblankcheckalg: 1\nverifyalg: 1\n";
}

}  // namespace halvren::test
