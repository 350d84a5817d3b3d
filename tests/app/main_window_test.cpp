// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: its controls, menus, lock and window-host duties.
#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app/file_filter.h"
#include "app/window_fixture.h"
#include "buffer/hex_commands.h"
#include "support/qt/modal_driver.h"
#include "ui/twips.h"

namespace halvren {
namespace {

using test::WindowTest;
using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, ControlsStandTopToBottomAtTheirSizes) {
  EXPECT_EQ(form.windowTitle(), "Tarvane Halvren");
  const char* order[] = {"Label7", "Command1", "Label1", "label_info", "Label3",
                         "tabla_flash", "Label4", "tabla_eeprom", "Label5"};
  int previousTop = -1;
  for (const char* name : order) {
    QWidget* control = child(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_TRUE(control->isVisible()) << name;
    EXPECT_GT(control->y(), previousTop) << name;
    previousTop = control->y();
  }
  // px converts a twips measure with the form as its reference, so the expected sizes follow the
  // form and are not fixed pixel counts.
  const auto px = [this](int twips) { return twipsToPixels(twips, &form); };
  EXPECT_EQ(child("tabla_flash")->size(), QSize(px(5835), px(1755)));
  EXPECT_EQ(child("tabla_eeprom")->size(), QSize(px(3675), px(1755)));
  EXPECT_EQ(child("scrl1")->size(), QSize(px(255), px(1755)));
  // geometry().right() is the last pixel column inside the flash grid, so right() + 1 puts the
  // scroll bar's left edge directly against the grid with no gap.
  EXPECT_EQ(child("scrl1")->x(), child("tabla_flash")->geometry().right() + 1);
  // The configuration words stand right of the EEPROM grid, each below its caption.
  EXPECT_GT(child("label_conf", 0)->x(), child("scrl2")->geometry().right());
  // The captions and the words alternate downward: caption 0, word 0, caption 1, word 1, with each
  // one compared to the one above it.
  EXPECT_GT(child("label_conf", 0)->y(), child("lfix", 0)->y());
  EXPECT_GT(child("lfix", 1)->y(), child("label_conf", 0)->y());
  EXPECT_GT(child("label_conf", 1)->y(), child("lfix", 1)->y());
  EXPECT_EQ(child<QLabel>("lfix", 1)->text(), "Config. Word (8008h)");

  const char* buttons[] = {"Program All", "Read All", "Erase All", "Blank Check", "Verify"};
  // Button CommandN must carry buttons[N-1]; the object name is built from i + 1, so the names run
  // from Command1 to Command5.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(child<QPushButton>(QStringLiteral("Command%1").arg(i + 1).toLatin1().constData())->text(), buttons[i]);
  }
  EXPECT_EQ(child("tabla_flash")->toolTip(), "Right click on the location to edit its value!");
  EXPECT_EQ(child("label_conf", 1)->toolTip(), "Click to edit!");
  EXPECT_EQ(child("label_hex")->toolTip(), "Click to open HEX file!");
  EXPECT_EQ(child("label_info")->toolTip(), "Click to change microcontroller model!");
}

// Collects the menu bar's top-level titles in order, then the item texts of each menu, looked up
// by its object name.
TEST_F(MainWindowTest, MenusAndTheirItems) {
  QStringList titles;
  for (QAction* action : form.menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Tools", "&Options", "Help"}));
  const auto items = [this](const char* menu) {
    QStringList texts;
    for (QAction* action : form.findChild<QMenu*>(QString::fromLatin1(menu))->actions()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(items("menufile"), QStringList({"&Clear Buffer", "&Open HEX File", "&Save Buffer As", "Recent &Files"}));
  // The empty strings stand for separators, whose actions have no text, so they also pin where
  // each separator falls in the Tools menu.
  EXPECT_EQ(items("menutools"),
            QStringList({"&Program All", "&Read All", "&Erase All", "&Blank Check", "&Verify",
                         "&Configuration Bits...", "", "Verify after Programming", "Program on File Change", "",
                         "&Go to Address..."}));
  EXPECT_EQ(items("menuoptions"),
            QStringList({"Change Microcontroller Model", "Detect Microcontroller Model", "Change Serial Port Number",
                         "Change Baud Rate", "Change Default Programming Time", "Change Color Theme"}));
  EXPECT_EQ(items("menuhelp"), QStringList({"Serial Port Pinout", "About Tarvane Halvren"}));
}

// A button and its Tools action both reach programAllRequested, so one click plus one trigger must
// count two.
TEST_F(MainWindowTest, ButtonsAndToolsItemsRequestTheSameOperation) {
  QSignalSpy program(&form, &MainWindow::programAllRequested);
  QSignalSpy verify(&form, &MainWindow::verifyRequested);
  QSignalSpy vpp(&form, &MainWindow::vppTestClicked);
  QTest::mouseClick(child("Command1"), Qt::LeftButton);
  form.findChild<QAction*>(QStringLiteral("menuprogram"))->trigger();
  QTest::mouseClick(child("Command5"), Qt::LeftButton);
  EXPECT_EQ(program.count(), 2);
  EXPECT_EQ(verify.count(), 1);
  form.disable();
  // The Vpp label is clicked while the form is locked, and it must still emit.
  QTest::mouseClick(child("label_vpp"), Qt::LeftButton);  // never locked
  EXPECT_EQ(vpp.count(), 1);
  form.enable();
}

// disable must turn off every menu title and the five buttons, while each control in the free list
// stays enabled.
TEST_F(MainWindowTest, LockCoversExactlyMenusAndButtons) {
  form.disable();
  EXPECT_TRUE(form.locked());
  for (QAction* action : form.menuBar()->actions()) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(child(QStringLiteral("Command%1").arg(i).toLatin1().constData())->isEnabled());
  for (const char* free : {"label_vpp", "tabla_flash", "tabla_eeprom", "scrl1", "scrl2", "label_conf", "label_hex"}) {
    EXPECT_TRUE(child(free)->isEnabled()) << free;
  }
  // The buffer view stays usable during an operation.
  rightClick(view.flashGrid, 960, 0);
  type("1", Qt::Key_Return);
  EXPECT_EQ(state.buffer.flash[0], 1);
  form.enable();
  EXPECT_FALSE(form.locked());
  for (QAction* action : form.menuBar()->actions()) EXPECT_TRUE(action->isEnabled());
}

TEST_F(MainWindowTest, ClearBufferFromTheMenuEmptiesLabelAndStatus) {
  // flash[5] is set to 0 first so that the clear is seen refilling it with 0x3FFF; the label and
  // the status get text so that their emptying shows.
  state.buffer.flash[5] = 0;
  form.setLoadedFileLabel("/tmp/x.hex");
  form.setStatus("Chip read. 1.00 seconds elapsed...");
  form.findChild<QAction*>(QStringLiteral("menuclear"))->trigger();
  EXPECT_EQ(state.buffer.flash[5], 0x3FFF);
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");
  EXPECT_EQ(child<QLabel>("label_status")->text(), "");
  EXPECT_FALSE(form.locked());
}

TEST_F(MainWindowTest, WindowTextsUseAFaceWithTheOriginalsMetrics) {
  // QFontInfo reports the face that was actually matched, so this checks the font in use and not
  // just the one requested.
  EXPECT_EQ(QFontInfo(child<QLabel>("label_status")->font()).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(child<QPushButton>("Command1")->font()).family(), "Liberation Sans");
  // Texts the fields were sized for show whole (the first is cut in DejaVu Sans).
  const char* statuses[] = {"Operation completed. Total 8192 (8K) program words loaded.",
                            "Serial port COM16 error! Program All aborted."};
  for (const char* status : statuses) {
    form.setStatus(status);
    EXPECT_EQ(child<QLabel>("label_status")->text(), status);
    // A text that fits shows whole and gets no tooltip; the long-text test shows that a tooltip is
    // set only when the text has to be cut.
    EXPECT_EQ(child<QLabel>("label_status")->toolTip(), "");
  }
}

// Both labels shorten an oversized text to fit their contents rect and move the whole text into
// the tooltip; a short text afterwards restores the field's fixed hint, or no tooltip for the
// status.
TEST_F(MainWindowTest, LongTextsAreShortenedToTheirFieldWithTheWholeTextAsTooltip) {
  auto* field = child<QLabel>("label_hex");
  auto* status = child<QLabel>("label_status");
  const auto fits = [](const QLabel* label) {
    // fits measures the text's pixel advance in the label's own font against the width inside the
    // label's margins.
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
  };
  const std::string path =
      shortPath("/home/someone/work/customer-boards/2026/controller-rev-c/firmware/release/production/"
                "blink_16f1827_release.hex");
  form.setLoadedFileLabel(path);
  EXPECT_NE(field->text().toStdString(), path);
  // The path is cut in the middle: its tail and the file name survive, and U+2026, the ellipsis,
  // marks the cut.
  EXPECT_TRUE(field->text().endsWith("/production/blink_16f1827_release.hex")) << field->text().toStdString();
  EXPECT_TRUE(field->text().contains(QChar(0x2026)));
  EXPECT_TRUE(fits(field));
  EXPECT_EQ(field->toolTip().toStdString(), path);
  form.setLoadedFileLabel("/tmp/a.hex");
  EXPECT_EQ(field->text(), "/tmp/a.hex");
  EXPECT_EQ(field->toolTip(), "Click to open HEX file!");

  const std::string longStatus =
      "Serial port COM16 error! The programmer voltages could not be switched off. Program All aborted.";
  form.setStatus(longStatus);
  // The status is cut at its end instead, so its beginning stays readable and the ellipsis comes
  // last.
  EXPECT_TRUE(status->text().startsWith("Serial port COM16 error!"));
  EXPECT_TRUE(status->text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(fits(status));
  EXPECT_EQ(status->toolTip().toStdString(), longStatus);
  form.setStatus("HEX file saved.");
  EXPECT_EQ(status->toolTip(), "");

  // For a look at the window: HALVREN_SCREENSHOT_DIR names a folder for its picture.
  const QString folder = qEnvironmentVariable("HALVREN_SCREENSHOT_DIR");
  // Only when the variable is set: it fills the window with the long path, a long status and an
  // open cell editor holding A5, then saves a picture.
  if (!folder.isEmpty()) {
    form.setLoadedFileLabel(path);
    form.setStatus("Operation completed. Total 8192 (8K) program words loaded.");
    rightClick(view.eepromGrid, 720, 0);  // the cell editor over the first EEPROM row
    QTest::keyClicks(view.cellEditor, "A5");
    // The file name carries the logical DPI times the device pixel ratio, rounded, so 96 at a
    // ratio of 2 gives main_window_192dpi.png.
    form.grab().save(folder + QStringLiteral("/main_window_%1dpi.png").arg(qRound(form.logicalDpiY() * form.devicePixelRatioF())));
  }
}

// In the three cases, a bare name under the HEX filter gets .hex; under All files it stays as
// typed; and a name that has its own extension keeps it even under the HEX filter.
TEST_F(MainWindowTest, SaveUnderTheHexFilterAddsHexToANameWithoutExtension) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // lastPath is pointed at the temporary folder with a trailing slash, so all the saves land
  // there.
  state.lastPath = folder.path().toStdString() + "/";
  const struct {
    const char* typed;
    int filter;  // 0 the HEX files, 1 all files
    const char* saved;
  } cases[] = {{"plain", 0, "plain.hex"}, {"other", 1, "other"}, {"notes.txt", 0, "notes.txt"}};
  QSignalSpy named(&form, &MainWindow::loadedFileChanged);
  for (const auto& c : cases) {
    // The handler runs once the save dialog opens modally; it picks the filter by its index, then
    // types the full path into the dialog.
    test::whenModalOpens([&](QDialog* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->selectNameFilter(dialog->nameFilters().at(c.filter));
      test::typeIntoFileDialog(dialog, folder.filePath(QString::fromLatin1(c.typed)));
    });
    form.findChild<QAction*>(QStringLiteral("menusave"))->trigger();
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(c.saved)))) << c.typed;
    EXPECT_EQ(child<QLabel>("label_status")->text(), "HEX file saved.") << c.typed;
    // The file the buffer now stands for, as written.
    ASSERT_FALSE(named.isEmpty()) << c.typed;
    // takeLast removes the latest loadedFileChanged, so each round reads only its own; its first
    // argument must be the path as written, including any added extension.
    EXPECT_EQ(named.takeLast().at(0).toString(), folder.filePath(QString::fromLatin1(c.saved)));
  }
  // These negatives show each file was written only under its final name.
  EXPECT_FALSE(QFile::exists(folder.filePath("plain")));
  EXPECT_FALSE(QFile::exists(folder.filePath("other.hex")));
}

// Alternating description|pattern pairs become Qt entries joined by ";;". As the cases show, "*.*"
// becomes "*", ";"-separated patterns become space-separated inside parentheses, and an empty
// input gives an empty result.
TEST(QtFileFilter, PipeSeparatedPairsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter("Intel HEX files (*.hex)|*.hex|All files (*.*)|*.*"),
            "Intel HEX files (*.hex);;All files (*)");
  EXPECT_EQ(QtFileFilter("Images|*.png;*.jpg"), "Images (*.png *.jpg)");
  EXPECT_EQ(QtFileFilter(""), "");
}

