/*
 * Shows one line of soft-font text at a fixed place in its rectangle. The constructor measures the
 * text and settles both the size and the offsets; later changes keep the size. Draw packs the
 * stored state into a SoftTextBox and leaves the drawing to DrawSoftTextBox.
 */
#include "app/display/display.h"
#include "app/display/draw8.h"
#include "app/memory/memory.h"
#include "render/backend.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "ui/soft_text_box.h"

namespace {

// Without a font both sizes are 0, so a centred text starts at the middle of its span.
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
  // A size of -1 fits the label to the text and ignores the given offset. Otherwise an offset of
  // -1 centres: width 100 and text 40 give (100 - 40) >> 1 = 30.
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

// Keeps the old offsets, so a centred text of another length needs SetTextAligned. The old text is
// freed first, so newText must not point into it.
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
  SoftTextBox box;
  // Fill and frame follow the visible part, while the text position comes from the full rect, so
  // partial clipping does not shift the text.
  box.clip = visible;
  box.textColour = textColour;
  box.bgColour = bgColour;
  box.font = font;
  box.frameOn = frameOn;
  box.frameOuter = frameOuter;
  box.frameInner = frameInner;
  const char* line = text;
  const int x = rect.left + textX, y = rect.top + textY;
  DrawSoftTextBox(box, &line, &x, &y, 1);
  return 1;
}
