// SPDX-License-Identifier: GPL-3.0-or-later
// The main window made larger, kept between runs of the program, fed a dropped file,
// its recent files, its keys and its progress bar.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/go_to_address.h"
#include "app/recent_files.h"
#include "app/run_progress_display.h"
#include "app/window_fixture.h"
#include "app/window_placement.h"
#include "support/qt/modal_driver.h"

namespace halvren {
namespace {

using test::WindowTest;

class WindowRoom : public WindowTest {
 protected:
  // A HEX file in the test's folder whose first FLASH word is `word`.
  QString hexFile(const QString& name, int word) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const int high = (word >> 8) & 0xFF, low = word & 0xFF;
    const int sum = (0x100 - ((2 + low + high) & 0xFF)) & 0xFF;
    file.write(QStringLiteral(":02000000%1%2%3\r\n:00000001FF\r\n")
                   .arg(low, 2, 16, QLatin1Char('0'))
                   .arg(high, 2, 16, QLatin1Char('0'))
                   .arg(sum, 2, 16, QLatin1Char('0'))
                   .toUpper()
                   .toLatin1());
    return path;
  }

  // Drags `urls` over the window and drops them; whether the window took the drop.
  bool drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    QCoreApplication::processEvents();
    return enter.isAccepted() && dropped.isAccepted();
  }

  QTemporaryDir folder;
};

TEST_F(WindowRoom, GridsTakeTheRoomOfALargerWindow) {
  const QSize first = form.size();
  EXPECT_EQ(form.minimumSize(), first);
  EXPECT_EQ(view.flashGrid->rowCount(), 8);
  EXPECT_EQ(flashRows().size(), 8);
  const QRect button = child("Command3")->geometry();
  const QRect status = child("label_status")->geometry();
  const QRect config = child("label_conf", 1)->geometry();
  state.buffer.flash[17] = 0x1234;
  form.updatedisplay();

  form.resize(first + QSize(400, 300));
  QTest::qWait(50);
  EXPECT_GT(view.flashGrid->rowCount(), 8);
  EXPECT_GT(view.eepromGrid->rowCount(), 8);
  EXPECT_EQ(flashRows().size(), view.flashGrid->rowCount());
  // Wide enough for sixteen words a row: word 17 now stands in the second row.
  EXPECT_EQ(view.flashGrid->columns(), 16);
  EXPECT_EQ(flashRows().at(1).toStdString(), FlashRowText(state.buffer, 1, 16));
  EXPECT_NE(flashRows().at(1).indexOf(QStringLiteral("1234")), -1);
  // The bar scrolls what the taller grid does not show.
  EXPECT_EQ(view.flashScrollBar->maximum(), ScrollMaximum(state.buffer.flashSize, view.flashGrid->rowCount(), 16));
  // The other controls keep their places and sizes; those below the grids move down.
  EXPECT_EQ(child("Command3")->geometry(), button);
  EXPECT_EQ(child("label_status")->size(), status.size());
  EXPECT_EQ(child("label_status")->y(), status.y() + 300);
  EXPECT_EQ(child("label_conf", 1)->size(), config.size());
  EXPECT_EQ(child("label_conf", 1)->x(), config.x());
  EXPECT_GT(child("tabla_eeprom")->y(), child("tabla_flash")->geometry().bottom());

  // Back to the first size: eight rows of eight again, nothing lost.
  form.resize(first);
  QTest::qWait(50);
  EXPECT_EQ(view.flashGrid->rowCount(), 8);
  EXPECT_EQ(view.flashGrid->columns(), 8);
  EXPECT_EQ(flashRows().at(2).toStdString(), FlashRowText(state.buffer, 2));
  EXPECT_EQ(child("label_status")->geometry(), status);
}

TEST_F(WindowRoom, TheKeyboardScrollsTheGridsAndGoesToAnAddress) {
  view.flashScrollBar->setFocus();
  QTest::keyClick(view.flashScrollBar, Qt::Key_PageDown);
  EXPECT_EQ(view.flashScrollBar->value(), view.flashGrid->rowCount());
  QTest::keyClick(view.flashScrollBar, Qt::Key_End);
  EXPECT_EQ(view.flashScrollBar->value(), view.flashScrollBar->maximum());

  const auto goTo = [this](const QString& typed) {
    test::whenModalOpens([typed](QDialog* box) {
      auto* entry = box->findChild<QLineEdit*>(QStringLiteral("txt_input"));
      ASSERT_NE(entry, nullptr);
      entry->setText(typed);
      QTest::keyClick(entry, Qt::Key_Return);
    });
    // The window is the active one again once the last box has gone, as for a user.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);
  };
  goTo(QStringLiteral("0x1A0"));
  EXPECT_EQ(view.flashScrollBar->value(), 0x1A0 / 8);
  EXPECT_TRUE(flashRows().at(0).startsWith(QStringLiteral("0001A0:")));
  goTo(QStringLiteral("5"));
  EXPECT_EQ(view.flashScrollBar->value(), 0);
}

