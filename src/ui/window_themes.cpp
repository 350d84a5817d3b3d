// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_themes.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/theme_paint.h"

namespace halvren {
namespace {

// Pointers to ThemePalette members name which back and text slots a control takes, so one table
// serves any palette.
struct ElementColours {
  const char* name;
  std::uint32_t ThemePalette::* back;
  std::uint32_t ThemePalette::* text;
};

// Each object name appears once; a name that several controls share, such as label_id, paints all
// of them with the same pair of slots.
constexpr ElementColours kMainWindowElements[] = {
    {"label_ime", &ThemePalette::modelBack, &ThemePalette::modelText},
    {"label_info", &ThemePalette::infoBack, &ThemePalette::infoText},
    {"Label3", &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
    {"Label4", &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
    {"Label1", &ThemePalette::modelHeadBack, &ThemePalette::modelHeadText},
    {"Label5", &ThemePalette::modelBack, &ThemePalette::modelText},
    {"lids", &ThemePalette::modelBack, &ThemePalette::modelText},
    {"Label7", &ThemePalette::panelBack, &ThemePalette::panelText},
    {"label_vpp", &ThemePalette::panelBack, &ThemePalette::panelText},
    {"lfix", &ThemePalette::selectedBack, &ThemePalette::selectedText},
    {"label_hex", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_status", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_conf", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_id", &ThemePalette::fieldBack, &ThemePalette::fieldText},
};

}  // namespace

void PaintMainWindow(QWidget* form1, const ThemePalette& palette) {
  if (form1 == nullptr) return;
  // The window is painted first; its direct children do not take this colour, which is why each
  // listed control is painted on its own below.
  PaintWindowBack(form1, palette.windowBack);
  for (const ElementColours& element : kMainWindowElements) {
    // findChildren searches all descendants, not just direct children; a name with no match gives
    // an empty list, so that control is skipped.
    for (QWidget* item : form1->findChildren<QWidget*>(QString::fromLatin1(element.name))) {
      // palette.*element.back reads the chosen slot: for "Label3" the control gets memoryHeadBack
      // behind memoryHeadText.
      PaintElement(item, palette.*element.back, palette.*element.text);
    }
  }
}

}  // namespace halvren
