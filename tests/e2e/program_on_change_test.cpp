// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > "Program on File Change" in the real window against the programmer simulator:
// the loaded HEX file is replaced on disk, and the chip follows it.
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "chip.h"
#include "chip_hex.h"
#include "e2e/test_images.h"
#include "e2e/window_sim_fixture.h"
#include "part_table.h"
#include "support/qt/modal_driver.h"

namespace halvren {
namespace {

constexpr char kModelName[] = "PIC12(L)F1501";

using test::PaintedTexts;
using test::WaitUntilUnlocked;

// Intel HEX text holding `words` from program memory word 0.
QByteArray ImageText(const std::vector<int>& words) {
  std::string text;
  char record[64];
  int sum = static_cast<int>(2 * words.size());
  std::snprintf(record, sizeof record, ":%02X000000", static_cast<unsigned>(2 * words.size()));
  text += record;
  for (const int word : words) {
    std::snprintf(record, sizeof record, "%02X%02X", word & 0xFF, word >> 8);
    text += record;
    sum += (word & 0xFF) + (word >> 8);
  }
  std::snprintf(record, sizeof record, "%02X\r\n", (256 - sum % 256) % 256);
  text += record;
  text += ":00000001FF\r\n";
  return QByteArray::fromStdString(text);
}

class ProgramOnFileChange : public test::WindowOnSimulator {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowOnSimulator::SetUp());
    ASSERT_TRUE(folder.isValid());
    part = sim::FindPart(e2e::PartsForModel(kModelName).simPart);
    ASSERT_NE(part, nullptr);
    settings.numbers["Program on File Change"] = 1;
  }

  // Starts the simulator (dumping the chip at its end) and the application on it, with
  // `words` in the HEX file opened through the File menu.
  void startWithFile(const std::vector<int>& words, const std::vector<std::string>& simOptions = {}) {
    std::vector<std::string> options = {"--part", part->name, "--dump", dumpPath()};
    options.insert(options.end(), simOptions.begin(), simOptions.end());
    ASSERT_NO_FATAL_FAILURE(startSimulator(options));
    ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
    startApplication();
    ASSERT_EQ(status(), "Serial port COM16 ready...");
    QObject::connect(&app->form, &MainWindow::programAllRequested, [this] { ++runs; });
    painted = std::make_unique<PaintedTexts>(label("label_status"));

    ASSERT_NO_FATAL_FAILURE(replaceInPlace(words));
    test::whenModalOpens([this](QDialog* modal) { test::typeIntoFileDialog(modal, hexFile()); });
    app->form.findChild<QAction*>(QStringLiteral("menuopen"))->trigger();
    ASSERT_EQ(label("label_hex")->text(), hexFile());
    ASSERT_EQ(app->fileWatch.watchedFile(), hexFile());
  }

  QString hexFile() const { return folder.filePath(QStringLiteral("blink.hex")); }
  std::string dumpPath() const { return folder.filePath(QStringLiteral("chip.hex")).toStdString(); }

  // A compiler writing its output in place.
  void replaceInPlace(const std::vector<int>& words) { writeFile(hexFile(), ImageText(words)); }
  // An editor saving a copy and renaming it over the file.
  void replaceByRename(const QByteArray& text) {
    const QString copy = folder.filePath(QStringLiteral("blink.hex.new"));
    writeFile(copy, text);
    ASSERT_EQ(std::rename(copy.toLocal8Bit().constData(), hexFile().toLocal8Bit().constData()), 0);
  }
  static void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
  }

  // Runs the event loop as the application's own does until `done`, at most `timeoutMs`.
  static bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
  }
  static void spin(int ms) {
    runUntil([] { return false; }, ms);
  }
  // Waits until `count` runs have started and the last one has ended.
  bool waitForRuns(int count) {
    return runUntil([&] { return runs >= count && !app->form.locked(); }, 120000);
  }

  // The chip as the simulator leaves it.
  std::vector<int> chipWords(std::size_t count) {
    EXPECT_EQ(sim->stop(), 0);
    sim::Chip chip(*part);
    const sim::HexResult loaded = sim::LoadHexFile(dumpPath(), chip);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    std::vector<int> words;
    for (std::size_t k = 0; k < count; ++k) words.push_back(chip.flashWord(static_cast<int>(k)));
    return words;
  }

  // How many times the status line was painted with the text that names the trigger.
  int triggerTexts() const {
    int n = 0;
    for (const QString& text : painted->texts) n += text == "File changed: blink.hex - programming..." ? 1 : 0;
    return n;
  }

  QTemporaryDir folder;
  const sim::PartInfo* part = nullptr;
  int runs = 0;
  std::unique_ptr<PaintedTexts> painted;
};

const std::vector<int> kFirst = {0x3001, 0x3002, 0x3003, 0x3004};
const std::vector<int> kSecond = {0x3011, 0x3012, 0x3013, 0x3014};
const std::vector<int> kThird = {0x3021, 0x3022, 0x3023, 0x3024};
const std::vector<int> kFourth = {0x3031, 0x3032, 0x3033, 0x3034};

