// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_layout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "buffer/qt/buffer_view.h"
#include "buffer/qt/memory_grid.h"
#include "ui/twips.h"

namespace halvren {
namespace {

constexpr int kClientWidth = 6330, kClientHeight = 6900;

// Where each control stands at the first size, in twips of the client area.
struct Placement {
  const char* name;
  int index;  // item of a control array; 0 otherwise
  int left, top, width, height;
};

constexpr Placement kPlacements[] = {
    {"Label7", 0, 120, 120, 1575, 255},
    {"label_hex", 0, 1755, 120, 4455, 255},
    {"Command1", 0, 120, 495, 1170, 375},
    {"Command2", 0, 1350, 495, 1170, 375},
    {"Command3", 0, 2580, 495, 1170, 375},
    {"Command4", 0, 3810, 495, 1170, 375},
    {"Command5", 0, 5040, 495, 1170, 375},
    {"Label1", 0, 120, 990, 1935, 255},
    {"label_ime", 0, 2115, 990, 4095, 255},
    {"label_info", 0, 120, 1305, 6090, 255},
    {"Label3", 0, 120, 1665, 6090, 255},
    {"tabla_flash", 0, 120, 1920, 5835, 1755},
    {"scrl1", 0, 5955, 1920, 255, 1755},
    {"Label4", 0, 120, 3795, 3870, 255},
    {"tabla_eeprom", 0, 120, 4050, 3675, 1755},  // 30 characters and the margins
    {"scrl2", 0, 3795, 4050, 255, 1755},
    {"lfix", 0, 4110, 4050, 2100, 255},
    {"label_conf", 0, 4110, 4305, 2100, 300},
    {"lfix", 1, 4110, 4725, 2100, 255},
    {"label_conf", 1, 4110, 4980, 2100, 300},
    // The third configuration word takes the Test Vpp switch's place on the models that
    // have one; the switch then moves to the user ID row (kVppBesideUserIds).
    {"lfix", 2, 4110, 5430, 2100, 255},
    {"label_conf", 2, 4110, 5685, 2100, 300},
    {"lids", 0, 120, 6105, 960, 255},
    {"label_id", 0, 1140, 6083, 660, 300},
    {"label_id", 1, 1845, 6083, 660, 300},
    {"label_id", 2, 2550, 6083, 660, 300},
    {"label_id", 3, 3255, 6083, 660, 300},
    {"Label5", 0, 120, 6525, 960, 255},
    {"label_status", 0, 1140, 6525, 5070, 255},
};
constexpr Placement kVppBesideUserIds{"label_vpp", 0, 4110, 6045, 2100, 375};
constexpr Placement kVppInColumn{"label_vpp", 0, 4110, 5430, 2100, 375};

constexpr int kFlashTop = 1920, kFlashBottom = 1920 + 1755;
constexpr int kEepromTop = 4050, kEepromBottom = 4050 + 1755;
// Eight more FLASH words a row: their characters.
constexpr int kMoreFlashColumnsTwips = 8 * 5 * MemoryGrid::kCharWidthTwips;

}  // namespace

WindowLayout::WindowLayout(QWidget* client, BufferView& view) : QObject(client), client_(client), view_(view) {
  client_->installEventFilter(this);
}

int WindowLayout::px(int twips) const { return twipsToPixels(twips, client_); }

QSize WindowLayout::baseSize() const { return {px(kClientWidth), px(kClientHeight)}; }

void WindowLayout::setVppBesideUserIds(bool beside) {
  if (beside == vppBesideUserIds_) return;
  vppBesideUserIds_ = beside;
  apply();
}

bool WindowLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) apply();
  return QObject::eventFilter(watched, event);
}

void WindowLayout::apply() {
  const QSize base = baseSize();
  const int extraHeight = std::max(client_->height() - base.height(), 0);
  const int extraWidth = std::max(client_->width() - base.width(), 0);
  const int flashGrows = extraHeight * 2 / 3;
  const int eepromGrows = extraHeight - flashGrows;
  const bool wide = extraWidth >= px(kMoreFlashColumnsTwips);
  const int flashWidens = wide ? px(kMoreFlashColumnsTwips) : 0;

  const auto place = [&](const Placement& p) {
    const QList<QWidget*> named = client_->findChildren<QWidget*>(QString::fromLatin1(p.name));
    if (p.index >= named.size()) return;
    QRect r(px(p.left), px(p.top), px(p.width), px(p.height));
    // Below a grid, a control moves down as far as the grid grew.
    if (p.top >= kFlashBottom) r.translate(0, flashGrows);
    if (p.top >= kEepromBottom) r.translate(0, eepromGrows);
    // The FLASH grid's caption spans it.
    if (QLatin1String(p.name) == QLatin1String("Label3")) r.setWidth(r.width() + flashWidens);
    if (p.top == kFlashTop) {
      r.setHeight(r.height() + flashGrows);
      if (p.left > 120) r.translate(flashWidens, 0);  // the bar stays right of the grid
      else r.setWidth(r.width() + flashWidens);
    }
    if (p.top == kEepromTop && (QLatin1String(p.name) == QLatin1String("tabla_eeprom") ||
                                QLatin1String(p.name) == QLatin1String("scrl2")))
      r.setHeight(r.height() + eepromGrows);
    named[p.index]->setGeometry(r);
  };
  for (const Placement& p : kPlacements) place(p);
  place(vppBesideUserIds_ ? kVppBesideUserIds : kVppInColumn);
  view_.flashGrid->setColumns(wide ? 16 : 8);
}

}  // namespace halvren
