// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in its real window against the programmer simulator: a HEX file is
// opened through the File menu, programmed with "Program All" and checked with "Verify",
// every byte going through QSerialPort and a pseudo-terminal.
#include <QAction>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "app/application.h"
#include "app/window_fixture.h"
#include "support/qt/modal_driver.h"
#include "e2e/test_images.h"
#include "e2e/window_sim_fixture.h"
#include "part_table.h"

namespace halvren {
namespace {

// The smallest part keeps the run short: every request waits for its answer byte.
constexpr char kModelName[] = "PIC12(L)F1501";

using test::PaintedTexts;
using test::WaitUntilUnlocked;

// A chip image holding words 0123h and 0456h at the start of FLASH.
void WriteTwoWordImage(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(":04000000230156047E\r\n:00000001FF\r\n");
}

class WindowAgainstSimulator : public test::WindowOnSimulator {
 protected:
  // The small model's chip holding the two-word image, on a simulator given `faults`
  // besides, and the application started with that model.
  void startOnTwoWordChip(const std::vector<std::string>& faults) {
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath(QStringLiteral("chip.hex"));
    ASSERT_NO_FATAL_FAILURE(WriteTwoWordImage(image));
    std::vector<std::string> options{"--part", e2e::PartsForModel(kModelName).simPart, "--preload",
                                     image.toStdString()};
    options.insert(options.end(), faults.begin(), faults.end());
    ASSERT_NO_FATAL_FAILURE(startSimulator(options));
    ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
    startApplication();
    ASSERT_EQ(app->state.model.name, kModelName);
  }

  QTemporaryDir folder;
};

TEST_F(WindowAgainstSimulator, OpenProgramAndVerify) {
  const e2e::ModelParts parts = e2e::PartsForModel(kModelName);
  const sim::PartInfo* part = sim::FindPart(parts.simPart);
  ASSERT_NE(part, nullptr);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::string error;
  const std::string hexPath = e2e::AssembleImage(*part, parts.processor, folder.path().toStdString(), "image", error);
  ASSERT_FALSE(hexPath.empty()) << error;

  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", parts.simPart}));
  // Program All alone, with the progress of its own words; Verify follows as a command of its own.
  settings.numbers["Verify after Programming"] = 0;
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  Application& app = startApplication();
  ASSERT_EQ(status(), "Serial port COM16 ready...");

  ASSERT_EQ(app.state.model.name, kModelName);
  const QString hexFile = QString::fromStdString(hexPath);
  test::whenModalOpens([&](QDialog* modal) {
    EXPECT_EQ(modal->windowTitle(), "Select HEX File To Open");
    test::typeIntoFileDialog(modal, hexFile);
  });
  app.form.findChild<QAction*>(QStringLiteral("menuopen"))->trigger();
  ASSERT_TRUE(status().startsWith("Operation completed. Total ")) << status().toStdString();
  EXPECT_EQ(app.form.findChild<QLabel*>(QStringLiteral("label_hex"))->text(), hexFile);

  PaintedTexts painted(app.form.findChild<QLabel*>(QStringLiteral("label_status")));
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  EXPECT_TRUE(app.form.locked());
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  const qint64 runMs = clock.elapsed();
  EXPECT_TRUE(status().startsWith("Chip programmed. ")) << status().toStdString();
  EXPECT_TRUE(status().endsWith(" seconds elapsed...")) << status().toStdString();
  // The run kept the window alive: the status line was painted with the progress of
  // the words, in order, at most once a frame, and with the result at the end.
  std::vector<int> progress;
  QString words;
  for (const QString& text : painted.texts) {
    if (!text.startsWith("F:")) continue;
    words = text.section('/', 1);
    const int k = text.section(':', 1).section('/', 0, 0).toInt();
    if (progress.empty() || progress.back() != k) progress.push_back(k);
  }
  ASSERT_FALSE(progress.empty()) << painted.texts.size() << " paints";
  ASSERT_GE(words.toInt(), 2);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GE(progress.front(), 1);
  EXPECT_LE(progress.back(), words.toInt());
  EXPECT_LE(static_cast<qint64>(progress.size()), runMs / 16 + 3) << "in " << runMs << " ms";
  // The result is painted once the event loop turns after the run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return painted.texts.back() == status(); }, 5000)) << painted.texts.back().toStdString();

  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command5")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip verified. ")) << status().toStdString();
}

TEST_F(WindowAgainstSimulator, AbandonedReadAllShowsWhatItRead) {
  // The programmer falls silent in the middle of the read.
  ASSERT_NO_FATAL_FAILURE(startOnTwoWordChip({"--stop-after", "40"}));
  Application& app = *WindowOnSimulator::app;

  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 20000)) << status().toStdString();
  // Longer than the status line: shortened there, whole in its tooltip.
  EXPECT_EQ(app.form.findChild<QLabel*>(QStringLiteral("label_status"))->toolTip(),
            "The programmer on serial port COM16 did not answer. Read All aborted.");
  ASSERT_EQ(app.state.buffer.flash[0], 0x0123);
  ASSERT_EQ(app.state.buffer.flash[1], 0x0456);
  // The grid shows the buffer, not what it showed before the read.
  const BufferView& view = app.form.view();
  EXPECT_EQ(view.flashGrid->rows().at(0).toStdString(), FlashRowText(app.state.buffer, 0));
}