TEST_F(ProgramOnFileChange, EachSettledReplacementProgramsOnceAndTheChipHoldsTheLast) {
  ASSERT_NO_FATAL_FAILURE(startWithFile(kFirst));
  // Loading the file programs nothing: only a change does.
  spin(1000);
  EXPECT_EQ(runs, 0);

  // Two saves in quick succession settle as one change.
  ASSERT_NO_FATAL_FAILURE(replaceByRename(ImageText(kSecond)));
  spin(50);
  ASSERT_NO_FATAL_FAILURE(replaceByRename(ImageText(kThird)));
  ASSERT_TRUE(waitForRuns(1)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed")) << status().toStdString();
  EXPECT_EQ(app->state.buffer.flash[0], 0x3021);
  EXPECT_EQ(label("label_hex")->text(), hexFile());
  EXPECT_EQ(triggerTexts(), 1);

  // A second change, written in place, programs again.
  ASSERT_NO_FATAL_FAILURE(replaceInPlace(kFourth));
  ASSERT_TRUE(waitForRuns(2)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed")) << status().toStdString();
  spin(1000);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(triggerTexts(), 2);
  EXPECT_EQ(chipWords(kFourth.size()), kFourth);
}

TEST_F(ProgramOnFileChange, FaultyReplacementShowsTheReadersMessageAndProgramsNothing) {
  ASSERT_NO_FATAL_FAILURE(startWithFile(kFirst));
  QString shown;
  test::whenModalOpens([&shown](QDialog* box) {
    shown = box->findChild<QTextEdit*>(QStringLiteral("txt_title"))->toPlainText();
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  QByteArray faulty = ImageText(kSecond);
  faulty[faulty.indexOf('\r') - 1] = faulty[faulty.indexOf('\r') - 1] == '0' ? '1' : '0';  // checksum off by one digit
  ASSERT_NO_FATAL_FAILURE(replaceByRename(faulty));
  ASSERT_TRUE(runUntil([&] { return !shown.isEmpty(); }, 5000));
  EXPECT_TRUE(shown.contains("Line number 1")) << shown.toStdString();
  spin(1500);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(status(), "HEX file not loaded!");
  EXPECT_EQ(label("label_hex")->text(), "");
  EXPECT_EQ(triggerTexts(), 0);

  // The file stays watched: once it is put right, it is programmed.
  ASSERT_NO_FATAL_FAILURE(replaceByRename(ImageText(kThird)));
  ASSERT_TRUE(waitForRuns(1)) << status().toStdString();
  EXPECT_EQ(label("label_hex")->text(), hexFile());
  EXPECT_EQ(chipWords(kThird.size()), kThird);
}

TEST_F(ProgramOnFileChange, ChangesDuringARunWaitForItAndProgramOnceAfter) {
  // A slow programmer keeps the run going while the file changes twice: Verify after
  // Programming reads back only the few words written, so the line alone is too quick.
  ASSERT_NO_FATAL_FAILURE(startWithFile(kFirst, {"--baud", "38400", "--latency-us", "15000"}));
  // Whether each Program All asked for started (this slot runs after the engine's).
  std::vector<bool> started;
  QObject::connect(&app->form, &MainWindow::programAllRequested, [&] { started.push_back(app->engine->running()); });
  QTest::mouseClick(app->form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  ASSERT_TRUE(app->form.locked());
  ASSERT_NO_FATAL_FAILURE(replaceInPlace(kSecond));
  spin(FileChangeWatch::kSettleMs * 3);
  ASSERT_NO_FATAL_FAILURE(replaceByRename(ImageText(kThird)));
  spin(FileChangeWatch::kSettleMs * 3);
  ASSERT_TRUE(app->form.locked()) << "the run ended before the file changed: " << status().toStdString();
  EXPECT_EQ(runs, 1);
  // The buffer is the first file's until the run is over.
  EXPECT_EQ(app->state.buffer.flash[0], 0x3001);

  ASSERT_TRUE(waitForRuns(2)) << status().toStdString();
  spin(1500);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(triggerTexts(), 1);
  // The change was taken up once the first run had ended, and the engine took it.
  EXPECT_EQ(started, (std::vector<bool>{true, true}));
  EXPECT_TRUE(status().startsWith("Chip programmed")) << status().toStdString();
  EXPECT_EQ(chipWords(kThird.size()), kThird);
}

// Records, each time the operation button is enabled, whether the application would
// take a changed file up at that moment.
class BusyWhenUnlocked : public QObject {
 public:
  BusyWhenUnlocked(Application& app, QWidget* button) : app_(app), button_(button) { button->installEventFilter(this); }
  std::vector<bool> seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::EnabledChange && button_->isEnabled())
      seen.push_back(app_.busyForFileChange());
    return false;
  }

 private:
  Application& app_;
  QWidget* button_;
};

// The window unlocks, and services its events, inside the step that ends a run. A change
// taken up there would start a Program All that the engine refuses, and be lost.
TEST_F(ProgramOnFileChange, ARunStillCountsAsBusyWhileItsLastStepUnlocksTheWindow) {
  ASSERT_NO_FATAL_FAILURE(startWithFile(kFirst));
  auto* program = app->form.findChild<QPushButton*>(QStringLiteral("Command1"));
  BusyWhenUnlocked watch(*app, program);
  QTest::mouseClick(program, Qt::LeftButton);
  ASSERT_TRUE(waitForRuns(1)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed")) << status().toStdString();
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_TRUE(watch.seen.back());
  EXPECT_FALSE(app->busyForFileChange());
}

}  // namespace
}  // namespace halvren
