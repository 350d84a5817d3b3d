// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/memory_map_keys.h"

#include <vector>

#include "devices/key_words.h"

namespace halvren {
namespace {

constexpr std::int32_t kMaxCalibrationWords = 4;

// Reads one address key into target; false (with the reason) when its text is not one
// hexadecimal word.
bool readAddress(const std::string& text, std::int32_t& target) {
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  // Exactly one word, so "8000 8001" is refused; target is written only on success.
  if (words.size() != 1) return false;
  const std::int32_t value = HexWordValue(words[0]);
  if (value < 0) return false;
  target = value;
  return true;
}

}  // namespace

MemoryMapReading ReadMemoryMap(const DeviceModel& model) {
  MemoryMapReading reading;
  MemoryMap& map = reading.map;
  const auto fail = [&reading](const char* key, const std::string& text, const char* why) {
    // Only the first failure is kept, so later keys cannot overwrite the reason shown.
    if (!reading.badKey.empty()) return;
    reading.badKey = std::string(key) + " " + text;
    reading.why = why;
  };
  // Each entry refers to a field of reading.map, so a readable key is written straight into the
  // returned map.
  const struct {
    const char* key;
    const std::string& text;
    std::int32_t& target;
  } addresses[] = {{"useridaddr:", model.userIdAddrText, map.userIdWord},
                   {"deviceidaddr:", model.deviceIdAddrText, map.deviceIdWord},
                   {"configaddr:", model.configAddrText, map.configWord},
                   {"eepromaddr:", model.eepromAddrText, map.eepromHexWord}};
  for (const auto& a : addresses) {
    if (a.text.empty()) continue;
    // Any non-empty key, readable or not, counts as naming the model's own map.
    reading.ownMap = true;
    if (!readAddress(a.text, a.target)) fail(a.key, a.text, "is not one hexadecimal word address of up to FFFFh");
  }
  if (!model.calibAddrText.empty()) {
    reading.ownMap = true;
    const std::vector<std::string_view> words = BlankSeparatedWords(model.calibAddrText);
    const std::int32_t first = words.empty() ? -1 : HexWordValue(words[0]);
    // The count is hexadecimal too and defaults to 1: "2008 2" gives words 2008h and 2009h; an
    // unreadable second word yields -1 and fails the count check.
    const std::int32_t count = words.size() == 2 ? HexWordValue(words[1]) : 1;
    if (words.empty() || words.size() > 2 || first < 0 || count < 1 || count > kMaxCalibrationWords) {
      fail("calibaddr:", model.calibAddrText,
           "is not the hexadecimal word address of the first calibration word, optionally followed by 1 to 4 words");
    } else {
      map.calibrationWord = first;
      map.calibrationCount = count;
    }
  }
  // The clash checks run only on a fully read map.
  if (!reading.badKey.empty()) return reading;

  // The configuration space must lie above program memory and its parts apart, or a
  // HEX file's words could land in two places.
  const auto overlaps = [](std::int64_t a, std::int64_t aCount, std::int64_t b, std::int64_t bCount) {
    // Half-open ranges intersect when each starts before the other ends: user IDs at 8000h (4
    // words) and configuration at 8004h give 8000 < 8007 but not 8004 < 8004, so no overlap. The
    // 64-bit sums cannot overflow.
    return a < b + bCount && b < a + aCount;
  };
  const std::int32_t configWords = 3;
  // The checks are chained with else, so at most one clash is reported; an absent key is shown
  // with the address the message gives in its place.
  if (overlaps(map.userIdWord, 4, map.configWord, configWords) || overlaps(map.userIdWord, 4, map.deviceIdWord, 1))
    fail("useridaddr:", model.userIdAddrText.empty() ? "8000" : model.userIdAddrText,
         "places the four user IDs on the device ID or a configuration word");
  else if (map.deviceIdWord >= map.configWord && map.deviceIdWord < map.configWord + configWords)
    fail("deviceidaddr:", model.deviceIdAddrText.empty() ? "8006" : model.deviceIdAddrText,
         "places the device ID on a configuration word");
  else if (map.calibrationCount > 0 && (overlaps(map.calibrationWord, map.calibrationCount, map.userIdWord, 4) ||
                                        overlaps(map.calibrationWord, map.calibrationCount, map.deviceIdWord, 1)))
    fail("calibaddr:", model.calibAddrText, "places a calibration word on a user ID or the device ID");
  return reading;
}

}  // namespace halvren
