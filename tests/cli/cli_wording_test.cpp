// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's advice after a wrong chip: what to type, not where to click.
#include <gtest/gtest.h>

#include "cli/cli_wording.h"
#include "cli/console_host.h"

#include <sstream>

namespace halvren::cli {
namespace {

TEST(CommandLineWording, NamesTheModelArgumentForTheChipInTheSocket) {
  const struct {
    const char* model;
    const char* part;
    const char* argument;
  } cases[] = {
      {"PIC16(L)F1827", "PIC16LF1827", "PIC16LF1827"},
      {"PIC16(L)F1827", "PIC16F1827", "PIC16F1827"},
      // Without a part, the model's name in a form the shell takes unquoted.
      {"PIC16(L)F1938", "", "PIC16F1938"},
      {"PIC16LF1554", "", "PIC16LF1554"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectModelAdvice(c.model, c.part),
              std::string(" Give -m ") + c.argument + " for this chip; halvren-cli detect names the chip in the socket.")
        << c.model << " / " << c.part;
}

// The console host words what the engine asks of it the command line's way; the window's
// words are the host interface's own.
TEST(CommandLineWording, ConsoleHostNamesNoWindowControl) {
  std::ostringstream errors;
  ConsoleHost console(errors, true, false);
  EXPECT_EQ(console.selectModelAdvice("PIC16(L)F1827", "PIC16LF1827"),
            " Give -m PIC16LF1827 for this chip; halvren-cli detect names the chip in the socket.");
  EXPECT_EQ(console.vppCheckHint(), "");
  EXPECT_EQ(console.finishedStatusEnd(), ".");

  const UiHost& window = console;
  EXPECT_EQ(window.UiHost::selectModelAdvice("PIC16(L)F1827", "PIC16LF1827"),
            " Select PIC16(L)F1827 with Options > Change Microcontroller Model, or let Options > Detect "
            "Microcontroller Model select it.");
  EXPECT_EQ(window.UiHost::vppCheckHint(), " (Test Vpp shows it)");
  EXPECT_EQ(window.UiHost::finishedStatusEnd(), "...");
}

}  // namespace
}  // namespace halvren::cli
