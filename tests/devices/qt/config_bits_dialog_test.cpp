// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > "Configuration Bits...", the configuration word tooltips and the code
// protection question, in the main window as the user meets them.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/window_fixture.h"
#include "devices/config_fields.h"
#include "devices/qt/config_bits_dialog.h"
#include "support/qt/modal_driver.h"
#include "support/test_paths.h"

namespace halvren {
namespace {

using test::SmallModel;
using test::whenModalOpens;

// Fixture for a main window with two models, where the tests work on the first, PIC16(L)F1827, and
// the field data is loaded from the source tree into state.configFields so the dialog offers named
// settings.
class ConfigBitsTest : public test::WindowTest {
 protected:
  ConfigBitsTest() : WindowTest({SmallModel("PIC16(L)F1827", "4096", "256"), SmallModel("PIC16(L)F1503", "2048", "0")}) {
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a constructor: a load
    // failure is reported here with its detail, and the tests still run.
    const ConfigFieldFileResult loaded = LoadConfigFieldFile(test::sourcePath("data/"), state.configFields);
    EXPECT_EQ(loaded.status, ConfigFieldFileStatus::Loaded) << loaded.detail;
  }

  // Opens the dialog from the Tools menu; `inside` runs while it is open.
  template <typename Inside>
  void openDialog(Inside inside) {
    // seen proves the callback ran, so a menu action that opens nothing fails the test instead of
    // passing quietly.
    bool seen = false;
    whenModalOpens([&](QDialog* dialog) {
      seen = true;
      EXPECT_EQ(dialog->objectName(), "configbits");
      inside(dialog);
      // Rejecting a dialog that `inside` left open ends its modal loop, so the trigger() call
      // below can return.
      if (dialog->isVisible()) dialog->reject();
    });
    child<QAction>("menuconfigbits")->trigger();
    EXPECT_TRUE(seen);
  }

  // Chooses the setting of that name with the keyboard, as a user does without a mouse.
  static void choose(QDialog* dialog, const char* box, const QString& setting) {
    auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(box));
    ASSERT_NE(combo, nullptr) << box;
    int target = -1;
    for (int i = 0; i < combo->count(); ++i) {
      // Items read "SETTING - description"; requiring " - " after the name keeps a setting from
      // matching a longer one that it prefixes, and the loop keeps the last match.
      if (combo->itemText(i).startsWith(setting + " - ")) target = i;
    }
    ASSERT_GE(target, 0) << box << " has no " << setting.toStdString();
    combo->setFocus();
    // Home and then Down target times walks from the first item, so the result does not depend on
    // the current choice; the ASSERT after it checks that the keys really reached the item.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < target; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), target);
  }

  // Dialog labels count from 1, like the buffer's words: configword1 shows config[1].
  static QString wordShown(QDialog* dialog, int item) {
    return dialog->findChild<QLabel*>(QStringLiteral("configword%1").arg(item))->text();
  }

  // The window's labels count from 0: label_conf 0 shows config[1], as the checks after the dialog
  // closes show.
  QString configText(int k) { return child<QLabel>("label_conf", k)->text(); }
};

TEST_F(ConfigBitsTest, ChosenSettingsGoIntoTheBufferAndTheSavedFile) {
  // A file name is set so the test can see that accepting the dialog empties it.
  form.setLoadedFileLabel("/some/file.hex");
  openDialog([&](QDialog* dialog) {
    EXPECT_EQ(wordShown(dialog, 1), "3FFFh");
    choose(dialog, "config1_FOSC", "INTOSC");
    choose(dialog, "config1_WDTE", "OFF");
    // 3FFFh became 3FE4h, so these two choices cleared the bits 1Bh.
    EXPECT_EQ(wordShown(dialog, 1), "3FE4h") << "the word follows each choice";
    choose(dialog, "config1_PWRTE", "ON");
    choose(dialog, "config2_WRT", "BOOT");
    choose(dialog, "config2_LVP", "OFF");
    // PWRTE ON took word 1 from 3FE4h to 3FC4h, clearing 20h; WRT BOOT and LVP OFF took word 2
    // from 3FFFh to 1FFEh, clearing 2001h.
    EXPECT_EQ(wordShown(dialog, 1), "3FC4h");
    EXPECT_EQ(wordShown(dialog, 2), "1FFEh");
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible()) << "Enter is OK";
  });
  // Accepting copies the dialog's words into the buffer, refreshes the window's labels and clears
  // the loaded file name.
  EXPECT_EQ(state.buffer.config[1], 0x3FC4);
  EXPECT_EQ(state.buffer.config[2], 0x1FFE);
  EXPECT_EQ(configText(0), "3FC4");
  EXPECT_EQ(configText(1), "1FFE");
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");

