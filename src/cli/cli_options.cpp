// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <filesystem>
#include <optional>

#include "production/whole_number.h"

namespace halvren::cli {
namespace {

// Pairs a typed command word with its Command; takesFile says whether a FILE word must follow it,
// which sets how many words ParseCommandLine expects.
struct CommandName {
  const char* name;
  Command command;
  bool takesFile;
};

constexpr CommandName kCommands[] = {
    {"program", Command::Program, true}, {"verify", Command::Verify, true}, {"read", Command::Read, true},
    {"erase", Command::Erase, false},    {"blank", Command::Blank, false},  {"detect", Command::Detect, false},
    {"models", Command::Models, false},  {"checksum", Command::Checksum, true},
    {"produce", Command::Produce, true},
};

// The match is exact and case-sensitive; an unknown word gives nullptr.
const CommandName* findCommand(const std::string& word) {
  for (const CommandName& c : kCommands) {
    if (word == c.name) return &c;
  }
  return nullptr;
}

// Whether two paths, as typed, name the same file (links aside).
bool samePath(const std::string& a, const std::string& b) {
  // lexically_normal folds "." and ".." without touching the disk, so "./a.hex" and "a.hex"
  // compare equal, while two names of one file through a link do not.
  std::error_code ignored;
  return std::filesystem::absolute(a, ignored).lexically_normal() ==
         std::filesystem::absolute(b, ignored).lexically_normal();
}

// The options of 'produce', as typed.
struct ProduceTexts {
  // The produce options are held as typed until the command is known, because options may come
  // before the command word.
  std::string count;
  std::string serial;
  std::string serialBytes;
  std::string serialFile;
  std::string log;
  // The first of them given, for the message when they come with another command.
  std::string firstGiven;

