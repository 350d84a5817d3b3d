// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window measures are designed in twips (1/1440 inch); 15 twips make a pixel at
// 96 dots per inch, and the screen's logical DPI scales that. Screens here have square
// pixels, so one DPI (the vertical one) serves both axes.
class QWidget;

namespace halvren {

// Pixels for a length in twips on the screen of `widget` (the primary screen when null).
int twipsToPixels(int twips, const QWidget* widget = nullptr);
// Twips for a length in pixels, rounded down: the twip a pixel position starts in.
int pixelsToTwips(int pixels, const QWidget* widget = nullptr);

}  // namespace halvren
