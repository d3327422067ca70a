#include "app/display.h"
#include "app/draw8.h"
#include "app/memory.h"
#include "render/backend.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "ui/soft_font.h"
#include "ui/soft_text.h"

namespace {

void MeasureLabelText(const SoftFont* font, const char* text, int* width, int* height) {
  *width = *height = 0;
  if (font) font->MeasureText(text, *width, *height);
}

// The offset of a text in a span: a given offset, or centred for -1.
int LayOut(int given, int span, int textSize) { return given == -1 ? (span - textSize) >> 1 : given; }

}  // namespace

TextLabelGadget::TextLabelGadget(const char* initialText, int colour, int fontIndex, int width, int height,
                                 int x, int y, int background)
    : ScreenElement(-1) {
  text = CopyUiText(initialText ? initialText : "");
  textColour = colour;
  bgColour = background;
  font = GetShellSoftFont(fontIndex);
  int tw = 0, th = 0;
  MeasureLabelText(font, text, &tw, &th);
  if (width == -1) {
    width = tw;
    textX = 0;
  } else {
    textX = LayOut(x, width, tw);
  }
  if (height == -1) {
    height = th;
    textY = 0;
  } else {
    textY = LayOut(y, height, th);
  }
  rect = UiRect{0, 0, width - 1, height - 1};
  frameOn = 0;
}

TextLabelGadget::~TextLabelGadget() { MemFree(text); }

void TextLabelGadget::SetText(const char* newText) {
  MemFree(text);
  text = CopyUiText(newText ? newText : "");
}

void TextLabelGadget::SetTextAligned(const char* newText, int xOffset, int yOffset) {
  SetText(newText);
  int tw = 0, th = 0;
  MeasureLabelText(font, text, &tw, &th);
  textX = LayOut(xOffset, rect.right - rect.left, tw);
  textY = LayOut(yOffset, rect.bottom - rect.top, th);
}

int TextLabelGadget::Draw(dd::Surface*, int, int, const UiRect* clip) {
  UiRect visible;
  if (!clip || !IntersectUiRect(rect, *clip, &visible)) return 1;
  SetSoftTextClip(visible.left, visible.top, visible.right, visible.bottom);
  EnableSoftTextClip(1);
  SetSoftTextColour(textColour);
  SoftFont* previous = SetCurrentSoftFont(font);
  const bool on3D = g3DDisplayOpen != 0;
  if (on3D) Begin3DScene();
  else LockBackBuffer();
  if (bgColour != 254) {
    if (on3D) Draw2DBox(visible.left, visible.top, visible.right, visible.bottom, bgColour);
    else FillScreenRect(visible.left, visible.top, visible.right, visible.bottom, uint8_t(bgColour));
  }
  DrawSoftTextAt(rect.left + textX, rect.top + textY, text);
  SetCurrentSoftFont(previous);
  if (frameOn) {
    if (on3D) {
      Draw2DFrame(visible.left, visible.top, visible.right, visible.bottom, frameOuter);
      Draw2DFrame(visible.left + 1, visible.top + 1, visible.right - 1, visible.bottom - 1, frameInner);
    } else {
      DrawRectOutline(RectOutline{visible.left, visible.top, visible.right, visible.bottom, uint8_t(frameOuter)});
      DrawRectOutline(
          RectOutline{visible.left + 1, visible.top + 1, visible.right - 1, visible.bottom - 1, uint8_t(frameInner)});
    }
  }
  if (on3D) End3DScene();
  else UnlockBackBuffer();
  return 1;
}
