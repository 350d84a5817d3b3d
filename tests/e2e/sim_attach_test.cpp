// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-sim --attach: the per-user "COMn Device" setting points at the simulator while
// it runs and is put back afterwards.
#include <unistd.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/sim_process.h"

namespace halvren {
namespace {

// The store's INI file under a private XDG_CONFIG_HOME.
QString StoreFile(const QTemporaryDir& home) { return home.path() + "/Tarvane Halvren.conf"; }

// A fresh QSettings reads the INI file as it stands at that moment, and a missing key gives an
// empty string.
QString ReadMapping(const QTemporaryDir& home, const char* name) {
  QSettings file(StoreFile(home), QSettings::IniFormat);
  return file.value(name).toString();
}

// XDG_CONFIG_HOME in the simulator's environment sends its store to the private folder. The
// mapping must name the pseudo-terminal while the simulator runs and must be gone once stop()
// returns 0.
TEST(SimAttach, PointsTheComNumberAtThePseudoTerminalAndRemovesItAfterwards) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const std::string environment = "XDG_CONFIG_HOME=" + home.path().toStdString();
  test::SimProcess sim({"--attach", "7"}, {environment});
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(ReadMapping(home, "COM7 Device").toStdString(), sim.devicePath());
  EXPECT_EQ(sim.stop(), 0);
  QSettings file(StoreFile(home), QSettings::IniFormat);
  EXPECT_FALSE(file.contains("COM7 Device"));
}

// After the run, the user's own COM5 mapping is back and the unrelated Last Path key is untouched.
TEST(SimAttach, PutsBackAMappingTheUserHad) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  {
    // This QSettings is destroyed at the end of the block, which writes both keys to the file
    // before the simulator starts.
    QSettings file(StoreFile(home), QSettings::IniFormat);
    file.setValue("COM5 Device", "/dev/serial/by-id/usb-FTDI_adapter-if00-port0");
    file.setValue("Last Path", "/home/me/hex/");
  }
  test::SimProcess sim({"--attach", "5"}, {"XDG_CONFIG_HOME=" + home.path().toStdString()});
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(ReadMapping(home, "COM5 Device").toStdString(), sim.devicePath());
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_EQ(ReadMapping(home, "COM5 Device"), "/dev/serial/by-id/usb-FTDI_adapter-if00-port0");
  EXPECT_EQ(ReadMapping(home, "Last Path"), "/home/me/hex/");
}

}  // namespace
}  // namespace halvren
