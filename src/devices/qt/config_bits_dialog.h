// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ConfigBitsDialog: Tools > "Configuration Bits...". One row per field of each
// configuration word: its name and a drop-down of the chip's own settings with their
// descriptions, and the resulting word in hex as the choices change. Bits no field
// covers keep their value.
#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/config_fields.h"
#include "ui/theme_table.h"

class QComboBox;
class QLabel;

namespace halvren {

class ConfigBitsDialog : public QDialog {
  Q_OBJECT

 public:
  // `fields` null: the field names are not available, and the dialog says so.
  // `words` are the configuration words at 8007h, 8008h and 8009h; the third shows only
  // when the fields have one.
  // `firstWord` is the address of the first word in the model's memory map (2007h on the
  // classic parts); a word without fields gets no group.
  ConfigBitsDialog(const ConfigWordFields* fields, std::array<std::int32_t, 3> words, const ThemePalette& palette,
                   QWidget* parent = nullptr, std::int32_t firstWord = kEnhancedMidrangeMap.configWord);

  // The word at 8007h (item 0), 8008h (item 1) or 8009h (item 2) as the choices make it.
  std::int32_t word(int item) const { return words_.at(static_cast<std::size_t>(item)); }

 private:
  struct Row {
    int item;  // the word: 0, 1 or 2
    const ConfigField* field;
    QComboBox* box;
  };
  void chosen();

  std::array<std::int32_t, 3> original_;
  std::array<std::int32_t, 3> words_;
  std::vector<Row> rows_;
  std::array<QLabel*, 3> wordLabels_{};
};

// Runs the dialog modally over the buffer's words. OK stores the words in the buffer
// and gives true; Cancel changes nothing and gives false.
bool ShowConfigBitsDialog(const ConfigWordFields* fields, MemoryBuffer& buffer, const ThemePalette& palette,
                          QWidget* parent = nullptr);

// Before Program All with code protection in the buffer's words: says what will happen
// and gives true for "Program anyway", false for "Cancel".
bool ConfirmCodeProtection(const CodeProtection& protection, const ThemePalette& palette, QWidget* parent = nullptr);

}  // namespace halvren
