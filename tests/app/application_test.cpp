// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the program runs it, on a private store with no serial port to be had,
// and the operation buttons against that closed port.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/window_fixture.h"
#include "platform/port_map.h"
#include "support/fake_port_info_source.h"
#include "support/fake_settings_store.h"
#include "support/qt/modal_driver.h"

namespace halvren {
namespace {

using test::FakeSettingsStore;
using test::SmallModel;

// Each test builds a real Application on a fake store, with two device models and /opt/halvren/ as
// the install folder.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    // Every port number from 1 to 16 maps to a path that does not exist, so no serial port opens
    // unless a test maps one to a real device.
    for (int n = 1; n <= 16; ++n) settings.texts[PortMappingSettingName(n)] = "/nonexistent/tty" + std::to_string(n);
  }

  DeviceTable Devices() {
    DeviceTable table;
    // Model 1 is the first entry and model 2 the second; the tests show the second argument
    // becoming the buffer's flash size, 2048 and 4096.
    table.models = {SmallModel("PIC12F1822", "2048", "256"), SmallModel("PIC16F1827", "4096", "256")};
    return table;
  }

  template <typename T = QWidget>
  T* child(Application& app, const char* name) {
    // findChild searches all descendants and returns null when no object has that name, so callers
    // that dereference the result expect the control to exist.
    return app.form.findChild<T*>(QString::fromLatin1(name));
  }

  // The store outlives every Application in a test, so a second Application reads what the first
  // one stored.
  FakeSettingsStore settings;
};

TEST_F(ApplicationTest, FirstRunStoresTheDefaultsAndReportsThePort) {
  // The store holds only the port mappings, so every other setting is missing and start() writes
  // its default.
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  EXPECT_TRUE(app.form.isVisible());
  EXPECT_EQ(settings.texts.at("Last Path"), "/opt/halvren/");
  EXPECT_EQ(app.state.lastPath, "/opt/halvren/");
  EXPECT_EQ(settings.texts.at("Microcontroller Model"), "1");
  EXPECT_EQ(settings.numbers.at("Serial Port Number"), 2);
  EXPECT_EQ(settings.texts.at("Serial Port Baud Rate"), "56000");
  EXPECT_EQ(settings.texts.at("Color Theme"), "Original Lite");
  EXPECT_EQ(child<QLabel>(app, "label_ime")->text(), "PIC12F1822");
  EXPECT_EQ(app.state.buffer.flash.size(), 2048u);
  EXPECT_FALSE(app.state.port.PortReady);
  // Port 2 is the default and /nonexistent/tty2 cannot be opened, hence the error naming COM2.
  EXPECT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port COM2 error!");
  EXPECT_FALSE(app.form.locked());
}

TEST_F(ApplicationTest, VerifyAfterProgrammingIsOnByDefaultAndRemembered) {
  {
    // The block ends this Application before the next one is built, so the second start sees only
    // what reached the store.
    Application app(settings, Devices(), "/opt/halvren/");
    app.start();
    auto* item = app.form.findChild<QAction*>(QStringLiteral("menuverifyafter"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Verify after Programming");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(settings.numbers.at("Verify after Programming"), 1);
    EXPECT_TRUE(app.engine->verifyAfterProgramming());
    // Triggering the checkable action flips it and writes the new value to the store at once, as
    // the next two checks show.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(settings.numbers.at("Verify after Programming"), 0);
    EXPECT_FALSE(app.engine->verifyAfterProgramming());
  }
  Application again(settings, Devices(), "/opt/halvren/");
  again.start();
  EXPECT_FALSE(again.form.findChild<QAction*>(QStringLiteral("menuverifyafter"))->isChecked());
  EXPECT_FALSE(again.engine->verifyAfterProgramming());
}

TEST_F(ApplicationTest, ProgramOnFileChangeIsOffByDefaultAndRemembered) {
  {
    Application app(settings, Devices(), "/opt/halvren/");
    app.start();
    auto* item = child<QAction>(app, "menuprogramonchange");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Program on File Change");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(settings.numbers.at("Program on File Change"), 0);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(settings.numbers.at("Program on File Change"), 1);
  }
  Application again(settings, Devices(), "/opt/halvren/");
  again.start();
  EXPECT_TRUE(child<QAction>(again, "menuprogramonchange")->isChecked());
}

// Opens or saves through the File menu, typing `path` into the file dialog; with
// `answer`, the message box that follows is answered by that button.
void UseFileDialog(Application& app, const char* item, const QString& path, const char* answer = nullptr) {
  // The handler is registered before the action is triggered, since the modal dialog blocks the
  // trigger call until it closes; the message box's handler is registered from inside, once the
  // file dialog has been answered.
  test::whenModalOpens([path, answer](QDialog* modal) {
    test::typeIntoFileDialog(modal, path);
    if (answer == nullptr) return;
    test::whenModalOpens([answer](QDialog* box) {
      // The button is found by its object name, such as Command1.
      QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(answer)), Qt::LeftButton);
    });
  });
  app.form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
}