// Notes the text the status line shows each time it is painted.
class PaintedTexts : public QObject {
 public:
  // The object installs itself as the label's event filter as soon as it is constructed, so
  // painting is recorded from then on.
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  std::vector<QString> texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Records the label's text at every paint and returns false, so the paint itself still goes
    // ahead.
    if (watched == label_ && event->type() == QEvent::Paint) texts.push_back(label_->text());
    return false;
  }

 private:
  QLabel* label_;
};

// 3000 progress texts are set while the form is locked, with a yield after each one; the line must
// repaint per frame and not once for each text.
TEST_F(MainWindowTest, DuringARunTheStatusLineShowsTheLatestTextOncePerFrame) {
  auto* status = child<QLabel>("label_status");
  PaintedTexts painted(status);
  constexpr int kWords = 3000;
  // Progress texts take the form "F:k/3000", which the parsing below reads back.
  const auto progress = [](int k) { return QStringLiteral("F:%1/%2").arg(k).arg(kWords); };
  form.disable();
  QElapsedTimer clock;
  clock.start();
  for (int k = 1; k <= kWords; ++k) {
    form.setStatus(progress(k).toStdString());
    form.yieldToEventLoop();
  }
  // settingMs is how long the loop took; at one frame per 16 ms it bounds how many distinct texts
  // could have been painted.
  const qint64 settingMs = clock.elapsed();
  // The last text reaches the line without another call from the run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.texts.empty() && painted.texts.back() == progress(kWords); }, 2000))
      << (painted.texts.empty() ? "nothing painted" : painted.texts.back().toStdString());
  // What was painted came in order, at most one new text per frame.
  std::vector<int> shown;
  for (const QString& text : painted.texts) {
    // section(':', 1) gives "k/3000" and section('/', 0, 0) gives k, so "F:17/3000" yields 17;
    // repeated paints of the same text count once.
    const int k = text.section(':', 1).section('/', 0, 0).toInt();
    if (shown.empty() || shown.back() != k) shown.push_back(k);
  }
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // A 160 ms loop, for example, allows at most 160 / 16 + 3 = 13 distinct texts; the + 3 leaves
  // slack for the partial frames at either end.
  EXPECT_LE(static_cast<qint64>(shown.size()), settingMs / 16 + 3) << "in " << settingMs << " ms";

  // Any other text is shown at once, and the progress after it waits for the next frame.
  const QString ignored = QStringLiteral("Test Vpp ignored: Program All is under way.");
  // A progress text is left pending, then a text of any other form replaces the line at once,
  // without waiting for a frame.
  form.setStatus("F:1/2");
  form.setStatus(ignored.toStdString());
  EXPECT_EQ(status->text(), ignored);
  form.setStatus("F:2/2");
  // The progress text set afterwards is held back; qWaitFor turns the event loop until a frame
  // puts it on the line.
  EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == "F:2/2"; }, 2000));
  // The immediate text was really painted, not just set and then overwritten before any frame.
  EXPECT_NE(std::find(painted.texts.begin(), painted.texts.end(), ignored), painted.texts.end());

  // A text still waiting for its frame is on the line when the run unlocks the window,
  // and the result after it at once.
  form.setStatus("E:1/2");
  form.setStatus("E:2/2");
  form.enable();
  EXPECT_EQ(status->text(), "E:2/2");
  form.setStatus("Chip programmed. 0.12 seconds elapsed...");
  EXPECT_EQ(status->text(), "Chip programmed. 0.12 seconds elapsed...");
  EXPECT_TRUE(QTest::qWaitFor([&] { return painted.texts.back() == status->text(); }, 2000));
}

