#pragma once
// The shell's small widget pieces that the UI toolkit's gadgets use: the framed panel (an
// outlined or filled rectangle behind lists, sliders and menus), the three-part panel (the
// frame of the spin control), and the router's record of the held left button and the gadget
// that took the last mouse-down.

#include <cstdint>

#include "ui/ui_object.h"

class ButtonGadgetBase;

// Set by the router on 513 while the left button is held, cleared on 514.
extern int32_t gShellMouseDown;
// The gadget that received the last mouse-down (null when none); the router clears it on every
// mouse up and a gadget's destructor clears it when it is that gadget.
extern ButtonGadgetBase* gPressedGadget;

class FramedPanel : public ScreenElement {
 public:
  FramedPanel() = default;
  // Rectangle (0, 0, width - 1, height - 1) at depth 11.
  FramedPanel(int width, int height, int colour, int filled);

  // Outline (or filled box) of the rectangle, clipped to the clip widened by one pixel to the
  // right and at the bottom.
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;

  int32_t filled = 0;
  int32_t innerFrame = 0;
  int32_t innerColour = 0;
  int32_t colour = 0;
};

// Part offsets inside the three-part panel, from the outer part's size.
constexpr int kSpinFrameWidth = 90, kSpinFrameHeight = 105;

class ThreePartPanel : public ScreenElement {
 public:
  // Three outlines: A 90 x 105, B 85 x 40, C 51 x 24; the panel's rectangle is A's.
  explicit ThreePartPanel(int colour);

  // A at (x, y), B at (x + 3, y + 4), C at (x + 21, y + 69).
  int MoveTo(int x, int y, int newDepth) override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;

  FramedPanel parts[3];
};

// A rectangle filled with a grid of thin lines: the shell's frame decoration. Its drawn
// rectangle moves from a start rectangle to a target rectangle while its timer runs.
class GridBox : public TimedScreenElement {
 public:
  GridBox(int colour, int cellSize);
  ~GridBox() override;

  // Horizontal then vertical lines every cellSize pixels over drawRect (nothing when it is
  // empty).
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  // While the timer runs: advance, and stop the timer once the animation is complete.
  bool Update() override;
  // Moves each edge whose target differs from its start by the progress; true at progress 1.
  bool Advance(int step) override;

  int32_t cellSize = 10;
  int32_t colour = 240;
  int32_t spare = 0;
  int32_t kind = 2;
  UiRect drawRect{0, 0, -1, -1};
  UiRect targetRect{0, 0, -1, -1};
  UiRect startRect{0, 0, -1, -1};
};

// One outline rectangle in a palette colour (the modal dialogs' frame).
void DrawOutlineRect(const UiRect& rect, int colour);
