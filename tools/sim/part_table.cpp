#include "part_table.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace halvren::sim {
namespace {

// Revision used in the simulated device IDs (any value in the low five bits).
constexpr std::uint16_t kRev = 0x0005;
// CONFIG2 of the 182x/1822/1840/1847 parts: bits 11, 7-5 and 3-2 unimplemented and
// bit 4 reserved, all reading 1 (register 3-3 of DS41390C and DS41439A).
constexpr std::uint16_t k182xConfig2Ones = 0x08FC;
// For the other families which CONFIG2 bits are implemented, and what the others read,
// is not known. The simulator then keeps every bit exactly as programmed: the erased
// 3FFFh reads back 3FFFh and a written value reads back unchanged, so a configuration
// word that the algorithm fails to write, or writes to the wrong place, still shows.
constexpr std::uint16_t kUnknownConfig2Ones = 0x0000;

// name, flash, eeprom, latches, erase row, device ID, revision word, CONFIG2 ones.
// Device IDs whose low five bits are the revision get kRev; the 30xxh parts keep the
// full ID at 8006h and their revision at 8005h.
const std::vector<PartInfo> kParts = {
    // DS41390C (182x/1822): Table 4-2 for latches and erase rows.
    {"PIC12F1822", 2048, 256, 16, 16, 0x2700 | kRev, 0, k182xConfig2Ones},
    {"PIC12LF1822", 2048, 256, 16, 16, 0x2800 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1823", 2048, 256, 16, 16, 0x2720 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1823", 2048, 256, 16, 16, 0x2820 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1824", 4096, 256, 32, 32, 0x2740 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1824", 4096, 256, 32, 32, 0x2840 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1825", 8192, 256, 32, 32, 0x2760 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1825", 8192, 256, 32, 32, 0x2860 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1826", 2048, 256, 8, 32, 0x2780 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1826", 2048, 256, 8, 32, 0x2880 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1827", 4096, 256, 8, 32, 0x27A0 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1827", 4096, 256, 8, 32, 0x28A0 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1828", 4096, 256, 32, 32, 0x27C0 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1828", 4096, 256, 32, 32, 0x28C0 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1829", 8192, 256, 32, 32, 0x27E0 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1829", 8192, 256, 32, 32, 0x28E0 | kRev, 0, k182xConfig2Ones},
    // DS41439A (1840/1847).
    {"PIC12F1840", 4096, 256, 32, 32, 0x1B80 | kRev, 0, k182xConfig2Ones},
    {"PIC12LF1840", 4096, 256, 32, 32, 0x1BC0 | kRev, 0, k182xConfig2Ones},
    {"PIC16F1847", 8192, 256, 32, 32, 0x1480 | kRev, 0, k182xConfig2Ones},
    {"PIC16LF1847", 8192, 256, 32, 32, 0x14A0 | kRev, 0, k182xConfig2Ones},
    // 193x/194x: 8 latches, 32-word erase rows (PICkit 2 and pickle).
    {"PIC16F1933", 4096, 256, 8, 32, 0x2300 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1933", 4096, 256, 8, 32, 0x2400 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1934", 4096, 256, 8, 32, 0x2340 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1934", 4096, 256, 8, 32, 0x2440 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1936", 8192, 256, 8, 32, 0x2360 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1936", 8192, 256, 8, 32, 0x2460 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1937", 8192, 256, 8, 32, 0x2380 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1937", 8192, 256, 8, 32, 0x2480 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1938", 16384, 256, 8, 32, 0x23A0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1938", 16384, 256, 8, 32, 0x24A0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1939", 16384, 256, 8, 32, 0x23C0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1939", 16384, 256, 8, 32, 0x24C0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1946", 8192, 256, 8, 32, 0x2500 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1946", 8192, 256, 8, 32, 0x2580 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1947", 16384, 256, 8, 32, 0x2520 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1947", 16384, 256, 8, 32, 0x25A0 | kRev, 0, kUnknownConfig2Ones},
    // 150x: no EEPROM.
    {"PIC12F1501", 1024, 0, 16, 16, 0x2CC0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC12LF1501", 1024, 0, 16, 16, 0x2D80 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1503", 2048, 0, 16, 16, 0x2CE0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1503", 2048, 0, 16, 16, 0x2DA0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1507", 2048, 0, 16, 16, 0x2D00 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1507", 2048, 0, 16, 16, 0x2DC0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1508", 4096, 0, 32, 32, 0x2D20 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1508", 4096, 0, 32, 32, 0x2DE0 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16F1509", 8192, 0, 32, 32, 0x2D40 | kRev, 0, kUnknownConfig2Ones},
    {"PIC16LF1509", 8192, 0, 32, 32, 0x2E00 | kRev, 0, kUnknownConfig2Ones},
    // 145x: no EEPROM, full-word device IDs.
    {"PIC16F1454", 8192, 0, 32, 32, 0x3020, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1454", 8192, 0, 32, 32, 0x3024, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1455", 8192, 0, 32, 32, 0x3021, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1455", 8192, 0, 32, 32, 0x3025, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1459", 8192, 0, 32, 32, 0x3023, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1459", 8192, 0, 32, 32, 0x3027, 0x2000 | kRev, kUnknownConfig2Ones},
    // 170x.
    {"PIC16F1703", 2048, 0, 16, 16, 0x3061, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1703", 2048, 0, 16, 16, 0x3063, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1704", 4096, 0, 32, 32, 0x3043, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1704", 4096, 0, 32, 32, 0x3045, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1705", 8192, 0, 32, 32, 0x3055, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1705", 8192, 0, 32, 32, 0x3057, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1707", 2048, 0, 16, 16, 0x3060, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1707", 2048, 0, 16, 16, 0x3062, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1708", 4096, 0, 32, 32, 0x3042, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1708", 4096, 0, 32, 32, 0x3044, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1709", 8192, 0, 32, 32, 0x3054, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1709", 8192, 0, 32, 32, 0x3056, 0x2000 | kRev, kUnknownConfig2Ones},
    // 171x.
    {"PIC16F1713", 4096, 0, 32, 32, 0x3049, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1713", 4096, 0, 32, 32, 0x304B, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1716", 8192, 0, 32, 32, 0x3048, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1716", 8192, 0, 32, 32, 0x304A, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1717", 8192, 0, 32, 32, 0x305C, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1717", 8192, 0, 32, 32, 0x305F, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1718", 16384, 0, 32, 32, 0x305B, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1718", 16384, 0, 32, 32, 0x305E, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16F1719", 16384, 0, 32, 32, 0x305A, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC16LF1719", 16384, 0, 32, 32, 0x305D, 0x2000 | kRev, kUnknownConfig2Ones},
    // 157x.
    {"PIC12F1571", 1024, 0, 16, 16, 0x3051, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC12LF1571", 1024, 0, 16, 16, 0x3053, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC12F1572", 2048, 0, 16, 16, 0x3050, 0x2000 | kRev, kUnknownConfig2Ones},
    {"PIC12LF1572", 2048, 0, 16, 16, 0x3052, 0x2000 | kRev, kUnknownConfig2Ones},
};

}  // namespace

const PartInfo* FindPart(const std::string& name) {
  const std::string wanted = halvren::AsciiUpper(name);
  for (const PartInfo& part : kParts) {
    if (wanted == part.name) return &part;
  }
  return nullptr;
}

const std::vector<PartInfo>& AllParts() { return kParts; }

}  // namespace halvren::sim
