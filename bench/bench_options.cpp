// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_options.h"

#include <cerrno>
#include <cstdlib>

namespace halvren::bench {
namespace {

// Parses the bench's command line into BenchOptions. Each option is either a flag or takes the
// next argument, which is checked before it is consumed. The first unknown option or bad value
// stops the parse, leaving ok false and naming the option in error. Whole-number values go through
// ReadLong with a range for each option. Count options are looked up by name in kCountOptions and
// written through a pointer to their field.
bool ReadLong(const std::string& text, long minimum, long maximum, long& value) {
  // strtol sets errno only on overflow, so errno is cleared first. "99999999999999999999" gives
  // ERANGE and is refused.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // Empty text must be refused by hand, because strtol leaves end at the terminator and returns 0.
  // The end check refuses trailing text such as "9600x".
  if (text.empty() || errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

// A comma-separated list of rates, each 1200 to 56000.
bool ReadBauds(const std::string& text, std::vector<long>& bauds) {
  std::vector<long> read;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    long baud = 0;
    // For "1200,9600", the first piece is text[0..4), which is "1200"; then from becomes 5 and the
    // rest is "9600". An empty piece, as in "1200,,9600" or after a trailing comma, fails
    // ReadLong.
    if (!ReadLong(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), 1200, 56000, baud))
      return false;
    read.push_back(baud);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // The list is replaced only when every piece reads, so a bad list leaves the earlier rates in
  // place.
  bauds = read;
  return true;
}

}  // namespace

std::string BenchUsage() {
  return "Usage: halvren-bench [options]\n"
         "Runs Program All and then Verify of the largest model in the device database through\n"
         "the main window, the engine and the serial port, against halvren-sim on a\n"
         "pseudo-terminal (offscreen platform), and prints the wire floor, the measured time,\n"
         "steps per second and headroom, peak memory, start-up and HEX load times: the median\n"
         "of the rounds with their range.\n"
         "A round on the largest model emulates the wire three times (the window, the minimal\n"
         "client, halvren-cli), about two minutes each at 56000 baud, so the default three\n"
         "rounds and the paired slices take about 25 minutes on an idle machine and longer on\n"
         "a busy one.\n"
         "\n"
         "  --baud RATE         rate of the wire-emulating run (default 56000)\n"
         "  --runs N            rounds of Program All + Verify, each with and without wire\n"
         "                      emulation (default 3; 0 skips them)\n"
         "  --model NAME        device-file model instead of the largest, e.g. \"PIC16(L)F1827\"\n"
         "  --startup-runs N    launches timed to the window shown (default 5)\n"
         "  --load-runs N       loads of the full HEX file (default 5)\n"
         "  --sweep FILE.png    also run Program All of the first --sweep-words FLASH words at\n"
         "                      1200 to 56000 baud and plot measured time against the wire floor\n"
         "  --sweep-bauds LIST  the sweep's rates, comma-separated (default\n"
         "                      1200,2400,4800,9600,19200,38400,56000)\n"
         "  --sweep-words N     FLASH words programmed in each sweep run (default 128)\n"
         "  --latency-row       also time Program All of the first --latency-words FLASH words\n"
         "                      with each answer held back 1 ms and 16 ms (a USB adapter's latency\n"
         "                      timer) and project the full Program All + Verify from it\n"
         "  --latency-words N   FLASH words programmed in each latency slice (default 128)\n"
         "  --pairs N           Program All of the first --pair-words FLASH words by the window\n"
         "                      and by the minimal client in turn, N pairs, for a ratio free\n"
         "                      of the machine's drift (default 6; 0 skips them)\n"
         "  --pair-words N      FLASH words programmed in each paired slice (default 2048)\n"
         "  --help              print this text\n";
}

namespace {

// The options that take a whole number, with its range.
struct CountOption {
  const char* name;
  long minimum, maximum;
  int BenchOptions::*field;
};

// Ranges are inclusive. A minimum of 0 lets --runs or --pairs skip their part, while the word
// counts need at least one word.
constexpr CountOption kCountOptions[] = {
    {"--runs", 0, 100, &BenchOptions::runs},
    {"--startup-runs", 0, 100, &BenchOptions::startupRuns},
    {"--load-runs", 0, 1000, &BenchOptions::loadRuns},
    {"--sweep-words", 1, 32768, &BenchOptions::sweepWords},
    {"--latency-words", 1, 32768, &BenchOptions::latencyWords},
    {"--pairs", 0, 100, &BenchOptions::pairs},
    {"--pair-words", 1, 32768, &BenchOptions::pairWords},
};

// Sets the count option `name` from `text`; false when it is no such option or the
// value is out of its range.
bool ReadCountOption(const std::string& name, const std::string& text, BenchOptions& o) {
  for (const CountOption& option : kCountOptions) {
    long number = 0;
    // A matching name with a bad value falls through the rest of the table, which holds no second
    // entry of that name, so the call ends in false.
    if (name == option.name && ReadLong(text, option.minimum, option.maximum, number)) {
      o.*option.field = static_cast<int>(number);
      return true;
    }
  }
  return false;
}

}  // namespace

ParsedBenchOptions ParseBenchOptions(int argc, char** argv) {
  ParsedBenchOptions result;
  BenchOptions& o = result.options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Every branch that takes a value requires hasValue. An option given last without its value
    // therefore becomes an error instead of reading past argv.
    const bool hasValue = i + 1 < argc;
    const std::string text = hasValue ? argv[i + 1] : "";
    long number = 0;
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--startup-child") {
      o.startupChild = true;
    } else if (name == "--latency-row") {
      o.latencyRow = true;
    } else if (name == "--baud" && hasValue && ReadLong(text, 1200, 56000, number)) {
      o.baud = number;
      ++i;
    } else if (name == "--model" && hasValue) {
      o.model = text;
      ++i;
    } else if (name == "--sweep" && hasValue) {
      o.sweepPlot = text;
      ++i;
    } else if (name == "--sweep-bauds" && hasValue && ReadBauds(text, o.sweepBauds)) {
      ++i;
    } else if (hasValue && ReadCountOption(name, text, o)) {
      ++i;
    } else {
      result.error = "bad option or value: " + name;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace halvren::bench
