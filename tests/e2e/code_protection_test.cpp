// SPDX-License-Identifier: GPL-3.0-or-later
// The code protection question before Program All, in the real window against the
// programmer simulator: "Cancel" sends the programmer nothing, "Program anyway" programs.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "app/application.h"
#include "e2e/window_sim_fixture.h"
#include "support/qt/modal_driver.h"

namespace halvren {
namespace {

constexpr char kModelName[] = "PIC12(L)F1501";

// Notes every byte the engine sends to the programmer, then passes it on.
class SentBytes : public EngineTap, public ByteLink {
 public:
  ByteLink& link(ByteLink& port) override {
    port_ = &port;
    return *this;
  }
  Clock& clock(Clock& clock) override { return clock; }
  void writeByte(std::uint8_t value) override {
    bytes.push_back(value);
    port_->writeByte(value);
  }
  void setReceiveNotification(bool on) override { port_->setReceiveNotification(on); }
  void discardPending() override { port_->discardPending(); }

  std::vector<std::uint8_t> bytes;

 private:
  ByteLink* port_ = nullptr;
};

using test::WaitUntilUnlocked;

class CodeProtectionQuestion : public test::WindowOnSimulator {
 protected:
  SentBytes sent;
};

// Clicks the question's button of that object name and notes the question's text.
void answerCodeProtection(const char* button, QString& text) {
  test::whenModalOpens([button, &text](QDialog* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    text = box->text();
    auto* answer = box->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(answer, nullptr);
    QTest::mouseClick(answer, Qt::LeftButton);
  });
}

TEST_F(CodeProtectionQuestion, CancelSendsNothingAndProgramAnywayPrograms) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", "PIC12F1501"}));
  // A protected chip cannot be read back: this test is about the question, not the verify.
  settings.numbers["Verify after Programming"] = 0;
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  Application& app = startApplication(&sent);
  ASSERT_EQ(app.state.model.name, kModelName);
  ASSERT_EQ(status(), "Serial port COM16 ready...");
  sent.bytes.clear();

  // CONFIG1 with /CP = 0: program memory protection on.
  app.state.buffer.config[1] = 0x3F7F;
  auto* program = app.form.findChild<QPushButton*>(QStringLiteral("Command1"));
  QString question;
  answerCodeProtection("programcancel", question);
  QTest::mouseClick(program, Qt::LeftButton);
  EXPECT_TRUE(question.contains("the chip's program memory cannot be read back or verified after this"))
      << question.toStdString();
  EXPECT_FALSE(app.form.locked());
  QTest::qWait(300);
  EXPECT_TRUE(sent.bytes.empty()) << sent.bytes.size() << " bytes sent after Cancel";
  EXPECT_EQ(status(), "Serial port COM16 ready...");

  // Asked again, not remembered: this time the chip is programmed.
  question.clear();
  answerCodeProtection("programanyway", question);
  QTest::mouseClick(program, Qt::LeftButton);
  EXPECT_FALSE(question.isEmpty());
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed. ")) << status().toStdString();
  EXPECT_FALSE(sent.bytes.empty());

  // Without protection in the words there is no question.
  app.state.buffer.config[1] = 0x3FFF;
  sent.bytes.clear();
  QTest::mouseClick(program, Qt::LeftButton);
  EXPECT_TRUE(app.form.locked()) << "Program All started without a question";
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed. ")) << status().toStdString();
}

// With Verify after Programming on, the memory is compared before the configuration
// words switch protection on, then the words themselves: a protected image verifies.
TEST_F(CodeProtectionQuestion, ProtectedImageIsVerifiedBeforeItsProtectionTakesEffect) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", "PIC12F1501"}));
  settings.numbers["Verify after Programming"] = 1;
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  Application& app = startApplication(&sent);
  ASSERT_EQ(app.state.model.name, kModelName);
  app.state.buffer.flash[0] = 0x2820;
  app.state.buffer.flash[0x20] = 0x3055;
  app.state.buffer.config[1] = 0x3F7F;
  QString question;
  answerCodeProtection("programanyway", question);
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed and verified. ")) << status().toStdString();
}

}  // namespace
}  // namespace halvren
