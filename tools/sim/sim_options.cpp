// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_options.h"

#include <cerrno>
#include <cstdlib>

#include "part_table.h"

namespace halvren::sim {
namespace {

// Decimal only, and the whole text must be used: strtol skips leading spaces and takes a sign, so
// " 5" passes but "5 " and "12x" fail. The bounds are inclusive. On failure `value` is left
// unchanged.
bool ReadCount(const std::string& text, long minimum, long maximum, long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // errno is set to ERANGE when the number overflows a long.
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

// Milliseconds, a fraction allowed ("0.5", "16").
bool ReadMilliseconds(const std::string& text, double maximum, double& value) {
  // strtod also accepts forms such as "1e1", which gives 10. Writing the check as !(… && …)
  // rejects NaN as well, because every comparison with NaN is false.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !(parsed >= 0 && parsed <= maximum)) return false;
  value = parsed;
  return true;
}

}  // namespace

// Splits the text on commas. Each item must be 1 to 4 hex digits with a value of at most 3FFFh:
// "3454,2000" gives {3454h, 2000h}. Because the loop runs while start <= size, a trailing comma
// yields an empty last item, which fails. On failure `words` may keep the items already read.
bool ParseCalibrationWords(const std::string& text, std::vector<std::uint16_t>& words) {
  words.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Allowing only hex digits rejects the spaces, signs and "0x" prefix that strtoul would
    // otherwise accept.
    if (item.empty() || item.size() > 4 || item.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    const unsigned long value = std::strtoul(item.c_str(), nullptr, 16);
    // Calibration words are 14-bit, so a valid four-digit item such as "4000" is still refused.
    if (value > 0x3FFF) return false;
    words.push_back(static_cast<std::uint16_t>(value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !words.empty();
}

std::string SimUsage() {
  return "Usage: halvren-sim [options]\n"
         "Stands in for the Tarvane Halvren serial programmer with one chip: a PIC12F1xxx/PIC16F1xxx\n"
         "or a classic 14-bit part (PIC16F84A, PIC16F628A, PIC16F877A, PIC12F675, PIC16F887, ...).\n"
         "Opens a pseudo-terminal and prints the path of its device end on the first line of\n"
         "standard output; runs until SIGINT or SIGTERM.\n"
         "\n"
         "  --part NAME             chip in the socket (default PIC16F1827); --list-parts shows all\n"
         "  --no-chip               the socket is empty: the chip gets nothing and every word\n"
         "                          read is 0000h (with --dump, the part's dump stays as loaded)\n"
         "  --socket FILE           a socket whose chip can be changed while running: FILE is read\n"
         "                          before each power-on, and a new text in it changes the chip:\n"
         "                          \"PART [OUT.hex] [calibration=W,W]\" puts a new blank chip of PART in\n"
         "                          (its contents go to OUT.hex when it is taken out or at exit; its\n"
         "                          factory calibration as --calibration gives it), \"empty\" takes it out.\n"
         "                          Until FILE first names one, the chip is that of --part or --no-chip\n"
         "  --calibration W[,W]     the factory calibration of every chip, in hexadecimal: the\n"
         "                          calibration words in address order (2008h/2009h on classic\n"
         "                          parts, 8009h/800Ah on PIC1xF1 parts); on PIC12F629/675 and\n"
         "                          PIC16F630/676 the OSCCAL word at the last program address and\n"
         "                          the bandgap bits as they stand in the configuration word\n"
         "                          (e.g. 3454,2000)\n"
         "  --preload FILE.hex      load the chip from an Intel HEX file first (classic parts: user\n"
         "                          IDs at 4000h, configuration at 400Eh, EEPROM at 4200h)\n"
         "  --dump FILE.hex         write the chip to an Intel HEX file at exit (also on SIGINT/SIGTERM);\n"
         "                          a classic part's calibration words follow its configuration\n"
         "                          words, and such a file preloads only a chip with the same\n"
         "  --attach N              point the application's COM N at the pseudo-terminal through the\n"
         "                          per-user setting \"COMN Device\"; the previous value is restored at exit\n"
         "  --port PATH             serve an existing serial device instead of a pseudo-terminal\n"
         "  --baud RATE             emulate the wire time at RATE baud: every byte, in either\n"
         "                          direction, takes 10 bit times\n"
         "  --latency-us N          the firmware takes N microseconds per request before it answers\n"
         "  --answer-latency MS     hold each answer byte back MS milliseconds (fraction allowed) after\n"
         "                          it has crossed the wire, as a USB serial adapter's latency timer does\n"
         "  --stop-after N          answer the first N requests, then stop answering altogether\n"
         "  --lose-request-byte N   lose every Nth byte sent by the application (application -> sim)\n"
         "  --lose-answer-byte N    lose every Nth answer byte (sim -> application)\n"
         "  --garble-answer-byte N  replace every Nth answer byte by another value (a noisy line\n"
         "                          or confused firmware: as many bytes arrive, some of them wrong)\n"
         "  --trace                 print every request and chip event on standard error\n"
         "  --list-parts            print the known parts and exit\n"
         "  --help                  print this text and exit\n"
         "\n"
         "Writes, erases and programming waits are timed like the chip's (TPINT, TERAB): a command\n"
         "that arrives before an internally timed operation has had its time spoils it.\n";
}

// Arguments are read from left to right, and a repeated option overrides the earlier one. The
// first bad option stops parsing with ok left false. Words that are not options are not accepted.
ParsedOptions ParseSimOptions(int argc, const char* const* argv) {
  ParsedOptions result;
  SimOptions& o = result.options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Takes the next argument as the value and moves i past it. When there is none it returns
    // false, and the option falls through to the error branch.
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // These are declared fresh for each argument, so an error message shows only this option's
    // value.
    std::string text;
    long number = 0;
    double milliseconds = 0;
    // The flags do not stop parsing, so a later bad option is still reported.
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--trace") {
      o.trace = true;
    } else if (name == "--no-chip") {
      o.noChip = true;
    } else if (name == "--list-parts") {
      o.listParts = true;
    } else if (name == "--part" && value(text)) {
      // Stores the table's spelling of the name, since the lookup ignores case: "pic16f1827"
      // becomes "PIC16F1827".
      if (!FindPart(text)) { result.error = "unknown part: " + text; return result; }
      o.part = FindPart(text)->name;
    } else if (name == "--socket" && value(text)) {
      o.socketPath = text;
    } else if (name == "--calibration" && value(text) && ParseCalibrationWords(text, o.calibration)) {
    } else if (name == "--preload" && value(text)) {
      o.preloadPath = text;
    } else if (name == "--dump" && value(text)) {
      o.dumpPath = text;
    } else if (name == "--port" && value(text)) {
      o.portPath = text;
    } else if (name == "--attach" && value(text) && ReadCount(text, 1, 16, number)) {
      o.attachCom = static_cast<int>(number);
    } else if (name == "--baud" && value(text) && ReadCount(text, 50, 4000000, number)) {
      o.baud = number;
    } else if (name == "--latency-us" && value(text) && ReadCount(text, 0, 10000000, number)) {
      o.latencyUs = number;
    } else if (name == "--answer-latency" && value(text) && ReadMilliseconds(text, 10000, milliseconds)) {
      o.answerLatencyMs = milliseconds;
    } else if (name == "--stop-after" && value(text) && ReadCount(text, 1, 2000000000, number)) {
      o.stopAfter = number;
    } else if (name == "--lose-request-byte" && value(text) && ReadCount(text, 1, 2000000000, number)) {
      o.loseRequestByte = number;
    } else if (name == "--lose-answer-byte" && value(text) && ReadCount(text, 1, 2000000000, number)) {
      o.loseAnswerByte = number;
    } else if (name == "--garble-answer-byte" && value(text) && ReadCount(text, 1, 2000000000, number)) {
      o.garbleAnswerByte = number;
    } else {
      // The message includes the value when one was read: "--baud 10" gives "bad option or value:
      // --baud 10", while "--baud" as the last argument gives only the name.
      result.error = "bad option or value: " + name + (text.empty() ? "" : " " + text);
      return result;
    }
  }
  // Checked after the loop, so the two options conflict whichever order they come in.
  if (o.attachCom != 0 && !o.portPath.empty()) {
    result.error = "--attach points a COM number at the pseudo-terminal; it cannot go with --port";
    return result;
  }
  // ok becomes true only here, after every argument and the combined check have passed.
  result.ok = true;
  return result;
}

}  // namespace halvren::sim
