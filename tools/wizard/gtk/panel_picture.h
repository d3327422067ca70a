#pragma once
// The main dialog's background, drawn by our code: a metal panel with a heading asking the
// user to choose a configuration, a recessed slot behind the list and four frames behind the
// four buttons. Drawn for a 480 x 325 panel, scaled to the window.

#include <cairo.h>

namespace wizard {

constexpr int kPanelWidth = 480, kPanelHeight = 325;
// Dialog units to pixels at the standard font: 320 x 200 units make the 480 x 325 panel.
constexpr double kUnitX = 1.5, kUnitY = 1.625;

// The 8-bit display's picture is the same drawing in fewer colours.
void DrawPanelPicture(cairo_t* cr, int width, int height, bool display8Bit);

}  // namespace wizard
