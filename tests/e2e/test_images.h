// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test images for one chip model: assembled by gpasm from a generated source, and
// compared through the simulator's own HEX reader or through srec_cat.
#include <string>

#include "chip.h"

namespace halvren::e2e {

struct ModelParts {
  std::string name;       // model name in the device file, e.g. "PIC16(L)F1827"
  std::string simPart;    // the simulator's part, e.g. "PIC16F1827"
  std::string processor;  // gpasm's processor name, e.g. "16f1827"
};

// "PIC16(L)F1827" -> PIC16F1827 / 16f1827.
ModelParts PartsForModel(const std::string& modelName);

// gpasm's processor for a part: its own name ("16lf1827"), or, for the families gputils
// does not know (16(L)F157x, 16LF1566/1567, 16(L)F176x, 16(L)F177x), a part with the same
// program memory size, no EEPROM and two configuration words.
std::string AssemblerProcessor(const std::string& partName);

// Writes <folder>/<stem>.asm with code spanning several write rows, both configuration
// words and (where the part has EEPROM) every EEPROM byte, assembles it with gpasm and
// returns the HEX path; empty on failure with the reason in `error`. With `reachEnd`
// the image also holds a word in the middle and one in the last program memory word.
std::string AssembleImage(const sim::PartInfo& part, const std::string& processor, const std::string& folder,
                          const std::string& stem, std::string& error, bool reachEnd = false);

// Runs srec_cat over a HEX file and loads what it wrote back into a fresh chip, so that
// an independent tool's reading of the file can be compared word by word.
bool ReadWithSrecCat(const std::string& hexPath, sim::Chip& chip, std::string& error);

// Compares program memory, CONFIG1/CONFIG2 and EEPROM; describes the first difference.
bool SameContents(const sim::Chip& expected, const sim::Chip& actual, std::string& difference);

// Runs a shell command; returns its exit status and stores its output.
int RunCommand(const std::string& command, std::string& output);

}  // namespace halvren::e2e
