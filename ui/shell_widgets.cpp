/*
 * Draws the shell's line-work (framed panels, the three-part spin frame, animated grids and single
 * outlines) either through the 3D back-end or straight into the locked back buffer, as
 * g3DDisplayOpen decides. Rectangles are inclusive on all four sides, while gClipRect ends one
 * past its last pixel, hence the + 1 and - 1 between them. The panel and grid Draw methods change
 * the global gClipRect and put it back before returning. GridBox also runs on a timer: Update
 * calls Advance, which derives drawRect from the start and target rectangles.
 */
#include "ui/shell_widgets.h"

#include <algorithm>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "render/backend.h"
#include "ui/timed_elements.h"

int32_t gShellMouseDown = 0;
ButtonGadgetBase* gPressedGadget = nullptr;

namespace {
// Offsets of the second and third parts: the outer part's width times 0.04 and 0.24 and its
// height times 0.04 and 0.66, truncated.
const int kPartBX = int(kSpinFrameWidth * 0.04), kPartBY = int(kSpinFrameHeight * 0.04);
// 90 * 0.24 = 21.6 gives 21 and 105 * 0.66 = 69.3 gives 69.
const int kPartCX = int(kSpinFrameWidth * 0.24), kPartCY = int(kSpinFrameHeight * 0.66);
}  // namespace

FramedPanel::FramedPanel(int width, int height, int panelColour, int isFilled) {
  rect = UiRect{0, 0, width - 1, height - 1};
  dirtyRect = rect;
  colour = panelColour;
  filled = isFilled;
  ScreenElement::MoveTo(0, 0, 11);
}

int FramedPanel::Draw(dd::Surface*, int, int, const UiRect* clip) {
  // The outline's right column and bottom row lie on the clip's edge: the clip is widened by
  // one pixel to the right and at the bottom.
  const ClipRect saved = gClipRect;
  if (clip) SetClipRect(clip->left, clip->top, clip->right + 1, clip->bottom + 1);
  if (g3DDisplayOpen) {
    Begin3DScene();
    if (filled) {
      Draw2DBox(rect.left, rect.top, rect.right, rect.bottom, colour);
      if (innerFrame) Draw2DFrame(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1, innerColour);
    } else {
      Draw2DFrame(rect.left, rect.top, rect.right, rect.bottom, colour);
    }
    End3DScene();
  } else {
    LockBackBuffer();
    if (filled) {
      // The box is cut to the clip by hand; gClipRect.right - 1 turns the exclusive edge into the
      // last column that may be painted.
      const int x0 = std::max(rect.left, gClipRect.left), x1 = std::min(rect.right, gClipRect.right - 1);
      const int y0 = std::max(rect.top, gClipRect.top), y1 = std::min(rect.bottom, gClipRect.bottom - 1);
      if (x0 <= x1) FillScreenRect(x0, y0, x1, y1, uint8_t(colour));
      if (innerFrame)
        DrawRectOutline(RectOutline{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1, uint8_t(innerColour)});
    } else {
      DrawRectOutline(RectOutline{rect.left, rect.top, rect.right, rect.bottom, uint8_t(colour)});
    }
    UnlockBackBuffer();
  }
  gClipRect = saved;
  return 1;
}

ThreePartPanel::ThreePartPanel(int colour)
    : parts{FramedPanel(kSpinFrameWidth, kSpinFrameHeight, colour, 0), FramedPanel(85, 40, colour, 0),
            FramedPanel(51, 24, colour, 0)} {
  rect = parts[0].rect;
  dirtyRect = rect;
}

int ThreePartPanel::MoveTo(int x, int y, int newDepth) {
  // The parts hold absolute screen positions, so each move must place all three again; drawing
  // never derives them from the panel's rectangle.
  ScreenElement::MoveTo(x, y, newDepth);
  parts[0].MoveTo(x, y, newDepth);
  parts[1].MoveTo(x + kPartBX, y + kPartBY, newDepth);
  parts[2].MoveTo(x + kPartCX, y + kPartCY, newDepth);
  return 1;
}

int ThreePartPanel::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  for (FramedPanel& part : parts) part.Draw(surface, a, b, clip);
  return 1;
}

GridBox::GridBox(int lineColour, int cell) : cellSize(cell), colour(lineColour) {}

GridBox::~GridBox() {
  // A running timer means the element is still registered, and the registration must not outlive
  // the object.
  if (timerMode != 0) UnregisterTimedElement(this);
  Hide();
}

bool GridBox::Update() {
  // With no timer running, Advance is skipped and the call reports completion at once.
  if (timerMode != 0 && !Advance(0)) return false;
  StopTimer();
  return true;
}

bool GridBox::Advance(int step) {
  TimedScreenElement::Advance(step);
  int32_t* const draw[4] = {&drawRect.left, &drawRect.top, &drawRect.right, &drawRect.bottom};
  const int32_t from[4] = {startRect.left, startRect.top, startRect.right, startRect.bottom};
  const int32_t to[4] = {targetRect.left, targetRect.top, targetRect.right, targetRect.bottom};
  // Always computed from the start rectangle, so rounding does not build up: from 100 to 200 at
  // progress 0.25 gives 125. An edge whose start equals its target is not written, so drawRect
  // must already hold the right value there.
  for (int i = 0; i < 4; ++i)
    if (to[i] != from[i]) *draw[i] = from[i] + static_cast<int32_t>(float(to[i] - from[i]) * progress);
  Invalidate();
  return progress == 1.0f;
}

int GridBox::Draw(dd::Surface*, int, int, const UiRect* clip) {
  const UiRect r = drawRect;
  // A cell size of zero or less would keep the line loops below from ever ending.
  if (r.left > r.right || r.top > r.bottom || cellSize <= 0) return 1;
  // The lines on the right and bottom edges lie on the clip's edge.
  const ClipRect saved = gClipRect;
  if (clip) SetClipRect(clip->left, clip->top, clip->right + 1, clip->bottom + 1);
  if (g3DDisplayOpen) {
    Begin3DScene();
    // Lines start at the top left and the far edges get one only when the size fits: 0 to 25 with
    // cells of 10 gives lines at 0, 10 and 20.
    for (int y = r.top; y <= r.bottom; y += cellSize) Draw2DLine(r.left, y, r.right, y, colour);
    for (int x = r.left; x <= r.right; x += cellSize) Draw2DLine(x, r.top, x, r.bottom, colour);
    End3DScene();
  } else {
    LockBackBuffer();
    for (int y = r.top; y <= r.bottom; y += cellSize) DrawHLine(r.left, r.right, y, uint8_t(colour));
    for (int x = r.left; x <= r.right; x += cellSize) DrawVLine(x, r.top, r.bottom + 1, uint8_t(colour));
    UnlockBackBuffer();
  }
  gClipRect = saved;
  return 1;
}

// Leaves gClipRect alone, so unlike FramedPanel::Draw it takes no clip from the caller.
void DrawOutlineRect(const UiRect& r, int colour) {
  if (g3DDisplayOpen) {
    Begin3DScene();
    Draw2DFrame(r.left, r.top, r.right, r.bottom, colour);
    End3DScene();
    return;
  }
  LockBackBuffer();
  DrawRectOutline(RectOutline{r.left, r.top, r.right, r.bottom, uint8_t(colour)});
  UnlockBackBuffer();
}
