// SPDX-License-Identifier: GPL-3.0-or-later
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
// Short names for the two PartTiming values that fill the last column of every entry in the table
// below. kStated marks each entry before the note that no source gives the programming and erase
// times. kProgrammerWaits marks each entry after that note.
constexpr PartTiming kStated = PartTiming::Stated;
constexpr PartTiming kProgrammerWaits = PartTiming::ProgrammerWaits;

// name, flash, eeprom, latches, erase row, device ID, revision word, CONFIG2 ones,
// configuration words, where the timings come from.
// Device IDs whose low five bits are the revision get kRev; the 30xxh parts keep the
// full ID at 8006h and their revision at 8005h.
const std::vector<PartInfo> kF1Parts = {
    // DS41390C (182x/1822): Table 4-2 for latches and erase rows.
    {"PIC12F1822", 2048, 256, 16, 16, 0x2700 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC12LF1822", 2048, 256, 16, 16, 0x2800 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1823", 2048, 256, 16, 16, 0x2720 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1823", 2048, 256, 16, 16, 0x2820 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1824", 4096, 256, 32, 32, 0x2740 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1824", 4096, 256, 32, 32, 0x2840 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1825", 8192, 256, 32, 32, 0x2760 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1825", 8192, 256, 32, 32, 0x2860 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1826", 2048, 256, 8, 32, 0x2780 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1826", 2048, 256, 8, 32, 0x2880 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1827", 4096, 256, 8, 32, 0x27A0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1827", 4096, 256, 8, 32, 0x28A0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1828", 4096, 256, 32, 32, 0x27C0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1828", 4096, 256, 32, 32, 0x28C0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1829", 8192, 256, 32, 32, 0x27E0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1829", 8192, 256, 32, 32, 0x28E0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    // DS41439A (1840/1847).
    {"PIC12F1840", 4096, 256, 32, 32, 0x1B80 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC12LF1840", 4096, 256, 32, 32, 0x1BC0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16F1847", 8192, 256, 32, 32, 0x1480 | kRev, 0, k182xConfig2Ones, 2, kStated},
    {"PIC16LF1847", 8192, 256, 32, 32, 0x14A0 | kRev, 0, k182xConfig2Ones, 2, kStated},
    // 193x/194x: 8 latches, 32-word erase rows (PICkit 2 and pickle).
    {"PIC16F1933", 4096, 256, 8, 32, 0x2300 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1933", 4096, 256, 8, 32, 0x2400 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1934", 4096, 256, 8, 32, 0x2340 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1934", 4096, 256, 8, 32, 0x2440 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1936", 8192, 256, 8, 32, 0x2360 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1936", 8192, 256, 8, 32, 0x2460 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1937", 8192, 256, 8, 32, 0x2380 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1937", 8192, 256, 8, 32, 0x2480 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1938", 16384, 256, 8, 32, 0x23A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1938", 16384, 256, 8, 32, 0x24A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1939", 16384, 256, 8, 32, 0x23C0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1939", 16384, 256, 8, 32, 0x24C0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1946", 8192, 256, 8, 32, 0x2500 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1946", 8192, 256, 8, 32, 0x2580 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1947", 16384, 256, 8, 32, 0x2520 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1947", 16384, 256, 8, 32, 0x25A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    // 150x: no EEPROM.
    {"PIC12F1501", 1024, 0, 16, 16, 0x2CC0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC12LF1501", 1024, 0, 16, 16, 0x2D80 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1503", 2048, 0, 16, 16, 0x2CE0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1503", 2048, 0, 16, 16, 0x2DA0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1507", 2048, 0, 16, 16, 0x2D00 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1507", 2048, 0, 16, 16, 0x2DC0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1508", 4096, 0, 32, 32, 0x2D20 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1508", 4096, 0, 32, 32, 0x2DE0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1509", 8192, 0, 32, 32, 0x2D40 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1509", 8192, 0, 32, 32, 0x2E00 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    // 145x: no EEPROM, full-word device IDs.
    {"PIC16F1454", 8192, 0, 32, 32, 0x3020, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1454", 8192, 0, 32, 32, 0x3024, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1455", 8192, 0, 32, 32, 0x3021, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1455", 8192, 0, 32, 32, 0x3025, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1459", 8192, 0, 32, 32, 0x3023, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1459", 8192, 0, 32, 32, 0x3027, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    // 170x.
    {"PIC16F1703", 2048, 0, 16, 16, 0x3061, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1703", 2048, 0, 16, 16, 0x3063, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1704", 4096, 0, 32, 32, 0x3043, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1704", 4096, 0, 32, 32, 0x3045, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1705", 8192, 0, 32, 32, 0x3055, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1705", 8192, 0, 32, 32, 0x3057, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1707", 2048, 0, 16, 16, 0x3060, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1707", 2048, 0, 16, 16, 0x3062, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1708", 4096, 0, 32, 32, 0x3042, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1708", 4096, 0, 32, 32, 0x3044, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1709", 8192, 0, 32, 32, 0x3054, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1709", 8192, 0, 32, 32, 0x3056, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    // 171x.
    {"PIC16F1713", 4096, 0, 32, 32, 0x3049, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1713", 4096, 0, 32, 32, 0x304B, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1716", 8192, 0, 32, 32, 0x3048, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1716", 8192, 0, 32, 32, 0x304A, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1717", 8192, 0, 32, 32, 0x305C, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1717", 8192, 0, 32, 32, 0x305F, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1718", 16384, 0, 32, 32, 0x305B, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1718", 16384, 0, 32, 32, 0x305E, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1719", 16384, 0, 32, 32, 0x305A, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1719", 16384, 0, 32, 32, 0x305D, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    // 157x.
    {"PIC12F1571", 1024, 0, 16, 16, 0x3051, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC12LF1571", 1024, 0, 16, 16, 0x3053, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC12F1572", 2048, 0, 16, 16, 0x3050, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC12LF1572", 2048, 0, 16, 16, 0x3052, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},    // 151x/152x (DS41442B as pickle cites it): no EEPROM, 32 latches, 32-word erase rows.
    {"PIC16F1512", 2048, 0, 32, 32, 0x1700 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1512", 2048, 0, 32, 32, 0x1720 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1513", 4096, 0, 32, 32, 0x1640 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1513", 4096, 0, 32, 32, 0x1740 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1516", 8192, 0, 32, 32, 0x1680 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1516", 8192, 0, 32, 32, 0x1780 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1517", 8192, 0, 32, 32, 0x16A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1517", 8192, 0, 32, 32, 0x17A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1518", 16384, 0, 32, 32, 0x16C0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1518", 16384, 0, 32, 32, 0x17C0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1519", 16384, 0, 32, 32, 0x16E0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1519", 16384, 0, 32, 32, 0x17E0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1526", 8192, 0, 32, 32, 0x1580 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1526", 8192, 0, 32, 32, 0x15C0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1527", 16384, 0, 32, 32, 0x15A0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1527", 16384, 0, 32, 32, 0x15E0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    // 178x (DS41457E as pickle cites it): EEPROM; 1788/1789 have full-word IDs.
    {"PIC16F1782", 2048, 256, 32, 32, 0x2A00 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1782", 2048, 256, 32, 32, 0x2AA0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1783", 4096, 256, 32, 32, 0x2A20 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1783", 4096, 256, 32, 32, 0x2AC0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1784", 4096, 256, 32, 32, 0x2A40 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1784", 4096, 256, 32, 32, 0x2AE0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1786", 8192, 256, 32, 32, 0x2A60 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1786", 8192, 256, 32, 32, 0x2B00 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1787", 8192, 256, 32, 32, 0x2A80 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1787", 8192, 256, 32, 32, 0x2B20 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1788", 16384, 256, 32, 32, 0x302B, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1788", 16384, 256, 32, 32, 0x302D, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16F1789", 16384, 256, 32, 32, 0x302A, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1789", 16384, 256, 32, 32, 0x302C, 0x2000 | kRev, kUnknownConfig2Ones, 2, kStated},
    // 190x, LF only (DS41397B as pickle cites it): pickle and a-p-prog give 8 latches,
    // the PICkit 2 device file writes 32 words at a time; the smaller count is the chip's
    // here, so that a database writing more per Begin Programming corrupts rows.
    {"PIC16LF1902", 2048, 0, 8, 32, 0x2C20 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1903", 4096, 0, 8, 32, 0x2C00 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1904", 4096, 0, 8, 32, 0x2C80 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1906", 8192, 0, 8, 32, 0x2C60 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    {"PIC16LF1907", 8192, 0, 8, 32, 0x2C40 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    // 12LF1552, LF only (DS41642A as pickle cites it).
    {"PIC12LF1552", 2048, 0, 16, 16, 0x2BC0 | kRev, 0, kUnknownConfig2Ones, 2, kStated},
    // From here on no source gives the programming and erase times.
    // 16LF1554/1559, LF only (DS40001743A).
    {"PIC16LF1554", 4096, 0, 32, 32, 0x2F00 | kRev, 0, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1559", 8192, 0, 32, 32, 0x2F20 | kRev, 0, kUnknownConfig2Ones, 2, kProgrammerWaits},
    // 16LF1566/1567, LF only (DS40001796A): full-word IDs.
    {"PIC16LF1566", 8192, 0, 32, 32, 0x3046, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1567", 8192, 0, 32, 32, 0x3047, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    // 16(L)F157x (DS40001766A): 32 latches by pickle; the others write 16-word chunks.
    {"PIC16F1574", 4096, 0, 32, 32, 0x3000, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1574", 4096, 0, 32, 32, 0x3004, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1575", 8192, 0, 32, 32, 0x3001, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1575", 8192, 0, 32, 32, 0x3005, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1578", 4096, 0, 32, 32, 0x3002, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1578", 4096, 0, 32, 32, 0x3006, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1579", 8192, 0, 32, 32, 0x3003, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1579", 8192, 0, 32, 32, 0x3007, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    // 12(L)F1612/16(L)F161x (DS40001720A/B): three configuration words, calibration from 800Ah.
    {"PIC12F1612", 2048, 0, 16, 16, 0x3058, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC12LF1612", 2048, 0, 16, 16, 0x3059, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16F1613", 2048, 0, 16, 16, 0x304C, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16LF1613", 2048, 0, 16, 16, 0x304D, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16F1614", 4096, 0, 32, 32, 0x3078, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16LF1614", 4096, 0, 32, 32, 0x307A, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16F1615", 8192, 0, 32, 32, 0x307C, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16LF1615", 8192, 0, 32, 32, 0x307E, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16F1618", 4096, 0, 32, 32, 0x3079, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16LF1618", 4096, 0, 32, 32, 0x307B, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16F1619", 8192, 0, 32, 32, 0x307D, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    {"PIC16LF1619", 8192, 0, 32, 32, 0x307F, 0x2000 | kRev, kUnknownConfig2Ones, 3, kProgrammerWaits},
    // 16(L)F176x (DS40001754A).
    {"PIC16F1764", 4096, 0, 32, 32, 0x3080, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1764", 4096, 0, 32, 32, 0x3082, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1765", 8192, 0, 32, 32, 0x3081, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1765", 8192, 0, 32, 32, 0x3083, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1768", 4096, 0, 32, 32, 0x3084, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1768", 4096, 0, 32, 32, 0x3086, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1769", 8192, 0, 32, 32, 0x3085, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1769", 8192, 0, 32, 32, 0x3087, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    // 16(L)F177x (DS40001792A): the LF IDs of 1777-1779 are not F + 2.
    {"PIC16F1773", 4096, 0, 32, 32, 0x308A, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1773", 4096, 0, 32, 32, 0x308C, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1776", 8192, 0, 32, 32, 0x308B, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1776", 8192, 0, 32, 32, 0x308D, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1777", 8192, 0, 32, 32, 0x308E, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1777", 8192, 0, 32, 32, 0x3091, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1778", 16384, 0, 32, 32, 0x308F, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1778", 16384, 0, 32, 32, 0x3092, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16F1779", 16384, 0, 32, 32, 0x3090, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
    {"PIC16LF1779", 16384, 0, 32, 32, 0x3093, 0x2000 | kRev, kUnknownConfig2Ones, 2, kProgrammerWaits},
};

}  // namespace

// Finds a part by name and returns a pointer into the vector that AllParts builds once and never
// changes, so the pointer stays valid for the rest of the program. It returns nullptr when no
// entry matches. The scan is linear and stops at the first match. Because AllParts puts the F1
// table before the classic parts, an F1 entry wins if both lists hold the same name.
const PartInfo* FindPart(const std::string& name) {
  // The wanted name goes through AsciiUpper and is then compared exactly, character for character.
  // Every F1 entry above is written in capitals, such as "PIC16LF1847", so a name given in another
  // letter case matches only if it reaches the form the table uses.
  const std::string wanted = halvren::AsciiUpper(name);
  for (const PartInfo& part : AllParts()) {
    // This is a plain std::string equality test, so a name that is a prefix or an extension of a
    // table name does not match. For example, "PIC16F182" does not match "PIC16F1823".
    if (wanted == part.name) return &part;
  }
  // Callers must check for this value before using the result, because it means the name is not in
  // either list.
  return nullptr;
}

// Returns the combined part list, with the F1 parts first in table order and then the classic
// parts in the order ClassicParts gives. The --list-parts output in main prints this same order,
// and FindPart relies on it when it picks the first match.
const std::vector<PartInfo>& AllParts() {
  // A function-local static is built on the first call only, and C++ makes that one-time start
  // safe even when threads call it at the same moment. Later calls return the same vector, which
  // is why references and pointers into it never go stale.
  static const std::vector<PartInfo> all = [] {
    // The copy gets the classic parts appended to it, which leaves kF1Parts itself holding only
    // the F1 table.
    std::vector<PartInfo> parts = kF1Parts;
    // The classic entries are appended after all the F1 entries, so their indices follow the F1
    // table's count. Their fields, such as classic, are what IsClassic in main tests for.
    parts.insert(parts.end(), ClassicParts().begin(), ClassicParts().end());
    return parts;
  }();
  // The result is a const reference to the static vector, so callers can iterate over it or keep
  // pointers into it, but they cannot add or remove parts.
  return all;
}

}  // namespace halvren::sim
