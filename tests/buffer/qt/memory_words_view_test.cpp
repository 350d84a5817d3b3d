// SPDX-License-Identifier: GPL-3.0-or-later
// The user IDs, the third configuration word and the checksum in the main window: shown
// from the buffer, edited with the cell editor, and the checksum following every change.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/window_fixture.h"
#include "buffer/qt/buffer_view.h"

namespace halvren {
namespace {


// A 2048-word model without EEPROM and with three configuration words; its erased values and
// checksum masks each list three words. The mask text holds two variants separated by a slash,
// between which showPartFound chooses.
DeviceModel threeWordModel() {
  DeviceModel m = test::SmallModel("PIC16(L)F1613", "2048", "0");
  m.configWordsText = "3";
  m.configErasedText = "3FFF 3FFF 3FFF";
  m.checksumMaskText = "0EE3 3F83 3F7F / 0EE3 2F83 3F7F";
  m.deviceIdText = "304C 304D 3FFF";
  return m;
}

// A 4096-word, 256-byte model with two configuration words. Its mask text again has two variants,
// the one after the slash used once the LF part has been found.
DeviceModel pic16f1827() {
  DeviceModel m = test::SmallModel("PIC16(L)F1827", "4096", "256");
  m.checksumMaskText = "3FFF 3713 / 3FFF 3703";
  m.deviceIdText = "27A0 28A0";
  return m;
}

// The fixture lists pic16f1827 first and threeWordModel second, so useModel(1) and useModel(2)
// pick them in that order.
class MemoryWordsView : public test::WindowTest {
 protected:
  MemoryWordsView() : WindowTest({pic16f1827(), threeWordModel()}) {}
  QString sizes() { return child<QLabel>("label_info")->text(); }
};

// Blank: 4096 × 3FFFh = 3FFF000h keeps F000h in 16 bits. Adding 3FFFh & 3FFFh and 3FFFh & 3713h
// gives 16712h, kept as 6712h. Setting two words to AAh takes 2 × (3FFFh - AAh) = 7EAAh off,
// giving E868h. The LF mask 3703h lowers the CONFIG2 term by 10h, to E858h.
TEST_F(MemoryWordsView, ChecksumFollowsEveryChangeOfTheBufferAndThePartFound) {
  EXPECT_EQ(sizes(), "FLASH: 4096,  EEPROM: 256,  Checksum: 6712h");  // blank PIC16F1827
  state.buffer.flash.front() = state.buffer.flash[4095] = 0x00AA;
  form.updatedisplay();
  EXPECT_EQ(sizes(), "FLASH: 4096,  EEPROM: 256,  Checksum: E868h");
  form.showPartFound(true);  // the LF part: CONFIG2 mask 3703h
  EXPECT_EQ(sizes(), "FLASH: 4096,  EEPROM: 256,  Checksum: E858h");

  // Code protection through the editor: the user IDs count, FLASH no longer does.
  QTest::mouseClick(view.configLabels[0], Qt::LeftButton);
  type("3F7F", Qt::Key_Return);
  const char* ids[] = {"E", "8", "5", "8"};
  for (int k = 0; k < 4; ++k) {
    QTest::mouseClick(view.userIdLabels[k], Qt::LeftButton);
    ASSERT_TRUE(view.cellEditor->isVisible());
    EXPECT_EQ(view.cellEditor->geometry(), view.userIdLabels[k]->geometry());
    type(ids[k], Qt::Key_Return);
  }
  EXPECT_EQ(state.buffer.userId, (std::array<std::int32_t, 4>{0x000E, 0x0008, 0x0005, 0x0008}));
  EXPECT_EQ(view.userIdLabels[0]->text(), "000E");
  EXPECT_EQ(sizes(), "FLASH: 4096,  EEPROM: 256,  Checksum: 5EDAh");

  // ClearBuffer erases the user IDs too, so each label reads 3FFF again.
  form.ClearBuffer();
  EXPECT_EQ(view.userIdLabels[3]->text(), "3FFF");
  EXPECT_TRUE(userIdsErased(state.buffer));

  // The blank F part, code protected, with the user IDs 6, 7, 1, 2.
  form.showPartFound(false);
  QTest::mouseClick(view.configLabels[0], Qt::LeftButton);
  type("3F7F", Qt::Key_Return);
  const char* protectedIds[] = {"6", "7", "1", "2"};
  for (int k = 0; k < 4; ++k) {
    QTest::mouseClick(view.userIdLabels[k], Qt::LeftButton);
    type(protectedIds[k], Qt::Key_Return);
  }
  EXPECT_EQ(sizes(), "FLASH: 4096,  EEPROM: 256,  Checksum: DDA4h");
}

// 4000 lies above 3FFF and is refused; Esc discards 1234. Both leave the erased 3FFF. Lower-case
// 2abc is accepted as 2ABCh.
TEST_F(MemoryWordsView, AUserIdTakes3FFFAndRefusesMore) {
  QTest::mouseClick(view.userIdLabels[2], Qt::LeftButton);
  type("4000", Qt::Key_Return);
  EXPECT_EQ(state.buffer.userId[2], 0x3FFF);
  QTest::mouseClick(view.userIdLabels[2], Qt::LeftButton);
  type("1234", Qt::Key_Escape);
  EXPECT_EQ(state.buffer.userId[2], 0x3FFF);
  QTest::mouseClick(view.userIdLabels[2], Qt::LeftButton);
  type("2abc", Qt::Key_Return);
  EXPECT_EQ(state.buffer.userId[2], 0x2ABC);
}

// On the two-word model the third word and its caption are hidden. On the three-word model
// label_vpp moves so that it overlaps neither the third word, label_status nor any user ID. It
// returns to its first place once model 1 is chosen again.
TEST_F(MemoryWordsView, TheThirdWordShowsOnlyOnThreeWordModelsAndTheSwitchMakesRoomForIt) {
  const QRect switchInColumn = child("label_vpp")->geometry();
  EXPECT_FALSE(view.configLabels[2]->isVisible());
  EXPECT_FALSE(view.configCaptions[2]->isVisible());

  useModel(2);
  ASSERT_TRUE(view.configLabels[2]->isVisible());
  EXPECT_EQ(view.configCaptions[2]->text(), "Config. Word (8009h)");
  EXPECT_EQ(view.configLabels[2]->text(), "3FFF");
  EXPECT_FALSE(child("label_vpp")->geometry().intersects(view.configLabels[2]->geometry()));
  EXPECT_FALSE(child("label_vpp")->geometry().intersects(child("label_status")->geometry()));
  for (QLabel* id : view.userIdLabels) EXPECT_FALSE(child("label_vpp")->geometry().intersects(id->geometry()));

  QTest::mouseClick(view.configLabels[2], Qt::LeftButton);
  // The third word is config[3], after the addresses 1 and 2 of configLabels[0] and [1].
  EXPECT_EQ(view.editAddress, 3);
  type("3f5f", Qt::Key_Return);
  EXPECT_EQ(state.buffer.config[3], 0x3F5F);
  // In 16 bits: 2048 × 3FFFh leaves F800h; F800h + 0EE3h + 3F83h + 3F5Fh = 185C5h, kept as 85C5h.
  EXPECT_EQ(view.configLabels[2]->text(), "3F5F");
  // 2048 x 3FFFh + 0EE3h + 3F83h + (3F5Fh & 3F7Fh)
  EXPECT_EQ(sizes(), "FLASH: 2048,  EEPROM: 0,  Checksum: 85C5h");

  useModel(1);
  EXPECT_FALSE(view.configLabels[2]->isVisible());
  EXPECT_EQ(child("label_vpp")->geometry(), switchInColumn);
}

}  // namespace
}  // namespace halvren