// A click on Test Vpp in the middle of a run is handled while the run goes on: the
// status line says it was ignored, the run ends as it would have, the voltages stay off.
TEST_F(WindowAgainstSimulator, TestVppClickedDuringReadAllIsIgnoredAndTheReadCompletes) {
  ASSERT_NO_FATAL_FAILURE(startOnTwoWordChip({}));
  Application& app = *WindowOnSimulator::app;
  auto* statusLine = app.form.findChild<QLabel*>(QStringLiteral("label_status"));
  auto* vppSwitch = app.form.findChild<QLabel*>(QStringLiteral("label_vpp"));
  PaintedTexts painted(statusLine);

  // The click arrives as the window system delivers it, through the event queue, once
  // the read has shown its progress.
  bool clicked = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, &clicker, [&] {
    if (clicked || !statusLine->text().startsWith("F:")) return;
    clicked = true;
    const QPoint centre = vppSwitch->rect().center();
    QCoreApplication::postEvent(vppSwitch, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                           vppSwitch->mapToGlobal(centre), Qt::LeftButton,
                                                           Qt::NoButton, Qt::NoModifier));
  });
  clicker.start(1);
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 60000)) << statusLine->text().toStdString();
  clicker.stop();
  ASSERT_TRUE(clicked) << "the read never showed its progress";

  const QString ignored = QStringLiteral("Test Vpp ignored: Read All is under way.");
  const auto ignoredAt = std::find(painted.texts.begin(), painted.texts.end(), ignored);
  ASSERT_NE(ignoredAt, painted.texts.end());
  // Painted while the read still ran, and the read went on after it.
  EXPECT_NE(std::find_if(ignoredAt, painted.texts.end(), [](const QString& t) { return t.startsWith("F:"); }),
            painted.texts.end());
  EXPECT_TRUE(statusLine->text().startsWith("Chip read. ")) << statusLine->text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return painted.texts.back() == statusLine->text(); }, 5000))
      << painted.texts.back().toStdString();
  EXPECT_EQ(std::count(painted.texts.begin(), painted.texts.end(), QStringLiteral("Vpp and Vdd voltages turned ON!")), 0);
  EXPECT_EQ(app.state.buffer.flash[0], 0x0123);
  EXPECT_EQ(app.state.buffer.flash[1], 0x0456);
}

TEST_F(WindowAgainstSimulator, BeginWithoutAVoltageSequenceNamesTheModelsFault) {
  const e2e::ModelParts parts = e2e::PartsForModel(kModelName);
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", parts.simPart}));
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  devices.models[static_cast<std::size_t>(modelNumber(kModelName) - 1)].voltageSeqText = "vdd";  // a hand-edited device file
  Application& app = startApplication();
  ASSERT_EQ(app.state.model.name, kModelName);

  QString shown;
  test::whenModalOpens([&](QDialog* box) {
    shown = box->findChild<QLabel*>(QStringLiteral("lab_title"))->text() +
            box->findChild<QTextEdit*>(QStringLiteral("txt_title"))->toPlainText();
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 10000));
  EXPECT_TRUE(shown.contains(QStringLiteral("The model %1 has no valid voltage sequence").arg(kModelName)))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("Program All aborted; the programmer voltages were not switched on.")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("switched off")) << shown.toStdString();
  EXPECT_EQ(app.form.findChild<QLabel*>(QStringLiteral("label_status"))->text(),
            "Program All aborted: error in the algorithm.");
}

TEST_F(WindowAgainstSimulator, DetectSelectsTheModelOfTheChipInTheSocket) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", "PIC16LF1827"}));
  const int expected = modelNumber("PIC16(L)F1827");
  ASSERT_GT(expected, 1);
  settings.texts["Microcontroller Model"] = "1";
  Application& app = startApplication();
  const auto label = [this](const char* name) { return WindowOnSimulator::label(name)->text(); };
  ASSERT_EQ(label("label_status"), "Serial port COM16 ready...");
  ASSERT_NE(label("label_ime"), "PIC16(L)F1827");

  QString shown;
  test::whenModalOpens([&](QDialog* box) {
    EXPECT_EQ(box->objectName(), "Form08");
    shown = label("label_ime");
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  app.form.findChild<QAction*>(QStringLiteral("menudetect"))->trigger();
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 20000)) << label("label_status").toStdString();
  // The model was selected before the message box told the user so.
  EXPECT_EQ(shown, "PIC16(L)F1827");
  EXPECT_EQ(label("label_ime"), "PIC16(L)F1827");
  // The blank image's checksum for the part found: the LF part's CONFIG2 mask is 3703h.
  EXPECT_EQ(label("label_info"), "FLASH: 4096,  EEPROM: 256,  Checksum: 6702h");
  EXPECT_EQ(label("label_status"), "Detected PIC16LF1827, revision 5: PIC16(L)F1827 selected.");
  EXPECT_EQ(settings.texts["Microcontroller Model"], std::to_string(expected));
  EXPECT_EQ(app.state.model.index, expected);
  EXPECT_EQ(app.state.buffer.flashSize, 4096);
  // The LF part was found: the configuration words are described from its own header.
  EXPECT_EQ(app.state.chipPart, ChipPart::LF);

  // The check before an operation tells the part as well.
  app.state.chipPart = ChipPart::F;
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 20000)) << label("label_status").toStdString();
  EXPECT_EQ(app.state.chipPart, ChipPart::LF);
}