TEST_F(ApplicationTest, TheWatchFollowsTheFileTheLoadedFileLineNames) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString loaded = folder.filePath(QStringLiteral("loaded.hex"));
  const QString saved = folder.filePath(QStringLiteral("saved.hex"));
  const QString faulty = folder.filePath(QStringLiteral("faulty.hex"));
  for (const QString& path : {loaded, faulty}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // loaded gets a lone Intel HEX end-of-file record; faulty gets a record too short to parse, so
    // loading it fails.
    file.write(path == faulty ? ":0000\r\n" : ":00000001FF\r\n");
  }
  // The watch is on from start-up, so each file that is loaded or saved is watched at once.
  settings.numbers["Program on File Change"] = 1;
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  // Nothing is loaded yet, so nothing is watched.
  EXPECT_EQ(app.fileWatch.watchedFile(), "");

  UseFileDialog(app, "menuopen", loaded);
  EXPECT_EQ(app.fileWatch.watchedFile(), loaded);
  UseFileDialog(app, "menusave", saved);
  EXPECT_EQ(app.fileWatch.watchedFile(), saved);
  // Clearing unloads the file and ends the watch.
  child<QAction>(app, "menuclear")->trigger();
  EXPECT_EQ(app.fileWatch.watchedFile(), "");

  UseFileDialog(app, "menuopen", loaded);
  ASSERT_EQ(app.fileWatch.watchedFile(), loaded);
  // A file that does not load leaves no file loaded, and none watched.
  UseFileDialog(app, "menuopen", faulty, "Command1");
  EXPECT_EQ(child<QLabel>(app, "label_status")->text(), "HEX file not loaded!");
  EXPECT_EQ(app.fileWatch.watchedFile(), "");

  // Switched off, nothing is watched; on again, the loaded file is.
  UseFileDialog(app, "menuopen", loaded);
  // The first trigger switches Program on File Change off, the second switches it back on.
  child<QAction>(app, "menuprogramonchange")->trigger();
  EXPECT_EQ(app.fileWatch.watchedFile(), "");
  child<QAction>(app, "menuprogramonchange")->trigger();
  EXPECT_EQ(app.fileWatch.watchedFile(), loaded);
}

TEST_F(ApplicationTest, RemembersModelAndFolder) {
  settings.texts["Microcontroller Model"] = "2";
  settings.texts["Last Path"] = "/home/me/hex/";
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  // The stored model number 2 selects PIC16F1827, whose flash size of 4096 the buffer takes.
  EXPECT_EQ(app.state.model.index, 2);
  EXPECT_EQ(app.state.lastPath, "/home/me/hex/");
  EXPECT_EQ(app.state.buffer.flashSize, 4096);
  EXPECT_EQ(app.form.view().flashScrollBar->maximum(), 504);
  EXPECT_EQ(settings.writes, 0);
}

