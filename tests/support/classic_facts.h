// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-part table of the classic fact sheet (pic14-classic-facts.md, section 1.3), read
// row by row, so that the simulator's parts and the device database can each be checked
// against the same published figures.
#include <string>
#include <vector>

namespace halvren::test {

struct ClassicFactRow {
  std::string part;          // "PIC16F628A"
  std::string family;        // the table's heading, "DS41196 — PIC16F627A/628A/648A"
  std::string document;      // its first document number, "DS41196"
  bool hasDeviceId = false;  // false on PIC16F84/83
  bool fullWordId = false;   // the whole word at 2006h is the ID, the revision at 2005h
  int deviceId = 0;          // the ID with its revision bits 0, or the whole word
  int revisionBits = 0;      // low bits of 2006h that hold the revision
  int flashWords = 0;
  int eepromBytes = 0;
  int configWords = 0;
  std::vector<int> configMasks;  // implemented bits of each configuration word
  bool osccal = false;           // OSCCAL at the last program word and bandgap bits 13:12
  int calibrationWords = 0;      // words in configuration space
  int calibrationAddress = 0;    // the first one's address, 0 where the row gives none
  int wordsPerWrite = 0;         // the corrected figure where the row has one, else pickle's,
                                 // else the PICkit 2's
};

// Reads the rows of section 1.3 from the fact sheet's text; an empty list when the
// section is not found. A row that cannot be read is left out: compare the count.
std::vector<ClassicFactRow> ReadClassicFacts(const std::string& text);

}  // namespace halvren::test
