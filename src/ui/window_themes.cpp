#include "ui/window_themes.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ui/theme_paint.h"

namespace halvren {
namespace {

constexpr int kModelEntries = 70;

struct ElementColours {
  const char* name;
  std::uint32_t ThemePalette::* back;
  std::uint32_t ThemePalette::* text;
};

constexpr ElementColours kMainWindowElements[] = {
    {"label_ime", &ThemePalette::modelBack, &ThemePalette::modelText},
    {"label_info", &ThemePalette::infoBack, &ThemePalette::infoText},
    {"Label3", &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
    {"Label4", &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
    {"Label1", &ThemePalette::modelHeadBack, &ThemePalette::modelHeadText},
    {"Label5", &ThemePalette::modelBack, &ThemePalette::modelText},
    {"Label7", &ThemePalette::panelBack, &ThemePalette::panelText},
    {"label_vpp", &ThemePalette::panelBack, &ThemePalette::panelText},
    {"lfix_0", &ThemePalette::selectedBack, &ThemePalette::selectedText},
    {"lfix_1", &ThemePalette::selectedBack, &ThemePalette::selectedText},
    {"label_hex", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_status", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_conf_0", &ThemePalette::fieldBack, &ThemePalette::fieldText},
    {"label_conf_1", &ThemePalette::fieldBack, &ThemePalette::fieldText},
};

}  // namespace

void PaintMainWindow(QWidget* form1, const ThemePalette& palette) {
  if (form1 == nullptr) return;
  PaintWindowBack(form1, palette.windowBack);
  for (const ElementColours& element : kMainWindowElements) {
    PaintElement(form1->findChild<QWidget*>(QString::fromLatin1(element.name)), palette.*element.back,
                 palette.*element.text);
  }
}

void PaintModelDialog(QWidget* form5, const ThemePalette& palette) { PaintWindowBack(form5, palette.windowBack); }

void HighlightModelList(QWidget* form5, int chosen, const ThemePalette& palette) {
  if (form5 == nullptr) return;
  std::vector<QWidget*> entries;
  // Entries 1 to 70 always exist; a list of more models carries on with further numbers.
  for (int k = 1;; ++k) {
    QWidget* entry = form5->findChild<QWidget*>(QStringLiteral("opcija_%1").arg(k));
    if (entry == nullptr && k > kModelEntries) break;
    entries.push_back(entry);
  }
  HighlightEntries(entries, chosen - 1, palette);
}

}  // namespace halvren