  // Returns the field for a produce option name and nullptr for any other name, which lets
  // ParseCommandLine store the value without knowing the produce options.
  std::string* target(const std::string& name) {
    if (name == "--count") return &count;
    if (name == "--serial") return &serial;
    if (name == "--serial-bytes") return &serialBytes;
    if (name == "--serial-file") return &serialFile;
    if (name == "--log") return &log;
    return nullptr;
  }
};

// Turns the typed produce options into the command's; the usage error, or empty.
std::string readProduceOptions(const ProduceTexts& typed, CliOptions& o) {
  // With no produce option given there is nothing to check, and the defaults stay (count 0 means
  // no limit).
  if (typed.firstGiven.empty()) return {};
  // Naming only the first given produce option keeps the error to one line even when several were
  // typed.
  if (o.command != Command::Produce) return typed.firstGiven + " belongs to 'produce'";
  if (!typed.count.empty()) {
    const std::optional<std::uint32_t> count = production::ReadWholeNumber(typed.count);
    // Zero is refused because CliOptions uses count 0 to mean no limit; "--count 0" would
    // otherwise run without end.
    if (!count || *count == 0) return "--count wants a number of chips from 1 up, not '" + typed.count + "'";
    o.count = *count;
  }
  // Both --serial-bytes and --serial-file only refine a serial plan, so each is refused on its
  // own.
  if (typed.serial.empty()) {
    if (!typed.serialBytes.empty()) return "--serial-bytes needs --serial";
    if (!typed.serialFile.empty()) return "--serial-file needs --serial";
  } else {
    const production::ParsedSerialPlan parsedPlan = production::ParseSerialPlan(typed.serial);
    if (!parsedPlan.plan) return "--serial: " + parsedPlan.error;
    o.serial = parsedPlan.plan;
    if (!typed.serialBytes.empty()) {
      const std::optional<int> bytes = production::ParseSerialBytes(typed.serialBytes);
      if (!bytes) return "--serial-bytes wants 1 to 4, not '" + typed.serialBytes + "'";
      // The byte count overrides the one ParseSerialPlan set, so it must come after the plan is
      // stored.
      o.serial->bytes = *bytes;
    }
  }
  // Appending log lines to the image, or a number over the log, would ruin both.
  const auto same = [](const std::string& a, const std::string& b) { return !a.empty() && samePath(a, b); };
  // The same lambda treats an option that was not given as never clashing; for example, "--log
  // out.hex" with the file "./out.hex" is refused.
  if (same(typed.log, o.file)) return "--log names the HEX file " + o.file;
  if (same(typed.serialFile, o.file)) return "--serial-file names the HEX file " + o.file;
  if (same(typed.serialFile, typed.log)) return "--serial-file and --log name the same file " + typed.log;
  // The file names are stored only after every check has passed.
  o.serialFile = typed.serialFile;
  o.logFile = typed.log;
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  CliOptions& o = parsed.options;
  ProduceTexts produce;
  std::vector<std::string> words;
  // Once "--" has been seen, every later argument is a word, even one starting with "-".
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" counts as a word rather than an option.
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      words.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // These flags take no value; repeating one changes nothing.
    if (a == "--help" || a == "-h") { o.help = true; continue; }
    if (a == "--version") { o.version = true; continue; }
    if (a == "-q" || a == "--quiet") { o.quiet = true; continue; }
    if (a == "--no-verify") { o.noVerify = true; continue; }
    std::string* target = nullptr;
    std::string name = a;
    std::optional<std::string> value;
    if (a.starts_with("--")) {
      // Only the first '=' splits, so "--port=a=b" gives the value "a=b"; "--model=" gives an
      // empty value, which is refused below.
      if (const std::size_t eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      }
      if (name == "--model") target = &o.model;
      else if (name == "--port") target = &o.port;
      else if (name == "--baud") target = &o.baud;
      else if (std::string* own = produce.target(name)) {
        target = own;
        // firstGiven records the first produce option seen, for readProduceOptions' message.
        if (produce.firstGiven.empty()) produce.firstGiven = name;
      }
    } else {
      // A short option carries its value joined or in the next argument: "-mPIC16F1827" gives name
      // "-m". Flags are matched only whole, so "-qm" reads as "-q" with a value and ends as an
      // unknown option.
      name = a.substr(0, 2);
      if (a.size() > 2) value = a.substr(2);
      if (name == "-m") target = &o.model;
      else if (name == "-p") target = &o.port;
      else if (name == "-b") target = &o.baud;
    }
    if (target == nullptr) {
      parsed.error = "unknown option '" + a + "'";
      return parsed;
    }
    if (!value) {
      // A value-taking option as the last argument has nothing to take.
      if (i + 1 == arguments.size()) {
        parsed.error = "option '" + name + "' needs a value";
        return parsed;
      }
      // The next argument is taken whatever it looks like, so "-m --port" sets the model to
      // "--port". A repeated option keeps its last value.
      value = arguments[++i];
    }
    if (value->empty()) {
      parsed.error = "option '" + name + "' needs a value";
      return parsed;
    }
    *target = *value;
  }
  // Help and version skip every command check, but an unknown or valueless option has already
  // ended the parse above.
  if (o.help || o.version) return parsed;
  if (words.empty()) {
    parsed.error = "no command given";
    return parsed;
  }
  const CommandName* command = findCommand(words[0]);
  if (command == nullptr) {
    parsed.error = "unknown command '" + words[0] + "'";
    return parsed;
  }
  o.command = command->command;
  // Example: "read" expects two words (the command and FILE), while "erase" expects one and
  // refuses "erase x.hex" as an unexpected argument.
  const std::size_t expected = command->takesFile ? 2 : 1;
  if (words.size() < expected) {
    parsed.error = "'" + words[0] + "' needs a HEX file";
  } else if (words.size() > expected) {
    parsed.error = "unexpected argument '" + words[expected] + "'";
  } else if (command->takesFile) {
    o.file = words[1];
  }
  // The first usage error found is the one reported, so this check and the produce checks run only
  // while none is set.
  if (o.noVerify && o.command != Command::Program && parsed.error.empty())
    parsed.error = "--no-verify belongs to 'program'";
  if (parsed.error.empty()) parsed.error = readProduceOptions(produce, o);
  return parsed;
}

// The text is printed verbatim by --help; the Makefile line starts with a tab, as make requires.
std::string UsageText() {
  return R"(Usage: halvren-cli [options] COMMAND [FILE]

Runs one operation of the Tarvane Halvren programmer and tells by its exit code how it went.

Commands:
  program FILE   Program All with the image in FILE, then verify what it wrote: FLASH to
                 the end of the last page with data, EEPROM to its last byte that is not
                 FFh, user IDs and configuration words (--no-verify skips the verify)
  verify FILE    Verify the whole chip against the image in FILE
  read FILE      Read All and write the chip's image to FILE (Intel HEX, replaced whole)
  erase          Erase All
  blank          Blank Check
  detect         print the chip's device ID, revision and model
  models         list the models of the device database, one a line
  checksum FILE  print the checksum of the image in FILE as Microchip's tools compute it
                 for the model's part ("1A2Bh"); an F or LF name chooses that part
  produce FILE   program and verify chip after chip with the image in FILE: waits for
                 each chip, then for the socket to be empty again; a wrong chip is left
                 unwritten. One line per chip and a summary on standard output; Ctrl+C
                 ends it

Options:
  -m, --model NAME   model as named in the database; case-insensitive; "PIC16F1827"
                     and "PIC16LF1827" also match "PIC16(L)F1827"
  -p, --port PORT    COM1..COM16 through the same map and "COMn Device" settings as
                     the window, or a device path
  -b, --baud RATE    1200 to 56000
  -q, --quiet        no progress, only errors
      --no-verify    program without the Verify that follows
      --help         this text
      --version      the version

Options of produce:
      --count N            stop after N chips
      --serial PLACE:START[:STEP]
                           a serial number in each chip, START for the first, STEP
                           (default 1) more for each next chip that passed. PLACE is
                           flash:ADDR (RETLW 34xxh words from word ADDR, which the image
                           must hold blank or as RETLW placeholders) or eeprom:ADDR
                           (blank bytes from ADDR); least significant byte first
      --serial-bytes N     bytes of the serial number, 1 to 4 (default 4)
      --serial-file FILE   the next serial number is read from FILE (START when it does
                           not exist) and written back after each chip that passed
      --log FILE           append one CSV line per chip to FILE
  Numbers may be decimal, or hexadecimal after &H or 0x.

Model, port and baud rate default to the window's stored settings; halvren-cli
never changes them. program, verify and read also print the image's checksum on
standard error, for the part the device ID check found.

Exit codes:
  0    success
  1    the chip disagrees (Verify mismatch, not blank); the report goes to standard output.
       produce: a chip failed
  2    bad input: usage, unknown model, a HEX file that cannot be read or has a fault,
       a problem with the device file
  3    the programmer or port: cannot open, no answer within the reply timeout, port error
  4    the chip in the socket is not the model's, or the socket is empty: nothing written
  130  interrupted (Ctrl+C), 143 terminated (SIGTERM): the programming voltages were
       switched off first

In a Makefile:
  flash: build/firmware.hex
  	halvren-cli --model PIC16F1827 --port COM5 --quiet program build/firmware.hex
)";
}

}  // namespace halvren::cli
