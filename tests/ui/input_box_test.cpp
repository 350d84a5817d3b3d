// SPDX-License-Identifier: GPL-3.0-or-later
// The input box: answers, keys, the close control and growth with the prompt.
#include "ui/input_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/qt/modal_driver.h"
#include "support/qt/prepared_dialog.h"
#include "ui/twips.h"

namespace halvren {
namespace {

using test::whenModalOpens;

// One row of the answer table: a label for failure messages, the action the modal hook performs on
// the open box, and the string AskTextBox is expected to return.
struct AskCase {
  const char* what;
  std::function<void(QDialog*)> act;
  std::string answer;
};

TEST(InputBox, AnswersByButtonKeyAndCloseControl) {
  UiState ui;
  // Looks the line edit up by object name on each call instead of keeping a pointer, because every
  // case opens a fresh box.
  const auto entry = [](QDialog* d) { return d->findChild<QLineEdit*>("txt_input"); };
  // Clears the entry before typing, so the default "9600" is replaced rather than added to; typing
  // "" leaves the line empty.
  const auto typeAnd = [entry](const char* text, std::function<void(QDialog*)> then) {
    return [entry, text, then](QDialog* d) {
      entry(d)->clear();
      QTest::keyClicks(entry(d), text);
      then(d);
    };
  };
  const auto click = [](const char* name) {
    return [name](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton); };
  };
  // Keys are sent to the entry widget, so they follow the path a user's keystroke takes from the
  // focused field.
  const auto key = [entry](Qt::Key k) { return [entry, k](QDialog* d) { QTest::keyClick(entry(d), k); }; };
  // Cancel, Esc and an emptied line all give the empty string, so the caller cannot tell them
  // apart by the answer. The close control gives the default "9600" instead, and typed spaces at
  // either end are kept.
  const AskCase cases[] = {
      {"OK keeps the default", click("Command1"), "9600"},
      {"typed text, OK, untrimmed", typeAnd(" 19200 ", click("Command1")), " 19200 "},
      {"typed text, Enter", typeAnd("4800", key(Qt::Key_Return)), "4800"},
      {"Cancel", typeAnd("4800", click("Command2")), ""},
      {"Esc", typeAnd("4800", key(Qt::Key_Escape)), ""},
      {"emptied line and OK", typeAnd("", click("Command1")), ""},
      {"close control gives the default", [](QDialog* d) { d->close(); }, "9600"},
  };
  for (const AskCase& c : cases) {
    bool sawBox = false;
    // The hook is registered before the call that opens the box, because that call returns only
    // after the box has been answered.
    whenModalOpens([&](QDialog* d) {
      // Checks the object name so that a different dialog opening fails the case rather than
      // passing it.
      sawBox = d->objectName() == "Form07";
      c.act(d);
    });
    EXPECT_EQ(AskTextBox(ui, "Enter the baud rate:", "9600"), c.answer) << c.what;
    EXPECT_TRUE(sawBox) << c.what;
  }
}

// The default opens selected, so typed keys replace it: typing "12" over a selected "7" gives
// "12", not "712".
TEST(InputBox, OpensWithTheDefaultSelectedAndFocused) {
  UiState ui;
  whenModalOpens([](QDialog* d) {
    auto* entry = d->findChild<QLineEdit*>("txt_input");
    EXPECT_EQ(d->windowTitle(), "Tarvane Halvren");
    EXPECT_EQ(QApplication::focusWidget(), entry);
    EXPECT_EQ(entry->text(), "7");
    EXPECT_EQ(entry->selectedText(), "7");
    EXPECT_TRUE(entry->alignment() & Qt::AlignHCenter);
    // Typing replaces the selected default.
    QTest::keyClicks(entry, "12");
    QTest::keyClick(entry, Qt::Key_Return);
  });
  EXPECT_EQ(AskTextBox(ui, "Serial port number:", "7"), "12");
}

// Compares a one-line prompt with a twelve-sentence prompt that ends in a CRLF line. The long box
// keeps its width and its bottom margin, and only the entry and buttons move down.
TEST(InputBox, LongPromptPushesTheEntryLineAndButtonsDown) {
  UiState ui;
  InputBox shortBox(ui);
  test::PrepareFor(shortBox, ui, "Enter the programming time (ms):");
  InputBox longBox(ui);
  std::string prompt;
  for (int i = 0; i < 12; ++i) prompt += "This prompt goes on and on about the programmer. ";
  test::PrepareFor(longBox, ui, prompt + "\r\nLast line:");

  const auto parts = [](InputBox& box) {
    return std::tuple{box.findChild<QLabel*>("lab_title"), box.findChild<QLineEdit*>("txt_input"),
                      box.findChild<QPushButton*>("Command1"), box.findChild<QPushButton*>("Command2")};
  };
  const auto [shortLabel, shortEntry, shortOk, shortCancel] = parts(shortBox);
  const auto [longLabel, longEntry, longOk, longCancel] = parts(longBox);
  // The fixed 105-twip spacing, used both between the label bottom and the entry and between the
  // entry and the buttons.
  const int gap = twipsToPixels(105, &longBox);
  EXPECT_EQ(shortEntry->y(), twipsToPixels(540, &shortBox));
  EXPECT_EQ(shortOk->y(), twipsToPixels(960, &shortBox));
  // The button top is at 960 twips and the window is 1335 twips high, which leaves 375 twips below
  // the buttons; the long box must keep that same pixel gap.
  EXPECT_EQ(shortBox.height(), twipsToPixels(1335, &shortBox));

  // The expression 4 * h / 2 is twice the height of the one-line label.
  EXPECT_GT(longLabel->height(), 4 * shortLabel->height() / 2);
  EXPECT_EQ(longLabel->width(), twipsToPixels(4455, &longBox));
  // geometry().bottom() is inclusive, so +1 gives the first row below the label before the gap is
  // added.
  EXPECT_EQ(longEntry->y(), longLabel->geometry().bottom() + 1 + gap);
  EXPECT_EQ(longEntry->height(), twipsToPixels(315, &longBox));
  EXPECT_EQ(longEntry->height(), shortEntry->height());
  EXPECT_EQ(longOk->y(), longEntry->y() + longEntry->height() + gap);
  EXPECT_EQ(longCancel->y(), longOk->y());
  EXPECT_LT(longCancel->x(), longOk->x());
  EXPECT_EQ(longBox.width(), shortBox.width());
  EXPECT_EQ(longBox.height() - longOk->y(), shortBox.height() - shortOk->y());
}

}  // namespace
}  // namespace halvren
