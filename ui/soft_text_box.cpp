/*
 * Draws a block of soft-font lines as one unit, with optional fill and frame. The clip, colour and
 * font are set first, then a single 3D scene or back-buffer lock encloses all the drawing. The
 * fill goes before the text so that it cannot cover it, and the frame goes last, on top of both.
 * The previous font is put back, but the clip and the text colour stay as this box set them.
 */
#include "ui/soft_text_box.h"

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "render/backend.h"
#include "ui/soft_text.h"

void DrawSoftTextBox(const SoftTextBox& box, const char* const* lines, const int* x, const int* y, int count) {
  const UiRect& c = box.clip;
  SetSoftTextClip(c.left, c.top, c.right, c.bottom);
  EnableSoftTextClip(1);
  SetSoftTextColour(box.textColour);
  SoftFont* previous = SetCurrentSoftFont(box.font);
  const bool on3D = g3DDisplayOpen != 0;
  if (on3D) Begin3DScene();
  else LockBackBuffer();
  if (box.bgColour != 254) {
    if (on3D) Draw2DBox(c.left, c.top, c.right, c.bottom, box.bgColour);
    else FillScreenRect(c.left, c.top, c.right, c.bottom, uint8_t(box.bgColour));
  }
  for (int i = 0; i < count; ++i)
    if (lines[i]) DrawSoftTextAt(x[i], y[i], lines[i]);
  SetCurrentSoftFont(previous);
  if (box.frameOn) {
    if (on3D) {
      Draw2DFrame(c.left, c.top, c.right, c.bottom, box.frameOuter);
      Draw2DFrame(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, box.frameInner);
    } else {
      DrawRectOutline(RectOutline{c.left, c.top, c.right, c.bottom, uint8_t(box.frameOuter)});
      DrawRectOutline(RectOutline{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, uint8_t(box.frameInner)});
    }
  }
  if (on3D) End3DScene();
  else UnlockBackBuffer();
}
