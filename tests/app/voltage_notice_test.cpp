// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting a classic 14-bit model in the window: the programming voltage notice comes
// at once when the setting changes, and the memory words are labelled with the model's
// own addresses.
#include <QLabel>
#include <QTest>

#include "app/window_fixture.h"
#include "support/qt/modal_driver.h"

namespace halvren {
namespace {

DeviceModel classicModel() {
  DeviceModel m = test::SmallModel("PIC16F877A", "8192", "256");
  m.userIdAddrText = "2000";
  m.deviceIdAddrText = "2006";
  m.configAddrText = "2007";
  m.eepromAddrText = "2100";
  m.configWordsText = "1";
  m.configErasedText = "3FFF";
  m.vppText = "8.5 13.5 13.0";
  return m;
}

class VoltageNotice : public test::WindowTest {
 protected:
  VoltageNotice()
      : WindowTest({test::SmallModel("PIC16F1847", "8192", "256"), classicModel(),
                    test::SmallModel("PIC12F1822", "2048", "256")}) {}

  // Selects model k and returns the text of the message box that opened meanwhile.
  std::string selectAndRead(int k) {
    std::string shown;
    test::whenModalOpens([&shown](QDialog* modal) {
      for (const QLabel* label : modal->findChildren<QLabel*>()) shown += label->text().toStdString() + "\n";
      modal->accept();
    });
    form.selectModel(k);
    return shown;
  }
};

TEST_F(VoltageNotice, AnotherSettingIsAnnouncedAtOnceAndTheWordsShowTheModelsAddresses) {
  const std::string up = selectAndRead(2);
  EXPECT_NE(up.find("PIC16F877A needs a programming voltage of 13.0 V"), std::string::npos) << up;
  EXPECT_NE(up.find("set the programmer's Vpp to 13.0 V"), std::string::npos) << up;
  EXPECT_NE(up.find("13.0 V damages the chips rated up to 9.0 V: PIC16F1847, PIC12F1822."), std::string::npos) << up;
  EXPECT_EQ(child<QLabel>("label_status")->text(), "Set Vpp to 13.0 V for PIC16F877A.");
  EXPECT_EQ(view.configCaptions[0]->text(), "Config. Word (2007h)");
  EXPECT_FALSE(view.configCaptions[1]->isVisible());
  EXPECT_EQ(view.userIdLabels[3]->toolTip(), "User ID 2003h\nClick to edit!");

  const std::string down = selectAndRead(3);
  EXPECT_NE(down.find("PIC12F1822 needs a programming voltage of 8.5 V"), std::string::npos) << down;
  EXPECT_EQ(down.find("damages"), std::string::npos) << down;
  EXPECT_EQ(view.configCaptions[1]->text(), "Config. Word (8008h)");
  EXPECT_TRUE(view.configCaptions[1]->isVisible());
  EXPECT_EQ(view.userIdLabels[0]->toolTip(), "User ID 8000h\nClick to edit!");
}

}  // namespace
}  // namespace halvren
