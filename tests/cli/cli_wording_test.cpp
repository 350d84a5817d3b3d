// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's messages as the command line prints them: what to type, not where to click.
#include <gtest/gtest.h>

#include "cli/cli_wording.h"

namespace halvren::cli {
namespace {

TEST(CommandLineWording, NamesWhatToTypeWhereTheWindowNamesAMenu) {
  const struct {
    const char* window;
    const char* commandLine;
  } cases[] = {
      {"The chip in the socket is a PIC16LF1827 (device ID 28A0h, revision 5), not the selected PIC12(L)F1501.\r\n"
       "Nothing was erased or written. Select PIC16(L)F1827 with Options > Change Microcontroller Model, or let "
       "Options > Detect Microcontroller Model select it.",
       "The chip in the socket is a PIC16LF1827 (device ID 28A0h, revision 5), not the selected PIC12(L)F1501.\r\n"
       "Nothing was erased or written. Give -m PIC16LF1827 for this chip; halvren-cli detect names the chip in the "
       "socket."},
      // Without the part in the text, the model's name in a form the shell takes unquoted.
      {"Nothing was erased or written. Select PIC16(L)F1938 with Options > Change Microcontroller Model, or let "
       "Options > Detect Microcontroller Model select it.",
       "Nothing was erased or written. Give -m PIC16F1938 for this chip; halvren-cli detect names the chip in the "
       "socket."},
      {"Check that a chip sits in the socket the right way round, that all its pins make contact, and that the "
       "programmer gets its programming voltage (Test Vpp shows it). Nothing was erased or written.",
       "Check that a chip sits in the socket the right way round, that all its pins make contact, and that the "
       "programmer gets its programming voltage. Nothing was erased or written."},
      {"Chip programmed and verified. 12.3 seconds elapsed...", "Chip programmed and verified. 12.3 seconds elapsed."},
      // Texts that name no window part stay as they are.
      {"Blank Check failed. 1.0 seconds elapsed", "Blank Check failed. 1.0 seconds elapsed"},
      {"Reading FLASH...", "Reading FLASH..."},
      {"Unknown chip, device ID word 1234h.", "Unknown chip, device ID word 1234h."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineWording(c.window), c.commandLine) << c.window;
}

}  // namespace
}  // namespace halvren::cli
