// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer port: the start-up scan over real pseudo-terminals, opening with the
// remembered settings, and the three Options prompts.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/port_settings.h"
#include "platform/number_reader.h"
#include "platform/port_map.h"
#include "support/fake_port_info_source.h"
#include "support/fake_settings_store.h"
#include "support/fake_ui_host.h"

namespace halvren {
namespace {

using test::FakeSettingsStore;
using test::FakeUiHost;

// Records each open with its path and baud. The first failuresFirst opens fail and the rest
// succeed; with failuresFirst 1, the count reaches 1 on the first call, 1 > 1 is false, and only
// that call fails.
class FakePortControl : public ProgrammerPortControl {
 public:
  bool openPort(const std::string& devicePath, std::int32_t baud) override {
    opens.push_back({devicePath, baud});
    return opens.size() > failuresFirst;
  }
  void closePort() override { ++closes; }
  // openDenied lets a test mark a failure as a permission refusal, so it can be told apart from a
  // plain error.
  bool openDenied() const override { return denied; }

  struct Open {
    std::string path;
    std::int32_t baud;
  };
  std::vector<Open> opens;
  std::size_t failuresFirst = 0;
  bool denied = false;
  int closes = 0;
};

// A pseudo-terminal whose device end a COM number can be pointed at.
class Pty {
 public:
  Pty() {
    char name[256] = {};
    // name receives the device-end path, and it stays empty if openpty fails, which lets tests
    // assert on path() before using it.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
  }
  ~Pty() {
    // Both ends stay open for the object's lifetime, so the device path remains openable; a
    // descriptor still at -1 is skipped.
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  const std::string& path() const { return path_; }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
};

// Every COM number points at a device that does not exist, unless mapped later.
void MapAllToNothing(FakeSettingsStore& settings) {
  // COM1 to COM16 each map to a distinct missing path, so a scan finds nothing until a test remaps
  // a number.
  for (int n = 1; n <= 16; ++n) settings.texts[PortMappingSettingName(n)] = "/nonexistent/tty" + std::to_string(n);
}

TEST(ScanPorts, ListsOpenablePortsInOrder) {
  FakeSettingsStore settings;
  MapAllToNothing(settings);
  const PortScan none = ScanPorts(settings);
  // With nothing openable the list is empty, yet LastAvailablePort still reads 2.
  EXPECT_EQ(none.PortList, "");
  EXPECT_EQ(none.LastAvailablePort, 2);

  Pty first, third;
  ASSERT_FALSE(first.path().empty());
  settings.texts[PortMappingSettingName(1)] = first.path();
  settings.texts[PortMappingSettingName(3)] = third.path();
  // ProbePort gives 1 for a number whose device opens and 0 for one mapped to a missing path.
  EXPECT_EQ(ProbePort(settings, 1), 1);
  EXPECT_EQ(ProbePort(settings, 2), 0);
  const PortScan scan = ScanPorts(settings);
  // Entries follow COM number order and are joined by CRLF, with no line break after the last one.
  EXPECT_EQ(scan.PortList, "- Serial port COM1 available\r\n- Serial port COM3 available");
  EXPECT_EQ(scan.LastAvailablePort, 3);
  EXPECT_EQ(scan.Available, (std::vector<std::int32_t>{1, 3}));
  EXPECT_TRUE(scan.Denied.empty());
}

// QSerialPortInfo does not list a pseudo-terminal: its line is the device path alone,
// also when the COM number points at it through a link.
TEST(SystemPortInfoSource, PseudoTerminalIsNamedByItsPathAlone) {
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  const std::filesystem::path link =
      std::filesystem::temp_directory_path() / ("halvren-port-link-" + std::to_string(getpid()));
  std::filesystem::remove(link);
  std::filesystem::create_symlink(pty.path(), link);
  FakeSettingsStore settings;
  settings.texts[PortMappingSettingName(3)] = pty.path();
  settings.texts[PortMappingSettingName(4)] = link.string();
  SystemPortInfoSource system;
  // Both the direct mapping and the symlink are listed by the configured string, not by the link's
  // resolved target.
  EXPECT_EQ(PortNameLines(settings, system, {3, 4}), "COM3 = " + pty.path() + "\r\nCOM4 = " + link.string());
  std::filesystem::remove(link);
}

TEST(ComDevicePath, MappingSettingOrDefault) {
  FakeSettingsStore settings;
  EXPECT_EQ(ComDevicePath(settings, 5), DefaultDevicePath(5));
  // An absent mapping gives DefaultDevicePath and writes nothing into the settings.
  EXPECT_TRUE(settings.texts.empty());  // a missing mapping is not written down
  settings.texts["COM5 Device"] = "/dev/serial/by-id/x";
  EXPECT_EQ(ComDevicePath(settings, 5), "/dev/serial/by-id/x");
}

class PortSettingsTest : public ::testing::Test {
 protected:
  // All numbers are unmapped except COM3 and COM16, and the injected scan lists only COM3, with 3
  // as LastAvailablePort.
  PortSettingsTest() {
    MapAllToNothing(settings);
    settings.texts[PortMappingSettingName(3)] = "/dev/pts/33";
    settings.texts[PortMappingSettingName(16)] = "/dev/pts/16";
    PortScan scan;
    scan.PortList = "- Serial port COM3 available";
    scan.LastAvailablePort = 3;
    ports.setScan(scan);
  }