  // The temporary folder and the saved file are removed when it goes out of scope at the end of
  // the test.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("config.hex"));
  // The Save menu item opens a file dialog, and the path is typed into it as a user would type it.
  whenModalOpens([&](QDialog* modal) { test::typeIntoFileDialog(modal, path); });
  child<QAction>("menusave")->trigger();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  // Byte address 1000Eh (word 8007h), low byte first: C4 3F then FE 1F.
  EXPECT_TRUE(text.contains(":020000040001F9")) << text.toStdString();
  // The type 04 record supplies the upper 16 address bits, 0001h, and the data record gives the
  // offset 000Eh and four bytes, which together make the address in the note above.
  EXPECT_TRUE(text.contains(":04000E00C43FFE1F")) << text.toStdString();
}

// A classic part's one configuration word at 2007h: one group, captioned with its address.
TEST_F(ConfigBitsTest, GroupsFollowTheModelsConfigurationAddress) {
  // Only word 0 gets a field, a CP field over the bit 2000h, and the one group the test expects is
  // for that word.
  ConfigWordFields fields;
  fields[0].push_back(ConfigField{"CP", 0x2000, {{"ON", 0x0000, "Code protection on"}, {"OFF", 0x2000, "off"}}});
  // Built directly rather than from the menu, with the field table, three erased words, the
  // palette, no parent, and the address that the caption shows.
  ConfigBitsDialog dialog(&fields, {0x3FFF, 0x3FFF, 0x3FFF}, state.ui.theme.palette, nullptr, 0x2007);
  const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0]->title(), "Config. Word (2007h)");
}