TEST_F(ApplicationTest, ClosedPortRefusesEveryOperation) {
  // With port 5 mapped to a nonexistent path, start-up reports COM5 failing and the port stays
  // closed.
  settings.numbers["Serial Port Number"] = 5;
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  ASSERT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port COM5 error!");
  // Marks one flash word, so the end of the test can tell whether any button cleared the buffer.
  app.state.buffer.flash[3] = 0x0123;
  for (int i = 1; i <= 5; ++i) {
    child<QLabel>(app, "label_status")->clear();
    // Builds the names Command1 to Command5 and clicks each one as a plain QWidget.
    QTest::mouseClick(child(app, QStringLiteral("Command%1").arg(i).toLatin1().constData()), Qt::LeftButton);
    // The buttons name the port as 5 without COM, unlike the start-up message.
    EXPECT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port 5 error!") << "Command" << i;
    EXPECT_FALSE(app.form.locked()) << "Command" << i;
    EXPECT_FALSE(app.engine->running());
  }
  EXPECT_EQ(app.state.buffer.flash[3], 0x0123);  // Read All did not erase it
}

TEST_F(ApplicationTest, TestVppOnAClosedPortSaysSoAndLocksNothing) {
  settings.numbers["Serial Port Number"] = 5;
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  // label_vpp is clicked like a button; on a closed port it only sets the status text.
  QTest::mouseClick(child(app, "label_vpp"), Qt::LeftButton);
  EXPECT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port COM5 is not open!");
  EXPECT_FALSE(app.form.locked());
  EXPECT_FALSE(app.engine->state().vppTestOn);
  // The operations still say what they always said.
  QTest::mouseClick(child(app, "Command1"), Qt::LeftButton);
  EXPECT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port 5 error!");
}

// The port prompt as the user opens it from the Options menu: the ports that opened at
// start-up, each with the device behind it.
TEST_F(ApplicationTest, PortPromptNamesTheDeviceBehindEachPort) {
  // A pseudo-terminal gives the program a serial port that opens; grantpt and unlockpt must
  // succeed before its slave side, named by ptsname, can be used.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string pty = ptsname(master);
  // Port 3 is the only mapping that opens, and start-up reports it ready.
  settings.texts[PortMappingSettingName(3)] = pty;
  Application app(settings, Devices(), "/opt/halvren/");
  app.start();
  ASSERT_EQ(child<QLabel>(app, "label_status")->text(), "Serial port COM3 ready...");
  auto* item = app.form.findChild<QAction*>(QStringLiteral("menuport"));
  ASSERT_NE(item, nullptr);
  // Each call answers the next modal dialog by reading its lab_title caption and clicking
  // Command2, then returns the caption with CRLF line ends turned into LF so it compares with
  // plain strings.
  const auto promptShown = [&] {
    QString prompt;
    test::whenModalOpens([&prompt](QDialog* box) {
      prompt = box->findChild<QLabel*>("lab_title")->text();
      QTest::mouseClick(box->findChild<QWidget*>("Command2"), Qt::LeftButton);
    });
    item->trigger();
    return prompt.replace("\r\n", "\n").toStdString();
  };

  // QSerialPortInfo knows nothing of a pseudo-terminal: the line is the path alone.
  const std::string listed = "The list of COM ports that can be opened:\n- Serial port COM3 available\n\nCOM3 = " + pty;
  std::string prompt = promptShown();
  EXPECT_TRUE(prompt.ends_with(listed)) << prompt;

  // The fake source gives three strings for the pseudo-terminal's path, which the prompt appends
  // in that order, in parentheses.
  test::FakePortInfoSource names;
  names.ports[pty] = {"FT232R USB UART", "FTDI", "A50285BI"};
  // The new source is used by the next prompt without restarting the application.
  app.portSettings.setPortInfoSource(names);
  prompt = promptShown();
  EXPECT_TRUE(prompt.starts_with("Please select programmer serial port number [1-16]:")) << prompt;
  EXPECT_TRUE(prompt.ends_with(listed + " (FT232R USB UART, FTDI, A50285BI)")) << prompt;
  // After two prompts closed with Command2, the stored port number is still 3.
  EXPECT_EQ(settings.numbers.at("Serial Port Number"), 3);
  // The port is closed before the master side behind it is closed.
  app.port.close();
  ::close(master);
}

}  // namespace
}  // namespace halvren
