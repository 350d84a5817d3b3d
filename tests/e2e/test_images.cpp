// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_images.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "chip_hex.h"

namespace halvren::e2e {

// Only the first "(L)" is removed, so "PIC12(L)F1501" gives the simulator part "PIC12F1501", and
// the assembler's processor name is derived from that.
ModelParts PartsForModel(const std::string& modelName) {
  ModelParts parts;
  parts.name = modelName;
  std::string plain = modelName;
  const std::size_t mark = plain.find("(L)");
  if (mark != std::string::npos) plain.erase(mark, 3);
  parts.simPart = plain;
  parts.processor = AssemblerProcessor(plain);
  return parts;
}

std::string AssemblerProcessor(const std::string& partName) {
  // The name must be at least three characters long, or substr throws std::out_of_range;
  // "PIC16F1827" becomes "16f1827" once lowered.
  std::string processor = partName.substr(3);  // drop "PIC"
  for (char& c : processor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const sim::PartInfo* part = sim::FindPart(partName);
  if (!part) return processor;
  // A name starting with one of these prefixes gets a processor picked by flash size, keeping its
  // "16lf" or "16f" prefix: 4096 words give 1508, 8192 give 1509 and any other size 1718. For
  // example, a "16lf177…" name with 8192 words becomes "16lf1509".
  for (const char* family : {"16f157", "16lf157", "16lf156", "16f176", "16lf176", "16f177", "16lf177"}) {
    if (processor.rfind(family, 0) != 0) continue;
    const std::string prefix = processor.rfind("16lf", 0) == 0 ? "16lf" : "16f";
    if (part->flashWords == 4096) return prefix + "1508";
    if (part->flashWords == 8192) return prefix + "1509";
    return prefix + "1718";
  }
  return processor;
}

// Standard error is merged into `output`. The result is pclose's wait status, which is zero only
// on a clean exit, or -1 if the pipe could not be opened.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  return pclose(pipe);
}

std::string AssembleImage(const sim::PartInfo& part, const std::string& processor, const std::string& folder,
                          const std::string& stem, std::string& error, bool reachEnd) {
  const std::string asmPath = folder + "/" + stem + ".asm";
  const std::string hexPath = folder + "/" + stem + ".hex";
  std::ostringstream source;
  source << "        processor " << processor << "\n"
         << "        radix hex\n"
         << "        org 0\n";
  // Three full rows and part of a fourth, so a wrong row length or latch count shows.
  unsigned value = static_cast<unsigned>(part.flashWords) * 7 + static_cast<unsigned>(part.latches);
  // With 32 latches this is 101 words. The seed mixes flash size and latch count, so each part
  // gets its own fixed sequence, and (value >> 8) % 3FFFh keeps every word below the erased value
  // 3FFFh.
  const int words = part.latches * 3 + 5;
  for (int i = 0; i < words; ++i) {
    value = (value * 1103515245u + 12345u) & 0x7FFFFFFFu;
    source << "        dw 0x" << std::hex << ((value >> 8) % 0x3FFF) << std::dec << "\n";
  }
  // With reachEnd, one word lands halfway and one at the last address, for example 400h and 7FFh
  // for 2048 words.
  if (reachEnd) {
    source << "        org 0x" << std::hex << part.flashWords / 2 << "\n        dw 0x2A55\n"
           << "        org 0x" << part.flashWords - 1 << "\n        dw 0x0123\n" << std::dec;
  }
  // SameContents checks these two words as configuration words 8007h and 8008h.
  source << "        __config 0x8007, 0x3FE4\n"
         << "        __config 0x8008, 0x1EFF\n";
  if (part.eepromBytes > 0) {
    // Every EEPROM byte, written in sequence (gpasm misplaces an "org" inside the
    // EEPROM area); some stay FFh.
    source << "        org 0xF000\n";
    for (int i = 0; i < part.eepromBytes; ++i) {
      // Every fifth byte (i % 5 == 4) stays FFh; byte 1 is 1*37+11 = 30h.
      const int byte = i % 5 == 4 ? 0xFF : (i * 37 + 11) & 0xFF;
      source << "        de 0x" << std::hex << byte << std::dec << "\n";
    }
  }
  source << "        end\n";
  std::ofstream(asmPath) << source.str();
  std::string output;
  // Paths are single-quoted for the shell. Any nonzero status returns an empty path, with gpasm's
  // output in `error`.
  const int status = RunCommand("gpasm -w 2 -o '" + hexPath + "' '" + asmPath + "'", output);
  if (status != 0) {
    error = "gpasm failed: " + output;
    return {};
  }
  return hexPath;
}

bool ReadWithSrecCat(const std::string& hexPath, sim::Chip& chip, std::string& error) {
  std::string output;
  // srec_cat rewrites the file as Intel HEX in 16-byte records, and the simulator's text loader
  // then reads that output into `chip`.
  const int status = RunCommand("srec_cat '" + hexPath + "' -Intel -Output - -Intel -Output_Block_Size 16", output);
  if (status != 0) {
    error = "srec_cat failed: " + output;
    return false;
  }
  const sim::HexResult loaded = sim::LoadHexText(output, chip);
  if (!loaded.ok) error = "srec_cat output: " + loaded.error;
  return loaded.ok;
}

// Flash words, configuration words 7 and 8 and EEPROM bytes are compared in that order, with
// counts taken from `expected`'s part. The && stops at the first difference, and `difference` is
// set only then.
bool SameContents(const sim::Chip& expected, const sim::Chip& actual, std::string& difference) {
  // The first of `count` cells that differ, said with `format` (address, expected, found).
  const auto differs = [&](int count, int firstAddress, const char* format, auto cell) {
    for (int i = 0; i < count; ++i) {
      const int want = cell(expected, i), got = cell(actual, i);
      if (want != got) {
        char text[96];
        std::snprintf(text, sizeof text, format, firstAddress + i, want, got);
        difference = text;
        return true;
      }
    }
    return false;
  };
  return !differs(expected.part().flashWords, 0, "FLASH word %04X: %04X expected, %04X found",
                  [](const sim::Chip& chip, int i) { return static_cast<int>(chip.flashWord(i)); }) &&
         !differs(2, 0x8007, "configuration word %04X: %04X expected, %04X found",
                  [](const sim::Chip& chip, int i) { return static_cast<int>(chip.configWord(7 + i)); }) &&
         !differs(expected.part().eepromBytes, 0, "EEPROM byte %02X: %02X expected, %02X found",
                  [](const sim::Chip& chip, int i) { return static_cast<int>(chip.eepromByte(i)); });
}

}  // namespace halvren::e2e