TEST(GoToAddress, TypedAddresses) {
  const struct {
    const char* text;
    bool ok;
    int address;
  } cases[] = {{"1a0", true, 0x1A0}, {" 0x1FFF ", true, 0x1FFF}, {"800h", true, 0x800}, {"0", true, 0},
               {"2000", false, 0},   {"", false, 0},            {"12G", false, 0},    {"0x", false, 0}};
  for (const auto& c : cases) {
    const WordAddress word = ParseWordAddress(c.text, 0x2000);
    EXPECT_EQ(word.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(word.address, c.address) << c.text;
    } else {
      EXPECT_FALSE(word.problem.empty()) << c.text;
    }
  }
  EXPECT_EQ(ParseWordAddress("2000", 0x2000).problem,
            "Word 2000h lies beyond the FLASH memory, whose last word is 1FFFh.");
}

TEST_F(WindowRoom, SizeAndPlaceSurviveARestart) {
  form.resize(form.size() + QSize(120, 90));
  form.move(40, 30);
  QTest::qWait(50);
  const QSize size = form.size();
  form.close();
  MainWindow again(state);
  EXPECT_EQ(again.size(), size);
  EXPECT_EQ(again.pos(), QPoint(40, 30));
  // A kept size below the least the controls need gives way to it.
  settings.texts["Window Placement"] = "10 10 50 40 0";
  MainWindow small(state);
  EXPECT_EQ(small.size(), small.minimumSize());
}

TEST(WindowPlacementScreens, AWindowOffEveryScreenComesBack) {
  const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  // On the first screen, on the second: where it was.
  EXPECT_EQ(PlaceOnScreens(QRect(100, 100, 600, 500), screens), QRect(100, 100, 600, 500));
  EXPECT_EQ(PlaceOnScreens(QRect(2500, 300, 600, 500), screens), QRect(2500, 300, 600, 500));
  // Its screen is gone: centred on the first one.
  const QRect back = PlaceOnScreens(QRect(3500, 200, 600, 500), screens);
  EXPECT_EQ(back.size(), QSize(600, 500));
  EXPECT_EQ(back.center(), QRect(0, 0, 1920, 1080).center());
  // Its title bar above the top of every screen: brought back too.
  EXPECT_NE(PlaceOnScreens(QRect(100, -400, 600, 500), screens).top(), -400);
  // Larger than the screen it comes back to: no larger than that screen.
  EXPECT_EQ(PlaceOnScreens(QRect(5000, 0, 2600, 1400), screens).size(), QSize(1920, 1080));
}

TEST_F(WindowRoom, ADroppedFileOpensAsFileOpenDoes) {
  ASSERT_TRUE(folder.isValid());
  const QString path = hexFile(QStringLiteral("dropped.hex"), 0x0ABC);
  EXPECT_TRUE(drop({QUrl::fromLocalFile(path)}));
  EXPECT_EQ(state.buffer.flash[0], 0x0ABC);
  EXPECT_EQ(child<QLabel>("label_hex")->text(), path);
  EXPECT_TRUE(child<QLabel>("label_status")->text().startsWith(QStringLiteral("Operation completed.")));
  EXPECT_EQ(form.windowTitle(), "dropped.hex - Tarvane Halvren");
  EXPECT_EQ(state.lastPath, folder.path().toStdString() + "/");

  // Two files, a remote one, plain text: ignored, the buffer as it was.
  const QString other = hexFile(QStringLiteral("other.hex"), 0x0111);
  EXPECT_FALSE(drop({QUrl::fromLocalFile(other), QUrl::fromLocalFile(path)}));
  EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.hex"))}));
  EXPECT_EQ(state.buffer.flash[0], 0x0ABC);
  // While a run holds the window, refused as the menu item is.
  form.disable();
  EXPECT_FALSE(drop({QUrl::fromLocalFile(other)}));
  form.enable();
  EXPECT_EQ(state.buffer.flash[0], 0x0ABC);

  // A file that is no HEX file: the message File > Open gives, the buffer erased.
  const QString bad = folder.filePath(QStringLiteral("notes.txt"));
  QFile text(bad);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a hex file\r\n");
  text.close();
  bool told = false;
  test::whenModalOpens([&told](QDialog* box) {
    told = true;
    box->accept();
  });
  EXPECT_TRUE(drop({QUrl::fromLocalFile(bad)}));
  QTest::qWait(100);
  EXPECT_TRUE(told);
  EXPECT_EQ(child<QLabel>("label_status")->text(), "HEX file not loaded!");
  EXPECT_EQ(state.buffer.flash[0], kErasedFlashWord);
  EXPECT_EQ(form.windowTitle(), "Tarvane Halvren");
}