  FakeSettingsStore settings;
  FakeUiHost host;
  FakePortControl control;
  PortState port;
  // ports is declared last because members are built in declaration order, so the objects it takes
  // by reference already exist.
  SerialPortSettings ports{settings, port, control, host};
};

// With nothing stored, the open uses the scan's last available port, 3, and the baud 56000, and
// writes both back to the settings.
TEST_F(PortSettingsTest, FirstOpeningStoresTheDefaultsAndReportsReady) {
  ports.OpenProgrammerPort();
  EXPECT_EQ(settings.numbers.at("Serial Port Number"), 3);
  EXPECT_EQ(settings.texts.at("Serial Port Baud Rate"), "56000");
  ASSERT_EQ(control.opens.size(), 1u);
  EXPECT_EQ(control.opens[0].path, "/dev/pts/33");
  EXPECT_EQ(control.opens[0].baud, 56000);
  EXPECT_TRUE(port.PortReady);
  EXPECT_EQ(host.status, "Serial port COM3 ready...");
}

TEST_F(PortSettingsTest, FailedOpeningReportsError) {
  control.failuresFirst = 1;
  settings.numbers["Serial Port Number"] = 2;
  ports.OpenProgrammerPort();
  EXPECT_FALSE(port.PortReady);
  EXPECT_EQ(host.status, "Serial port COM2 error!");
  // A failure that is not a permission refusal only changes the status line and shows no message
  // box.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PortSettingsTest, DeniedOpeningSaysWhichDeviceAndHowToGetPermission) {
  test::FakePortInfoSource names;
  names.ports["/dev/pts/33"] = {"FT232R USB UART", "FTDI", "A50285BI"};
  ports.setPortInfoSource(names);
  control.failuresFirst = 1;
  control.denied = true;
  ports.OpenProgrammerPort();
  EXPECT_FALSE(port.PortReady);
  // A refusal names the device path in the status, and one error message adds the COM number, the
  // port info fields and the group hint.
  EXPECT_EQ(host.status, "Serial port COM3 error! No permission to open /dev/pts/33.");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, kMessageError);
  EXPECT_EQ(host.messages[0].text,
            "No permission to open COM3 = /dev/pts/33 (FT232R USB UART, FTDI, A50285BI). " + std::string(kDialoutHint));
}

TEST_F(PortSettingsTest, PortPromptNamesEachPortBelowTheList) {
  test::FakePortInfoSource names;
  names.ports["/dev/pts/33"] = {"FT232R USB UART", "FTDI", "A50285BI"};
  names.ports["/nonexistent/tty5"] = {"CP2102 USB to UART Bridge Controller", "Silicon Labs", "0001"};
  ports.setPortInfoSource(names);
  PortScan scan;
  scan.PortList = "- Serial port COM3 available\r\n- Serial port COM16 available";
  scan.LastAvailablePort = 16;
  scan.Available = {3, 16};
  ports.setScan(scan);
  // The prompt shows the question, a blank line, the scan list, a blank line, then one line per
  // available port as "COMn = path", followed by the port info in parentheses when the info source
  // knows the path; COM16 has none, so it shows its path alone.
  const std::string listed =
      "Please select programmer serial port number [1-16]:\r\n\r\n"
      "The list of COM ports that can be opened:\r\n- Serial port COM3 available\r\n- Serial port COM16 available"
      "\r\n\r\nCOM3 = /dev/pts/33 (FT232R USB UART, FTDI, A50285BI)\r\nCOM16 = /dev/pts/16";
  // The lower-case prefix in "com3" is accepted.
  host.textAnswers = {"com3"};
  ports.changePortNumber();
  ASSERT_EQ(host.prompts.size(), 1u);
  EXPECT_EQ(host.prompts[0].prompt, listed);
  EXPECT_EQ(port.PortNumber, 3);

  // A device this user may not open is named apart, with the way to fix it; the
  // answer is still checked as before.
  scan.Denied = {5};
  ports.setScan(scan);
  host.prompts.clear();
  host.textAnswers = {"17"};
  ports.changePortNumber();
  ASSERT_EQ(host.prompts.size(), 1u);
  EXPECT_EQ(host.prompts[0].prompt,
            listed + "\r\n\r\nNo permission to open:\r\n"
                     "COM5 = /nonexistent/tty5 (CP2102 USB to UART Bridge Controller, Silicon Labs, 0001)\r\n" +
                kDialoutHint);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Wrong entry!");
  EXPECT_EQ(port.PortNumber, 3);
}

// An out-of-range stored port (0, negative, 17, 9999) falls back to the scan's 3, and an
// unreadable, empty or zero baud falls back to 56000; the corrected pair is written back. In {17,
// "0"}, for example, both fall back, while {16, "fast"} keeps port 16.
TEST_F(PortSettingsTest, StoredValuesNoPromptAcceptsReadAsMissing) {
  struct Case {
    std::int32_t storedPort;
    const char* storedBaud;
    std::int32_t port;
    const char* baud;
  };
  const Case cases[] = {
      {9999, "9600", 3, "9600"},    {0, "9600", 3, "9600"},     {-4, "19200", 3, "19200"},
      {16, "fast", 16, "56000"},    {1, "", 1, "56000"},        {17, "0", 3, "56000"},
      {5, "115200", 5, "115200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.storedPort) + " / " + c.storedBaud);
    settings.numbers["Serial Port Number"] = c.storedPort;
    settings.texts["Serial Port Baud Rate"] = c.storedBaud;
    control.opens.clear();
    ports.OpenProgrammerPort();
    EXPECT_EQ(port.PortNumber, c.port);
    EXPECT_EQ(settings.numbers.at("Serial Port Number"), c.port);
    EXPECT_EQ(port.BaudText, c.baud);
    EXPECT_EQ(settings.texts.at("Serial Port Baud Rate"), c.baud);
    ASSERT_EQ(control.opens.size(), 1u);
    // openPort receives ReadNumber of the baud text, so "115200" arrives as 115200.
    EXPECT_EQ(control.opens[0].baud, ReadNumber(c.baud));
    EXPECT_EQ(host.status, "Serial port COM" + std::to_string(c.port) + " ready...");
  }
}

TEST_F(PortSettingsTest, PortNumberPrompt) {
  struct Case {
    std::string answer;
    int expectedPort;  // 0: refused with "Wrong entry!"; -1: cancelled
  };
  const Case cases[] = {
      {"COM16", 16}, {"com3", 3}, {"3", 3}, {"1.5", 2}, {"2.5", 2}, {"16", 16}, {"1", 1},
      {"17", 0}, {"0", 0}, {"   ", 0}, {"16.5", 0}, {"abc", 0}, {"com", 0}, {"-3", 0}, {"", -1},
  };
  for (const Case& c : cases) {
    settings.numbers["Serial Port Number"] = 7;
    port.PortNumber = 7;
    control.opens.clear();
    host.messages.clear();
    host.prompts.clear();
    host.textAnswers = {c.answer};
    ports.changePortNumber();
    ASSERT_EQ(host.prompts.size(), 1u);
    // With no info source and an empty Available list, the prompt ends after the scan list and has
    // no port-name lines.
    EXPECT_EQ(host.prompts[0].prompt,
              "Please select programmer serial port number [1-16]:\r\n\r\n"
              "The list of COM ports that can be opened:\r\n- Serial port COM3 available");
    // The answer box is pre-filled with the current port number.
    EXPECT_EQ(host.prompts[0].defaultText, "7");
    if (c.expectedPort > 0) {
      EXPECT_TRUE(host.messages.empty()) << c.answer;
      EXPECT_EQ(settings.numbers["Serial Port Number"], c.expectedPort) << c.answer;
      EXPECT_EQ(port.PortNumber, c.expectedPort) << c.answer;
      ASSERT_EQ(control.opens.size(), 1u) << c.answer;
      EXPECT_EQ(host.status, "Serial port COM" + std::to_string(c.expectedPort) + " ready...");
    } else {
      EXPECT_EQ(settings.numbers["Serial Port Number"], 7) << c.answer;
      EXPECT_EQ(port.PortNumber, 7) << c.answer;
      EXPECT_TRUE(control.opens.empty()) << c.answer;
      if (c.expectedPort == 0) {
        ASSERT_EQ(host.messages.size(), 1u) << c.answer;
        EXPECT_EQ(host.messages[0].text, "Wrong entry!");
        EXPECT_EQ(host.messages[0].kind, kMessageError);
      } else {
        EXPECT_TRUE(host.messages.empty());
      }
    }
  }
}

// A baud from 1200 to 56000 inclusive is accepted, fractions included. Text following a number, as
// in "9600 baud", is dropped, while "19200.5" is kept as typed. An accepted change closes the port
// once, then reopens it.
TEST_F(PortSettingsTest, BaudRatePrompt) {
  struct Case {
    std::string answer;
    std::string expectedText;  // empty: refused ("Wrong entry!"), or cancelled when the answer is empty
  };
  const Case cases[] = {
      {"1200", "1200"},    {"56000", "56000"},   {"1201", "1201"},  {"55999", "55999"}, {"9600 baud", "9600"},
      {"19200.5", "19200.5"}, {"1199", ""},     {"56001", ""},     {"1199.5", ""},     {"56000.5", ""},
      {"fast", ""},        {"   ", ""},          {"", ""},
  };
  for (const Case& c : cases) {
    settings.texts["Serial Port Baud Rate"] = "9600";
    port.BaudText = "9600";
    control.opens.clear();
    control.closes = 0;
    host.messages.clear();
    host.prompts.clear();
    host.textAnswers = {c.answer};
    ports.changeBaudRate();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].prompt, "Please select programmer baud rate [1200-56000].");
    EXPECT_EQ(host.prompts[0].defaultText, "9600");
    if (!c.expectedText.empty()) {
      EXPECT_EQ(settings.texts["Serial Port Baud Rate"], c.expectedText) << c.answer;
      EXPECT_EQ(port.BaudText, c.expectedText) << c.answer;
      EXPECT_EQ(control.closes, 1) << c.answer;
      ASSERT_EQ(control.opens.size(), 1u) << c.answer;
      EXPECT_TRUE(host.messages.empty()) << c.answer;
    } else {
      EXPECT_EQ(settings.texts["Serial Port Baud Rate"], "9600") << c.answer;
      EXPECT_EQ(control.closes, 0) << c.answer;
      // A refusal shows "Wrong entry!", while an empty answer counts as a cancel and shows
      // nothing.
      EXPECT_EQ(host.messages.size(), c.answer.empty() ? 0u : 1u) << c.answer;
      if (!host.messages.empty()) {
        EXPECT_EQ(host.messages[0].text, "Wrong entry!");
      }
    }
  }
}

// A time from 1 to 30 is accepted. Per the cases, "2.5" becomes 2 and "12ms" becomes 12, while
// 30.5 is refused; an empty answer keeps 5 and shows no message.
TEST(ProgrammingTimePrompt, AcceptsOneToThirty) {
  struct Case {
    std::string answer;
    int expected;  // the programming time afterwards
    bool wrong;
  };
  const Case cases[] = {
      {"30", 30, false}, {"1", 1, false}, {"2.5", 2, false}, {"12ms", 12, false},
      {"31", 5, true}, {"0", 5, true}, {"30.5", 5, true}, {"x", 5, true}, {"", 5, false},
  };
  for (const Case& c : cases) {
    FakeUiHost host;
    ActiveModel model;
    model.programmingTime = 5;
    host.textAnswers = {c.answer};
    ChangeProgrammingTime(host, model);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].prompt, "Enter new programming time in ms [1-30].");
    EXPECT_EQ(host.prompts[0].defaultText, "5");
    EXPECT_EQ(model.programmingTime, c.expected) << c.answer;
    EXPECT_EQ(host.messages.size(), c.wrong ? 1u : 0u) << c.answer;
  }
}

TEST(SerialPortPinout, TabSeparatedTableWithFinalLineBreak) {
  const std::string text = SerialPortPinoutText();
  // Rows are tab-separated and every line ends in CRLF, including the last one.
  EXPECT_TRUE(text.starts_with("Serial Port Pinout:\r\n\r\nPin\tSignal\tDirection\r\n1\tDCD\tInput\r\n"));
  EXPECT_NE(text.find("\r\n5\tGND\t-\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("9\tRI\tInput\r\n\r\nDirections are defined from the viewpoint of the PC.\r\n"));
}

}  // namespace
}  // namespace halvren
