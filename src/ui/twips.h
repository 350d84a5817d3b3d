#pragma once
// Window measures are designed in twips (1/1440 inch); 15 twips make a pixel at
// 96 dots per inch, and the screen's logical DPI scales that.
class QWidget;

namespace halvren {

// Pixels for a length in twips on the screen of `widget` (the primary screen when null).
int twipsToPixels(int twips, const QWidget* widget = nullptr);

}  // namespace halvren
