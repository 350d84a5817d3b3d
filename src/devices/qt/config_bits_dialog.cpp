// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/qt/config_bits_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme_paint.h"

namespace halvren {
namespace {

// Masks to the low 16 bits before formatting, so the text is always four upper-case hex digits and
// an "h": 0x2007 gives "2007h", and -1 gives "FFFFh".
QString hexWord(std::int32_t value) {
  return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char('h');
}

}  // namespace

// original_ and words_ both start as the given words; chosen() rebuilds words_ from original_
// whenever a choice changes.
ConfigBitsDialog::ConfigBitsDialog(const ConfigWordFields* fields, std::array<std::int32_t, 3> words,
                                   const ThemePalette& palette, QWidget* parent, std::int32_t firstWord)
    : QDialog(parent), original_(words), words_(words) {
  setObjectName(QStringLiteral("configbits"));
  setWindowTitle(QStringLiteral("Configuration Bits"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QDialogButtonBox(this);
  // Without fields there are no rows and no word labels, so chosen() leaves words_ equal to the
  // given words, and the only button is Close.
  if (!fields) {
    auto* note = new QLabel(
        QStringLiteral("The configuration field names are not available: the file %1 in the program's data folder is "
                       "missing or damaged. The words can still be edited as hex in the main window.")
            .arg(QString::fromLatin1(kConfigFieldFileName)),
        this);
    note->setObjectName(QStringLiteral("confignames"));
    note->setWordWrap(true);
    layout->addWidget(note);
    buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("configclose"));
  } else {
    for (int item = 0; item < 3; ++item) {
      // Word 0 always gets a group, even when it has no fields. A later word stops the loop at its
      // first empty field list, so an empty second list also hides the third word.
      if (item > 0 && (*fields)[static_cast<std::size_t>(item)].empty()) break;
      // The title counts on from firstWord: with firstWord 8007h, item 1 reads "Config. Word
      // (8008h)".
      auto* group = new QGroupBox(QStringLiteral("Config. Word (%1)").arg(hexWord(firstWord + item)), this);
      auto* grid = new QGridLayout(group);
      int line = 0;
      for (const ConfigField& field : (*fields)[static_cast<std::size_t>(item)]) {
        auto* box = new QComboBox(group);
        box->setObjectName(QStringLiteral("config%1_%2").arg(item + 1).arg(QString::fromStdString(field.name)));
        const ConfigSetting* selected = SelectedSetting(field, words[static_cast<std::size_t>(item)]);
        // The extra first entry carries -1 as its data, which chosen() skips, so those bits keep
        // their opening value until the user picks a real setting.
        if (!selected) {
          // Bits that match no setting stay as they are until a setting is chosen.
          box->addItem(QStringLiteral("%1: no such setting").arg(hexWord(words[static_cast<std::size_t>(item)] & field.mask)), -1);
        }
        std::vector<std::int32_t> offered;
        for (std::size_t s = 0; s < field.settings.size(); ++s) {
          const ConfigSetting& setting = field.settings[s];
          // A second name for the same bits (BORV_19 beside BORV_LO) adds no choice.
          if (std::find(offered.begin(), offered.end(), setting.value) != offered.end()) continue;
          offered.push_back(setting.value);
          // The item data is the setting's index in field.settings, not its place in the box,
          // because skipped duplicates make the two differ.
          box->addItem(QString::fromStdString(setting.name + " - " + setting.description), static_cast<int>(s));
          // The box is filled and set before it is connected at the connect call below, so filling
          // it never calls chosen().
          if (&setting == selected) box->setCurrentIndex(box->count() - 1);
        }
        // The leading "&" makes the field name's first letter a keyboard shortcut, and the buddy
        // sends the focus to the box.
        auto* name = new QLabel(QStringLiteral("&") + QString::fromStdString(field.name), group);
        name->setBuddy(box);
        grid->addWidget(name, line, 0);
        grid->addWidget(box, line, 1);
        // Row keeps a pointer into *fields, so the field table must outlive the dialog.
        rows_.push_back({item, &field, box});
        connect(box, &QComboBox::currentIndexChanged, this, &ConfigBitsDialog::chosen);
        ++line;
      }
      // Only the words shown get a label; the others stay null from the {} initialiser, and
      // chosen() skips them.
      wordLabels_[static_cast<std::size_t>(item)] = new QLabel(group);
      wordLabels_[static_cast<std::size_t>(item)]->setObjectName(QStringLiteral("configword%1").arg(item + 1));
      grid->addWidget(new QLabel(QStringLiteral("Word:"), group), line, 0);
      grid->addWidget(wordLabels_[static_cast<std::size_t>(item)], line, 1);
      grid->setColumnStretch(1, 1);
      layout->addWidget(group);
    }
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("configok"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("configcancel"));
  }
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  PaintWindowBack(this, palette.windowBack);
  // Shows the starting words, since no box has signalled yet.
  chosen();
}

void ConfigBitsDialog::chosen() {
  // Each call starts again from the opening words, so only the current choices count, never
  // earlier ones.
  words_ = original_;
  for (const Row& row : rows_) {
    const int setting = row.box->currentData().toInt();
    if (setting < 0) continue;
    std::int32_t& word = words_[static_cast<std::size_t>(row.item)];
    word = ApplySetting(word, *row.field, row.field->settings[static_cast<std::size_t>(setting)]);
  }
  for (std::size_t item = 0; item < words_.size(); ++item) {
    // Shown words only; words_ is still updated for every item.
    if (wordLabels_[item]) wordLabels_[item]->setText(hexWord(words_[item]));
  }
}

bool ShowConfigBitsDialog(const ConfigWordFields* fields, MemoryBuffer& buffer, const ThemePalette& palette,
                          QWidget* parent) {
  // buffer.config[1] to [3] become items 0 to 2, and the group titles come from the buffer's
  // memory map.
  ConfigBitsDialog dialog(fields, {buffer.config[1], buffer.config[2], buffer.config[3]}, palette, parent,
                          buffer.map.configWord);
  // Cancel, or the Close-only dialog shown without fields, returns false with the buffer
  // untouched.
  if (dialog.exec() != QDialog::Accepted || !fields) return false;
  // Copies back only the words in use: with 2 in use, config[1] and config[2] get items 0 and 1,
  // and config[3] keeps its value.
  for (int item = 1; item <= configWordsInUse(buffer); ++item)
    buffer.config[static_cast<std::size_t>(item)] = dialog.word(item - 1);
  return true;
}

bool ConfirmCodeProtection(const CodeProtection& protection, const ThemePalette& palette, QWidget* parent) {
  QString text = QStringLiteral("The configuration words in the buffer turn on ");
  // When program is false, the text names only data protection (CPD), whatever data holds.
  if (protection.program) {
    text += protection.data ? QStringLiteral("program and data memory code protection (CP, CPD): the chip's program "
                                             "memory and data EEPROM cannot be read back or verified after this.")
                            : QStringLiteral("program memory code protection (CP): the chip's program memory cannot be "
                                             "read back or verified after this.");
  } else {
    text += QStringLiteral("data memory code protection (CPD): the chip's data EEPROM cannot be read back or verified "
                           "after this.");
  }
  text += QStringLiteral("\n\nErase All removes the protection together with the chip's contents.");
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Code Protection"), text, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("codeprotection"));
  QPushButton* program = box.addButton(QStringLiteral("Program anyway"), QMessageBox::AcceptRole);
  program->setObjectName(QStringLiteral("programanyway"));
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  cancel->setObjectName(QStringLiteral("programcancel"));
  // The safe answer is the one Enter and Esc give.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  PaintWindowBack(&box, palette.windowBack);
  box.exec();
  // Esc, Enter and closing the box give Cancel or no button, and so false.
  return box.clickedButton() == program;
}

}  // namespace halvren
