// SPDX-License-Identifier: GPL-3.0-or-later
// Ports by name: the line that says what device a COM number is, and the permission hint.
#include "platform/port_names.h"

#include <gtest/gtest.h>

#include "platform/port_map.h"
#include "support/fake_port_info_source.h"
#include "support/fake_settings_store.h"

namespace halvren {
namespace {

// The three description texts are joined in order with ", " and empty ones are skipped. The
// parentheses are left out entirely when all three are empty, so a bare device gives just "COMn =
// path".
TEST(PortNameLine, LeavesOutWhatIsNotKnown) {
  struct Case {
    PortDescription description;
    const char* line;
  };
  const Case cases[] = {
      {{"FT232R USB UART", "FTDI", "A50285BI"}, "COM5 = /dev/ttyUSB0 (FT232R USB UART, FTDI, A50285BI)"},
      {{"FT232R USB UART", "", "A50285BI"}, "COM5 = /dev/ttyUSB0 (FT232R USB UART, A50285BI)"},
      {{"", "FTDI", ""}, "COM5 = /dev/ttyUSB0 (FTDI)"},
      {{"", "", "A50285BI"}, "COM5 = /dev/ttyUSB0 (A50285BI)"},
      {{"CP2102 USB to UART Bridge Controller", "Silicon Labs", ""},
       "COM5 = /dev/ttyUSB0 (CP2102 USB to UART Bridge Controller, Silicon Labs)"},
      {{}, "COM5 = /dev/ttyUSB0"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortNameLine(5, "/dev/ttyUSB0", c.description), c.line);
  // PortDeviceText gives the device part alone, without the "COMn = " prefix; with an empty
  // description it is just the path.
  EXPECT_EQ(PortDeviceText("/dev/pts/4", {}), "/dev/pts/4");
}

// Only COM5 has a mapping in the settings, so COM1 and COM13 fall back to /dev/ttyS0 and
// /dev/ttyACM0. Lines are joined with CR LF, and the last line has no line end after it.
TEST(PortNameLines, OneLinePerPortThroughTheUsersMap) {
  test::FakeSettingsStore settings;
  settings.texts[PortMappingSettingName(5)] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  test::FakePortInfoSource source;
  source.ports["/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"] = {"FT232R USB UART", "FTDI",
                                                                                    "A50285BI"};
  EXPECT_EQ(PortNameLines(settings, source, {1, 5, 13}),
            "COM1 = /dev/ttyS0\r\n"
            "COM5 = /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (FT232R USB UART, FTDI, A50285BI)\r\n"
            "COM13 = /dev/ttyACM0");
  // The info source is asked once for each of the three ports, including the ones that have no
  // entry in it.
  EXPECT_EQ(source.asked.size(), 3u);
  // An empty list of port numbers gives an empty text, not a lone line end.
  EXPECT_EQ(PortNameLines(settings, source, {}), "");
}

// The hint repeats the port line as given, then names the dialout group, the usermod command that
// adds the user to it, and the need to log in again before the change applies.
TEST(PortPermissionText, NamesThePortAndTheDialoutGroup) {
  const std::string text = PortPermissionText("COM5 = /dev/ttyUSB0 (FT232R USB UART)");
  EXPECT_TRUE(text.starts_with("No permission to open COM5 = /dev/ttyUSB0 (FT232R USB UART). ")) << text;
  EXPECT_NE(text.find("dialout"), std::string::npos);
  EXPECT_NE(text.find("sudo usermod -aG dialout $USER"), std::string::npos);
  EXPECT_NE(text.find("log out and in again"), std::string::npos);
}

}  // namespace
}  // namespace halvren