// A release event is posted to the Vpp label while the form is locked; only yieldToEventLoop turns
// the loop, so the signal shows that the yields deliver queued input.
TEST_F(MainWindowTest, TheYieldsOfARunStillHandleAClick) {
  QSignalSpy vpp(&form, &MainWindow::vppTestClicked);
  QWidget* vppSwitch = child("label_vpp");
  form.disable();
  const QPoint centre = vppSwitch->rect().center();
  // A lone release with no press is enough for vppTestClicked, as the count below requires.
  QCoreApplication::postEvent(vppSwitch, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                         vppSwitch->mapToGlobal(centre), Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
  // Nothing but the run's own yields turns the event loop here.
  QElapsedTimer clock;
  clock.start();
  while (vpp.count() == 0 && clock.elapsed() < 2000) form.yieldToEventLoop();
  EXPECT_EQ(vpp.count(), 1);
  form.enable();
}

}  // namespace
}  // namespace halvren

namespace halvren {
namespace {

// The question before Program All reads the protection bits of CONFIG1 itself: without
// the field-name file (none loaded here) it still comes, for CP and, where the model has
// EEPROM, for CPD.
TEST_F(MainWindowTest, CodeProtectionIsAskedAboutWithoutTheFieldNameFile) {
  // The field-name table must be empty, so the question can only come from the raw CONFIG1 bits.
  ASSERT_TRUE(state.configFields.models.empty());
  QSignalSpy requested(&form, &MainWindow::programAllRequested);
  // 0x3F7F is 0x3FFF with bit 7 (0x80) cleared, and 0x3EFF is 0x3FFF with bit 8 (0x100) cleared;
  // going by the trailing comment, each protection is on when its bit is zero.
  for (const std::int32_t config1 : {0x3F7F, 0x3EFF}) {  // CP on; CPD on
    SCOPED_TRACE(config1);
    state.buffer.config[1] = config1;
    bool asked = false;
    // The handler notes that a dialog appeared, then presses its cancel button, and that must keep
    // Program All from being requested.
    test::whenModalOpens([&asked](QDialog* modal) {
      asked = true;
      auto* cancel = modal->findChild<QAbstractButton*>(QStringLiteral("programcancel"));
      ASSERT_NE(cancel, nullptr);
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // requested is cleared every round, so the zero count belongs to this click alone.
    requested.clear();
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(requested.count(), 0);
  }
}

}  // namespace
}  // namespace halvren
