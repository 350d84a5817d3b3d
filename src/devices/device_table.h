// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device database as read from halvrendevices.txt: every model's fields kept as the
// text written after its key; nothing is interpreted until a model is activated.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvren {

inline constexpr char kDeviceFileName[] = "halvrendevices.txt";
// Larger files are refused unread: the shipped database of some eighty models takes 17 KB.
inline constexpr std::int64_t kMaxDeviceFileBytes = 4 * 1024 * 1024;

struct DeviceModel {
  std::string name;              // "model:"
  std::string flashText;         // "flash:"
  std::string eepromText;        // "eeprom:"
  std::string configErasedText;  // "configerased:"
  std::string configWordsText;   // "configwords:" (2 when absent)
  std::string checksumMaskText;  // "checksummask:"
  std::string configStoredText;  // "configstored:"
  std::string voltageSeqText;    // "voltageseq:"
  std::string progTimeText;      // "progtime:"
  std::string pageSizeText;      // "pagesize:"
  std::string deviceIdText;      // "deviceid:"
  std::string partIdText;        // "partid:"  the ID of a model that is one part (device_ids.h)
  std::string userIdAddrText;    // "useridaddr:"   the memory map (memory_map_keys.h)
  std::string deviceIdAddrText;  // "deviceidaddr:"
  std::string configAddrText;    // "configaddr:"
  std::string calibAddrText;     // "calibaddr:"
  std::string eepromAddrText;    // "eepromaddr:"
  std::string osccalText;        // "osccal:"  the program word that holds the oscillator calibration
  std::string bandgapText;       // "bandgap:" the factory bits of the first configuration word
  std::string vppText;           // "vpp:"     programming voltage range and setting
  std::string codeProtectText;   // "codeprotect:" the code protection bits of the first configuration word
  std::string eraseScript;       // "erasealg:"      (a copy of the slot's text)
  std::string programScript;     // "programalg:"
  std::string readScript;        // "readalg:"
  std::string blankCheckScript;  // "blankcheckalg:"
  std::string verifyScript;      // "verifyalg:"
};

struct DeviceTable {
  std::vector<DeviceModel> models;  // model number k (1-based) is models[k - 1]
  std::string detectScript;         // "detectalg:", the script that reads a chip's device ID
  int count() const { return static_cast<int>(models.size()); }
  const DeviceModel& model(int number) const { return models.at(static_cast<std::size_t>(number - 1)); }
};

enum class DeviceFileStatus {
  Loaded,      // at least one model
  NoModels,    // read, but no "model:" line: start-up ends silently
  Unreadable,  // missing, unreadable, not a regular file or too large: start-up reports it and ends
};

struct DeviceFileResult {
  DeviceFileStatus status = DeviceFileStatus::Unreadable;
  std::string path;    // the path that was read or looked for
  std::string reason;  // the system's reason (or why the file was not read) when Unreadable
};

// Builds the table from the text of a device file: 8-bit text, any byte accepted; CR LF
// and a lone LF both end a line. Lines are recognised by their first word or their key
// (the text up to the first colon), compared in lower case and starting in the first
// column; everything else is skipped, as are lines without a space and slot numbers
// outside 0 to 20.
DeviceTable ParseDeviceText(std::string_view text);

// Reads programFolder + "halvrendevices.txt" into the table (emptied first). The
// folder is UTF-8 text ending with the path separator. Only a regular file of at most
// kMaxDeviceFileBytes is read; it is opened without blocking.
DeviceFileResult LoadDeviceFile(const std::string& programFolder, DeviceTable& table);

}  // namespace halvren
