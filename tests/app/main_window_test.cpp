// MainWindow: its controls, menus, lock and window-host duties.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/file_filter.h"
#include "app/window_fixture.h"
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
  const auto px = [this](int twips) { return twipsToPixels(twips, &form); };
  EXPECT_EQ(child("tabla_flash")->size(), QSize(px(5835), px(1755)));
  EXPECT_EQ(child("tabla_eeprom")->size(), QSize(px(3615), px(1755)));
  EXPECT_EQ(child("scrl1")->size(), QSize(px(255), px(1755)));
  EXPECT_EQ(child("scrl1")->x(), child("tabla_flash")->geometry().right() + 1);
  // The configuration words stand right of the EEPROM grid, each below its caption.
  EXPECT_GT(child("label_conf", 0)->x(), child("scrl2")->geometry().right());
  EXPECT_GT(child("label_conf", 0)->y(), child("lfix", 0)->y());
  EXPECT_GT(child("lfix", 1)->y(), child("label_conf", 0)->y());
  EXPECT_GT(child("label_conf", 1)->y(), child("lfix", 1)->y());
  EXPECT_EQ(child<QLabel>("lfix", 1)->text(), "Config. Word (8008h)");

  const char* buttons[] = {"Program All", "Read All", "Erase All", "Blank Check", "Verify"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(child<QPushButton>(QStringLiteral("Command%1").arg(i + 1).toLatin1().constData())->text(), buttons[i]);
  }
  EXPECT_EQ(child("tabla_flash")->toolTip(), "Right click on the location to edit its value!");
  EXPECT_EQ(child("label_conf", 1)->toolTip(), "Click to edit!");
  EXPECT_EQ(child("label_hex")->toolTip(), "Click to open HEX file!");
  EXPECT_EQ(child("label_info")->toolTip(), "Click to change microcontroller model!");
}

TEST_F(MainWindowTest, MenusAndTheirItems) {
  QStringList titles;
  for (QAction* action : form.menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Tools", "&Options", "Help"}));
  const auto items = [this](const char* menu) {
    QStringList texts;
    for (QAction* action : form.findChild<QMenu*>(QString::fromLatin1(menu))->actions()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(items("menufile"), QStringList({"&Clear Buffer", "&Open HEX File", "&Save Buffer As"}));
  EXPECT_EQ(items("menutools"),
            QStringList({"&Program All", "&Read All", "&Erase All", "&Blank Check", "&Verify", "&Configuration Bits..."}));
  EXPECT_EQ(items("menuoptions"),
            QStringList({"Change Microcontroller Model", "Change Serial Port Number", "Change Baud Rate",
                         "Change Default Programming Time", "Change Color Theme"}));
  EXPECT_EQ(items("menuhelp"), QStringList({"Serial Port Pinout", "About Tarvane Halvren"}));
}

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
  QTest::mouseClick(child("label_vpp"), Qt::LeftButton);  // never locked
  EXPECT_EQ(vpp.count(), 1);
  form.enable();
}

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
  state.buffer.flash[5] = 0;
  form.setLoadedFileLabel("/tmp/x.hex");
  form.setStatus("Chip read. 1.00 seconds elapsed...");
  form.findChild<QAction*>(QStringLiteral("menuclear"))->trigger();
  EXPECT_EQ(state.buffer.flash[5], 0x3FFF);
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");
  EXPECT_EQ(child<QLabel>("label_status")->text(), "");
  EXPECT_FALSE(form.locked());
}

TEST(QtFileFilter, PipeSeparatedPairsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter("Intel HEX files (*.hex)|*.hex|All files (*.*)|*.*"),
            "Intel HEX files (*.hex);;All files (*)");
  EXPECT_EQ(QtFileFilter("Images|*.png;*.jpg"), "Images (*.png *.jpg)");
  EXPECT_EQ(QtFileFilter(""), "");
}

}  // namespace
}  // namespace halvren
