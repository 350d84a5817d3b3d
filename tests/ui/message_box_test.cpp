// SPDX-License-Identifier: GPL-3.0-or-later
// The message box: kinds, pictures, buttons and answers, layout, clipboard copy.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "platform/ui_host.h"
#include "support/qt/modal_driver.h"
#include "support/qt/prepared_dialog.h"
#include "ui/twips.h"

namespace halvren {
namespace {

using test::whenModalOpens;

// Object names of the four picture labels; each kind is checked against all four, so at most the
// expected one may be visible.
const char* const kPictures[] = {"img_ok", "img_info", "img_err", "img_ask"};

// A null picture means the kind shows no picture.
struct KindCase {
  MessageKind kind;
  const char* picture;  // null: none shown
  bool question;
};

TEST(MessageBox, KindsShowTheirPictureAndButtons) {
  // The values 32 and 48, cast to MessageKind, are expected to show no picture and only the OK
  // button.
  const KindCase cases[] = {
      {kMessagePlain, "img_ok", false},        {kMessageQuestion, "img_ask", true},
      {kMessageError, "img_err", false},       {kMessageInformation, "img_info", false},
      {static_cast<MessageKind>(32), nullptr, false},                    {static_cast<MessageKind>(48), nullptr, false},
  };
  for (const KindCase& c : cases) {
    UiState ui;
    MessageBox box(ui);
    test::PrepareFor(box, ui, "Some message", c.kind);
    // show() is needed because isVisible() reports false for any widget that has never been shown,
    // which would make every picture and button look hidden.
    box.show();
    for (const char* name : kPictures) {
      auto* picture = box.findChild<QLabel*>(name);
      ASSERT_NE(picture, nullptr) << name;
      // Compares string contents, since c.picture and name are separate C strings.
      const bool expected = c.picture != nullptr && std::string(c.picture) == name;
      EXPECT_EQ(picture->isVisible(), expected) << "kind " << c.kind << " " << name;
      EXPECT_EQ(picture->width(), twipsToPixels(720, &box));
    }
    auto* yes = box.findChild<QPushButton*>("Command1");
    auto* no = box.findChild<QPushButton*>("Command2");
    EXPECT_EQ(box.windowTitle(), "Tarvane Halvren");
    EXPECT_EQ(no->isVisible(), c.question) << "kind " << c.kind;
    EXPECT_EQ(yes->text(), c.question ? "Yes" : "OK");
    // With two buttons, Yes moves left to 4800 twips and No takes the 5700-twip position that a
    // lone OK holds.
    if (c.question) {
      EXPECT_LT(yes->x(), no->x());
      EXPECT_EQ(yes->x(), twipsToPixels(4800, &box));
      EXPECT_EQ(no->x(), twipsToPixels(5700, &box));
    } else {
      EXPECT_EQ(yes->x(), twipsToPixels(5700, &box));
    }
  }
}

struct AnswerCase {
  const char* what;
  MessageKind kind;
  std::function<void(QDialog*)> act;
  MessageAnswer answer;
};

TEST(MessageBox, AnswersByButtonKeyAndCloseControl) {
  UiState ui;
  const auto click = [](const char* name) {
    return [name](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton); };
  };
  const auto key = [](Qt::Key k) { return [k](QDialog* d) { QTest::keyClick(d, k); }; };
  const auto closeWindow = [](QDialog* d) { d->close(); };
  // On a question, the close control and Esc both give No; on a plain message the close control
  // gives OK.
  const AnswerCase cases[] = {
      {"OK", kMessagePlain, click("Command1"), kAnswerOk},
      {"OK of an error", kMessageError, click("Command1"), kAnswerOk},
      {"OK of an unknown kind", static_cast<MessageKind>(48), click("Command1"), kAnswerOk},
      {"Yes", kMessageQuestion, click("Command1"), kAnswerYes},
      {"No", kMessageQuestion, click("Command2"), kAnswerNo},
      {"Enter on a question", kMessageQuestion, key(Qt::Key_Return), kAnswerYes},
      {"Esc on a question", kMessageQuestion, key(Qt::Key_Escape), kAnswerNo},
      {"Enter on information", kMessageInformation, key(Qt::Key_Return), kAnswerOk},
      {"close control on a question", kMessageQuestion, closeWindow, kAnswerNo},
      {"close control on a plain message", kMessagePlain, closeWindow, kAnswerOk},
  };
  for (const AnswerCase& c : cases) {
    // A previous answer must not leak into the next box.
    ui.dialog.messageAnswer = kAnswerYes;
    bool sawBox = false;
    whenModalOpens([&](QDialog* d) {
      sawBox = d->objectName() == "Form08";
      c.act(d);
    });
    EXPECT_EQ(ShowMessageBox(ui, "Question?", c.kind), c.answer) << c.what;
    EXPECT_TRUE(sawBox) << c.what;
  }
}

TEST(MessageBox, FocusStartsOnTheFirstButtonAndNeverStaysOnTheText) {
  UiState ui;
  // Focus moved into the text field comes back to the first button, so Return still answers Yes.
  whenModalOpens([](QDialog* d) {
    auto* yes = d->findChild<QPushButton*>("Command1");
    EXPECT_EQ(QApplication::focusWidget(), yes);
    d->findChild<QTextEdit*>("txt_title")->setFocus();
    // Lets the queued focus events run before checking where focus ended up.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), yes);
    QTest::keyClick(d, Qt::Key_Return);
  });
  EXPECT_EQ(ShowMessageBox(ui, "Overwrite?", kMessageQuestion), kAnswerYes);
}

// A message that ends in CRLF switches the label to left alignment; the trailing line end is
// dropped from the text and adds no height.
TEST(MessageBox, OneParagraphIsCentredAndALineEndMakesItLeftAligned) {
  UiState ui;
  MessageBox centred(ui);
  test::PrepareFor(centred, ui, "Chip verified.", kMessageInformation);
  auto* centredLabel = centred.findChild<QLabel*>("lab_title");
  EXPECT_TRUE(centredLabel->alignment() & Qt::AlignHCenter);
  // Masks out the vertical bits, because the text option's alignment can carry vertical flags too.
  EXPECT_EQ(centred.findChild<QTextEdit*>("txt_title")->document()->defaultTextOption().alignment() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

  MessageBox left(ui);
  test::PrepareFor(left, ui, "Chip verified.\r\n");
  auto* leftLabel = left.findChild<QLabel*>("lab_title");
  EXPECT_TRUE(leftLabel->alignment() & Qt::AlignLeft);
  EXPECT_EQ(leftLabel->text(), "Chip verified.");
  EXPECT_EQ(leftLabel->height(), centredLabel->height());
  EXPECT_EQ(left.height(), centred.height());
}

// The width stays at 6615 twips, while the height follows the label. The distance from the button
// top to the window bottom stays at the designed 915 - 540 = 375 twips.
TEST(MessageBox, GrowsWithTheTextAndKeepsItsWidth) {
  UiState ui;
  MessageBox oneLine(ui);
  test::PrepareFor(oneLine, ui, "Chip verified. 1.25 seconds elapsed...", kMessageError);
  const int designedWidth = twipsToPixels(6615, &oneLine);
  EXPECT_EQ(oneLine.width(), designedWidth);
  const auto* button = oneLine.findChild<QPushButton*>("Command1");
  const auto* label = oneLine.findChild<QLabel*>("lab_title");
  const auto* text = oneLine.findChild<QTextEdit*>("txt_title");
  // bottom() is inclusive, so +1 and then the 105-twip gap; in the one-line box this lands on the
  // designed 540 twips.
  EXPECT_EQ(button->y(), label->geometry().bottom() + 1 + twipsToPixels(105, &oneLine));
  // The text field lies exactly over the label.
  EXPECT_EQ(text->geometry(), label->geometry());
  // A one-line message gives the designed window.
  EXPECT_EQ(button->y(), twipsToPixels(540, &oneLine));
  EXPECT_EQ(oneLine.height(), twipsToPixels(915, &oneLine));
  // The space below the buttons is that of the designed window.
  EXPECT_EQ(oneLine.height() - button->y(), twipsToPixels(915, &oneLine) - twipsToPixels(540, &oneLine));

  MessageBox tall(ui);
  std::string many;
  // Twelve CRLF-ended lines; the label must become more than eight times the one-line height.
  for (int i = 1; i <= 12; ++i) many += "Line " + std::to_string(i) + "\r\n";
  test::PrepareFor(tall, ui, many);
  const auto* tallButton = tall.findChild<QPushButton*>("Command1");
  const auto* tallLabel = tall.findChild<QLabel*>("lab_title");
  EXPECT_EQ(tall.width(), designedWidth);
  EXPECT_GT(tallLabel->height(), 8 * label->height());
  EXPECT_EQ(tallButton->y(), tallLabel->geometry().bottom() + 1 + twipsToPixels(105, &tall));
  EXPECT_EQ(tall.height() - tallButton->y(), oneLine.height() - button->y());
  // Every line fits in the label.
  EXPECT_GE(tallLabel->height(), tallLabel->heightForWidth(tallLabel->width()));
}

// Markup in the message appears literally in both the label and the text field.
TEST(MessageBox, MessageIsPlainTextNotMarkup) {
  UiState ui;
  MessageBox box(ui);
  test::PrepareFor(box, ui, "<b>not bold</b> & <i>x</i>");
  EXPECT_EQ(box.findChild<QLabel*>("lab_title")->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.findChild<QTextEdit*>("txt_title")->toPlainText(), "<b>not bold</b> & <i>x</i>");
}

// The 60-character path has no spaces, and the copied text breaks it after 40 characters. Each
// CRLF becomes a newline and the final one is dropped; clicking either widget copies the same
// text.
TEST(MessageBox, ClickOnTheMessageCopiesTheBrokenTextAndStaysOpen) {
  UiState ui;
  const std::string longWord = std::string(9, 'a') + "\\" + std::string(29, 'b') + "\\" + std::string(17, 'c') +
                               "\\" + std::string(2, 'd');
  // Guards the split: 9+1+29+1+17+1+2 = 60, so substr(0, 40) and substr(40) cut it into 40 and 20
  // characters.
  ASSERT_EQ(longWord.size(), 60u);
  const std::string message = "Cannot open " + longWord + "\r\nSecond line\r\n";
  const QString expected = QString::fromStdString("Cannot open " + longWord.substr(0, 40) + "\n" +
                                                  longWord.substr(40) + "\nSecond line");
  for (const char* target : {"lab_title", "txt_title"}) {
    // Seeds the clipboard with another value so that leftover text from the previous target cannot
    // match.
    QApplication::clipboard()->setText("old");
    bool stillOpen = false;
    whenModalOpens([&](QDialog* d) {
      QWidget* clicked = d->findChild<QWidget*>(target);
      // Clicks on a QTextEdit are taken by its viewport, so the click is sent there.
      if (auto* field = qobject_cast<QTextEdit*>(clicked)) clicked = field->viewport();
      QTest::mouseClick(clicked, Qt::LeftButton);
      // Read before Command1 is clicked, to show that the click on the message alone leaves the
      // box open.
      stillOpen = d->isVisible();
      EXPECT_EQ(QApplication::clipboard()->text(), expected) << target;
      QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    ShowMessageBox(ui, message, kMessagePlain);
    EXPECT_TRUE(stillOpen) << target;
  }
}

}  // namespace
}  // namespace halvren