TEST_F(ConfigBitsTest, CancelLeavesEverythingAsItWas) {
  state.buffer.config[1] = 0x3FE4;
  state.buffer.config[2] = 0x1FFF;
  // updatedisplay puts the preset words into the window's labels before the dialog opens, so
  // unchanged labels after the Esc show that nothing was written back.
  form.updatedisplay();
  form.setLoadedFileLabel("/some/file.hex");
  openDialog([&](QDialog* dialog) {
    choose(dialog, "config1_FOSC", "HS");
    choose(dialog, "config1_CP", "ON");
    // The dialog's preview moves from 3FE4h to 3F62h (84h cleared, 02h set), and the Esc below
    // must drop this.
    EXPECT_EQ(wordShown(dialog, 1), "3F62h");
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(state.buffer.config[1], 0x3FE4);
  EXPECT_EQ(state.buffer.config[2], 0x1FFF);
  EXPECT_EQ(configText(0), "3FE4");
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "/some/file.hex");
}

TEST_F(ConfigBitsTest, BitsNoFieldCoversKeepTheirValue) {
  // On the PIC16F1827 bits 2 to 7 and 11 of the second word belong to no field.
  state.buffer.config[2] = 0x3F6F;
  form.updatedisplay();
  openDialog([&](QDialog* dialog) {
    choose(dialog, "config2_WRT", "ALL");
    choose(dialog, "config2_STVREN", "OFF");
    // Only bits 0, 1 and 9 changed (3F6Fh XOR 3D6Ch is 0203h), so the stored bits outside any
    // field survived the choices.
    EXPECT_EQ(wordShown(dialog, 2), "3D6Ch");
    // The configok button is clicked directly here, where the first test used the Return key.
    dialog->findChild<QPushButton*>(QStringLiteral("configok"))->click();
  });
  EXPECT_EQ(state.buffer.config[2], 0x3D6C);
}

// A model with a third configuration word: the dialog offers its fields and stores it,
// and its value field's tooltip names its settings.
class ThreeWordConfigBitsTest : public ConfigBitsTest {
 protected:
  // Replaces the model list with one three-word model and activates it as number 1, so the buffer
  // is set up for three configuration words.
  ThreeWordConfigBitsTest() {
    DeviceModel m = SmallModel("PIC16(L)F1613", "2048", "0");
    m.configWordsText = "3";
    m.configErasedText = "3FFF 3FFF 3FFF";
    state.devices.models = {m};
    state.model.index = 1;
    ActivateModel(state.devices, state.model, state.buffer);
  }
};

TEST_F(ThreeWordConfigBitsTest, TheThirdWordIsChosenStoredAndDescribed) {
  // ClearBuffer puts the erased words in place, so word 3 starts at the 3FFFh that the next check
  // expects.
  form.ClearBuffer();
  openDialog([&](QDialog* dialog) {
    EXPECT_EQ(wordShown(dialog, 3), "3FFFh");
    choose(dialog, "config3_WDTCPS", "WDTCPS5");
    // WDTCPS5 took word 3 from 3FFFh to 3FE5h, clearing 1Ah.
    EXPECT_EQ(wordShown(dialog, 3), "3FE5h");
    dialog->findChild<QPushButton*>(QStringLiteral("configok"))->click();
  });
  EXPECT_EQ(state.buffer.config[3], 0x3FE5);
  // Word 1 is checked to stay erased, so a choice in word 3 must not spill into another word.
  EXPECT_EQ(state.buffer.config[1], 0x3FFF);
  EXPECT_EQ(child<QLabel>("label_conf", 2)->text(), "3FE5");
  // label_conf 2 is the third word's label, and its tooltip is built from the same field data as
  // the dialog.
  const QString tip = child<QLabel>("label_conf", 2)->toolTip();
  EXPECT_TRUE(tip.contains("WDTCPS = WDTCPS5: 1:1024 (32 ms period)")) << tip.toStdString();
}

TEST_F(ConfigBitsTest, TooltipsNameEveryFieldsSetting) {
  state.buffer.config[1] = 0x3FE4;
  state.buffer.config[2] = 0x1EFF;
  // The tooltips are built when the labels are refreshed, so updatedisplay must run after the
  // words are set, here and again after the field data is cleared below.
  form.updatedisplay();
  const QString first = child<QLabel>("label_conf", 0)->toolTip();
  // The first line is the plain hint, and a "FIELD = SETTING: description" line for each field
  // follows it; MCLRE below is checked only up to its setting name.
  EXPECT_TRUE(first.startsWith("Click to edit!\n")) << first.toStdString();
  for (const char* line : {"FOSC = INTOSC: INTOSC oscillator: I/O function on CLKIN pin", "WDTE = OFF: WDT disabled",
                           "CP = OFF: Program memory code protection is disabled", "MCLRE = ON: "}) {
    EXPECT_TRUE(first.contains(QString::fromLatin1(line))) << line << "\n" << first.toStdString();
  }
  const QString second = child<QLabel>("label_conf", 1)->toolTip();
  // Word 2 is 1EFFh here, so its tooltip shows PLLEN at its OFF setting.
  EXPECT_TRUE(second.contains("PLLEN = OFF: 4x PLL disabled")) << second.toStdString();
  EXPECT_TRUE(second.contains("LVP = OFF: High-voltage on MCLR/VPP must be used for programming"));

  // A model the data does not know keeps the plain tooltip.
  state.configFields.models.clear();
  form.updatedisplay();
  EXPECT_EQ(child<QLabel>("label_conf", 0)->toolTip(), "Click to edit!");
}

TEST_F(ConfigBitsTest, WithoutFieldDataTheDialogSaysSoAndChangesNothing) {
  state.configFields.models.clear();
  state.buffer.config[1] = 0x3FE4;
  openDialog([&](QDialog* dialog) {
    // confignames is the note label; with no combo boxes there is nothing to choose, and the
    // dialog offers configclose in place of OK.
    auto* note = dialog->findChild<QLabel*>(QStringLiteral("confignames"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("field names are not available")) << note->text().toStdString();
    EXPECT_EQ(dialog->findChildren<QComboBox*>().size(), 0);
    dialog->findChild<QPushButton*>(QStringLiteral("configclose"))->click();
  });
  EXPECT_EQ(state.buffer.config[1], 0x3FE4);
}

TEST_F(ConfigBitsTest, TheMenuItemIsLockedWhileAnOperationRuns) {
  auto* item = child<QAction>("menuconfigbits");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "&Configuration Bits...");
  // disable() turns off the whole Tools menu, not only its item, and enable() turns it back on.
  form.disable();
  EXPECT_FALSE(child<QMenu>("menutools")->menuAction()->isEnabled());
  form.enable();
  EXPECT_TRUE(child<QMenu>("menutools")->menuAction()->isEnabled());
}

TEST_F(ConfigBitsTest, ProtectedWordsAskBeforeProgramAllEveryTime) {
  // The spy counts each programming start that the window emits.
  QSignalSpy started(&form, &MainWindow::programAllRequested);
  auto* program = child<QPushButton>("Command1");
  state.buffer.config[1] = 0x3EFF;  // /CPD = 0: data memory protection
  QString question;
  // Three clicks on the same protected buffer: the question comes each time, and only the
  // programanyway answer starts programming, so exactly one start is counted.
  for (const char* answer : {"programcancel", "programanyway", "programcancel"}) {
    whenModalOpens([&](QDialog* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      // question keeps the text of the last box shown.
      question = box->text();
      box->findChild<QAbstractButton*>(QString::fromLatin1(answer))->click();
    });
    QTest::mouseClick(program, Qt::LeftButton);
  }
  EXPECT_EQ(started.count(), 1);
  EXPECT_TRUE(question.contains("data memory code protection (CPD)")) << question.toStdString();

  // The menu item asks too; Esc is Cancel.
  state.buffer.config[1] = 0x3F7F;
  // With 3F7Fh it is bit 7 that is clear instead, and the question now speaks of program memory.
  whenModalOpens([&](QDialog* modal) {
    question = qobject_cast<QMessageBox*>(modal)->text();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Esc counts as Cancel, so the count stays at one.
  child<QAction>("menuprogram")->trigger();
  EXPECT_EQ(started.count(), 1);
  EXPECT_TRUE(question.contains("the chip's program memory cannot be read back or verified after this"));

  // 3FFFh has every bit set, so no protection applies and the click starts programming with no
  // question.
  state.buffer.config[1] = 0x3FFF;
  QTest::mouseClick(program, Qt::LeftButton);
  EXPECT_EQ(started.count(), 2) << "unprotected words start at once";
}

}  // namespace
}  // namespace halvren
