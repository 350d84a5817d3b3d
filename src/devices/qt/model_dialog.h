// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ModelDialog: the "Select Microcontroller" dialog. Every model of the device file as an entry
// in two columns; the first 70 in their fixed places, further ones below them in the
// same scrolling list.
#include <QDialog>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "platform/settings_store.h"
#include "ui/theme_table.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace halvren {

class ModelDialog : public QDialog {
  Q_OBJECT

 public:
  // `palette` is the colour theme in force; it paints the window and the entries.
  ModelDialog(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings,
              const ThemePalette& palette, QWidget* parent = nullptr);

  // The entry of model k (1-based).
  QLabel* entry(int k) const { return entries_.at(static_cast<std::size_t>(k - 1)); }
  int choice() const { return choice_; }

  // Paints the window and the entries from the current theme.
  void settheme();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(int k);
  void highlight();
  void selectClicked();

  const DeviceTable& table_;
  ActiveModel& model_;
  MemoryBuffer& buffer_;
  SettingsStore& settings_;
  const ThemePalette& palette_;
  std::vector<QLabel*> entries_;
  QScrollArea* scroll_;
  QPushButton* cancelButton_;
  QPushButton* selectButton_;
  int choice_ = 1;
  int modelAtOpening_ = 1;
};

// Options > Change Microcontroller Model: runs the dialog modally. The caller clears the
// buffer afterwards, whatever the outcome.
void ShowModelDialog(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings,
                     const ThemePalette& palette, QWidget* parent = nullptr);

}  // namespace halvren