TEST_F(WindowAgainstSimulator, DetectSelectsAThreeWordModelAndTheWindowShowsItsThirdWord) {
  ASSERT_TRUE(folder.isValid());
  // The chip holds 2C5Ah at 8009h (byte address 10012h), the rest erased.
  const QString image = folder.filePath(QStringLiteral("config3.hex"));
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(":020000040001F9\r\n:020012005A2C66\r\n:00000001FF\r\n");
  file.close();
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", "PIC16LF1613", "--preload", image.toStdString()}));
  const int expected = modelNumber("PIC16(L)F1613");
  ASSERT_GT(expected, 1);
  settings.texts["Microcontroller Model"] = "1";
  Application& app = startApplication();
  ASSERT_EQ(app.state.buffer.configWords, 2);
  const BufferView& view = app.form.view();
  EXPECT_FALSE(view.configLabels[2]->isVisible());
  EXPECT_FALSE(view.configCaptions[2]->isVisible());

  test::whenModalOpens([](QDialog* box) {
    EXPECT_EQ(box->objectName(), "Form08");
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  app.form.findChild<QAction*>(QStringLiteral("menudetect"))->trigger();
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 20000)) << status().toStdString();
  EXPECT_EQ(label("label_ime")->text(), "PIC16(L)F1613");
  EXPECT_EQ(app.state.model.index, expected);
  EXPECT_EQ(status(), "Detected PIC16LF1613: PIC16(L)F1613 selected.");
  // The third word stands in the window with its caption, erased until the chip is read.
  ASSERT_TRUE(view.configLabels[2]->isVisible());
  EXPECT_TRUE(view.configCaptions[2]->isVisible());
  EXPECT_EQ(view.configCaptions[2]->text(), "Config. Word (8009h)");
  EXPECT_EQ(view.configLabels[2]->text(), "3FFF");

  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 20000)) << status().toStdString();
  EXPECT_EQ(app.state.buffer.config[3], 0x2C5A) << status().toStdString();
  EXPECT_EQ(view.configLabels[2]->text(), "2C5A");
}

}  // namespace
}  // namespace halvren

namespace halvren {
namespace {

// Clicks another operation's button the moment the buttons come back on, which is while
// the run that just ended still services the window from inside its last step.
class ClickWhenUnlocked : public QObject {
 public:
  ClickWhenUnlocked(QPushButton* watched, QPushButton* toClick) : watched_(watched), toClick_(toClick) {
    watched->installEventFilter(this);
  }
  bool clicked = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!clicked && object == watched_ && event->type() == QEvent::EnabledChange && watched_->isEnabled()) {
      clicked = true;
      QTest::mouseClick(toClick_, Qt::LeftButton);
    }
    return false;
  }

 private:
  QPushButton* watched_;
  QPushButton* toClick_;
};

TEST_F(WindowAgainstSimulator, AClickAsTheWindowUnlocksStartsItsOperationAfterTheRun) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", "PIC12F1501"}));
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  Application& app = startApplication();
  ASSERT_EQ(status(), "Serial port COM16 ready...");
  auto* erase = app.form.findChild<QPushButton*>(QStringLiteral("Command3"));
  auto* blank = app.form.findChild<QPushButton*>(QStringLiteral("Command4"));
  auto* verify = app.form.findChild<QPushButton*>(QStringLiteral("Command5"));  // the last to come on
  std::vector<std::string> texts;
  QObject::connect(&app.form, &MainWindow::blankCheckRequested, [&] { texts.push_back(status().toStdString()); });
  ClickWhenUnlocked clicker(verify, blank);

  QTest::mouseClick(erase, Qt::LeftButton);
  // The window is serviced while it unlocks at Erase All's end, and a wait may see it
  // unlocked there, just before the Blank Check the click asked for locks it again.
  bool unlocked = WaitUntilUnlocked(app.form, 60000);
  if (!unlocked) unlocked = WaitUntilUnlocked(app.form, 60000);
  ASSERT_TRUE(unlocked) << status().toStdString();
  ASSERT_TRUE(clicker.clicked);
  // The click came before Erase All had put its result on the line; Blank Check ran after it.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FALSE(QString::fromStdString(texts[0]).startsWith("Chip erased")) << texts[0];
  EXPECT_EQ(app.engine->result().operation, Operation::Blank);
  EXPECT_EQ(app.engine->outcome(), RunOutcome::Completed);
  EXPECT_TRUE(status().startsWith("Chip is blank. ")) << status().toStdString();
}

}  // namespace
}  // namespace halvren