TEST_F(WindowRoom, RecentFilesSurviveARestartAndOpenWithTheirKeys) {
  ASSERT_TRUE(folder.isValid());
  const QString a = hexFile(QStringLiteral("a.hex"), 0x0AAA);
  const QString b = hexFile(QStringLiteral("b.hex"), 0x0BBB);
  ASSERT_TRUE(drop({QUrl::fromLocalFile(a)}));
  ASSERT_TRUE(drop({QUrl::fromLocalFile(b)}));
  ASSERT_TRUE(drop({QUrl::fromLocalFile(a)}));
  EXPECT_EQ(form.recentFiles().files(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));

  form.close();
  MainWindow again(state);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  EXPECT_EQ(again.recentFiles().files(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));
  auto* menu = again.findChild<QMenu*>(QStringLiteral("menurecent"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
  QTest::keyClick(&again, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(state.buffer.flash[0], 0x0BBB);
  EXPECT_EQ(again.windowTitle(), "b.hex - Tarvane Halvren");
  EXPECT_EQ(again.recentFiles().files().front(), b.toStdString());

  // A file that has gone is dropped with a word on the status line.
  ASSERT_TRUE(QFile::remove(a));
  QTest::keyClick(&again, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(again.recentFiles().files(), (std::vector<std::string>{b.toStdString()}));
  EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("label_status"))->text(), "Recent file no longer there: a.hex");
  EXPECT_EQ(state.buffer.flash[0], 0x0BBB);
}

TEST(RecentFilesList, NewestFirstEightAtMostEachOnce) {
  test::FakeSettingsStore settings;
  RecentFiles recent(settings);
  for (int i = 1; i <= 10; ++i) recent.add("/f" + std::to_string(i) + ".hex");
  recent.add("/f5.hex");
  const std::vector<std::string> expected{"/f5.hex", "/f10.hex", "/f9.hex", "/f8.hex",
                                          "/f7.hex", "/f6.hex",  "/f4.hex", "/f3.hex"};
  EXPECT_EQ(recent.files(), expected);
  EXPECT_EQ(RecentFiles(settings).files(), expected);
  // None of them is there: all dropped, and the settings say so too.
  EXPECT_EQ(recent.dropMissing().size(), 8u);
  EXPECT_TRUE(recent.files().empty());
  EXPECT_TRUE(RecentFiles(settings).files().empty());
}

TEST_F(WindowRoom, OperationKeysActOnlyWhileTheWindowIsFree) {
  QSignalSpy reads(&form, &MainWindow::readAllRequested);
  QSignalSpy verifies(&form, &MainWindow::verifyRequested);
  QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(reads.size(), 1);
  EXPECT_EQ(verifies.size(), 1);
  form.disable();
  QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
  form.enable();
  EXPECT_EQ(reads.size(), 1);
  const char* items[] = {"menuopen", "menusave", "menuprogram", "menuread", "menuerase", "menublank", "menuverify",
                         "menugoto"};
  for (const char* name : items)
    EXPECT_FALSE(form.findChild<QAction*>(QString::fromLatin1(name))->shortcut().isEmpty()) << name;
}

TEST_F(WindowRoom, TheBarAndTitleFollowARunAndGoWhenItEnds) {
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("progressbar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  RunProgressReport report;
  report.operation = "Program All";
  report.running = true;
  report.fraction = 0.42;
  report.secondsLeft = 245;
  form.showRunProgress(report);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(form.windowTitle(), "42 % Program All - Tarvane Halvren");
  EXPECT_EQ(bar->text(), "42 % - 4:05 left");
  report.running = false;
  report.completed = true;
  report.elapsedSeconds = 20;
  form.showRunProgress(report);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(form.windowTitle(), "Tarvane Halvren");
}

}  // namespace
}  // namespace halvren
