/*
 * Draws and measures text with GDI, both on any picture gadget's surface and for a gadget that
 * shows one text of its own. Every operation borrows a device context, sets it up through
 * TextContext and gives it back. GdiTextGadget keeps a copy of its text and the last drawing
 * flags, so Draw can paint the picture again after the surface's memory is lost.
 */
#include <cstring>

#include "app/memory/memory.h"
#include "platform/display/gdi.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"

namespace {

// The context's state for the shell's text: palette colour, no background, one pixel of
// extra character spacing, the shell font.
struct TextContext {
  TextContext(dd::Dc* context, int fontIndex) : dc(context) {
    dc->SetBkMode(dd::TRANSPARENT);
    oldExtra = dc->SetTextCharacterExtra(1);
    oldFont = dc->SelectFont(GetShellGdiFont(fontIndex));
  }
  // Puts back the font and spacing found at construction. Users hold the object in an inner block
  // so that this happens before the context is released.
  ~TextContext() {
    dc->SelectFont(oldFont);
    dc->SetTextCharacterExtra(oldExtra);
  }
  dd::Dc* dc;
  int oldExtra;
  dd::Font* oldFont;
};

// Measures on the screen's context because the gadget's constructor needs the size before its
// surface exists. Without a context the size is returned as it was constructed.
dd::Size MeasureOnScreen(const char* text, int length, int fontIndex) {
  dd::Size size;
  dd::Dc* screen = dd::GetScreenDC();
  if (!screen) return size;
  {
    TextContext context(screen, fontIndex);
    screen->GetTextExtentPoint32(text, length, &size);
  }
  dd::ReleaseScreenDC(screen);
  return size;
}

}  // namespace

dd::Size PictureGadget::MeasureGdiText(const char* text, int fontIndex) {
  dd::Size size;
  dd::Dc* dc = nullptr;
  if (!text || !surface || dd::Failed(surface->GetDC(&dc)) || !dc) return size;
  {
    TextContext context(dc, fontIndex);
    dc->GetTextExtentPoint32(text, int(std::strlen(text)), &size);
  }
  surface->ReleaseDC(dc);
  return size;
}

void PictureGadget::DrawGdiTextAt(const char* text, int r, int g, int b, int fontIndex, int x, int y) {
  dd::Dc* dc = nullptr;
  if (!text || !surface || dd::Failed(surface->GetDC(&dc)) || !dc) return;
  {
    TextContext context(dc, fontIndex);
    dc->SetTextColor(dd::PaletteRgb(uint8_t(r), uint8_t(g), uint8_t(b)));
    dc->TextOut(x, y, text, int(std::strlen(text)));
  }
  surface->ReleaseDC(dc);
  // The pixels changed behind the gadget's back, so it has to be marked for redrawing.
  Invalidate();
}

GdiTextGadget::GdiTextGadget(const char* initialText, int r, int g, int b, int font, int width, int height, int x,
                             int y, int background)
    : PictureGadget(-1) {
  bgColour = background;
  fontIndex = font;
  red = r;
  green = g;
  blue = b;
  textX = x;
  textY = y;
  blitMode = kBlitOpaque;
  const char* t = initialText ? initialText : "";
  const int length = int(std::strlen(t));
  // A width of -1 sizes the gadget to its text, and the height passed in is then ignored.
  if (width == -1) {
    const dd::Size extent = MeasureOnScreen(t, length, fontIndex);
    width = extent.cx;
    height = extent.cy;
  } else if (width == -2) {
    width = MeasureOnScreen(t, length > 0 ? 1 : 0, fontIndex).cx;
    height = MeasureOnScreen(t, length > 0 ? length - 1 : 0, fontIndex).cx;
  }
  // Right and bottom are inclusive: a width of 100 gives 0 to 99.
  rect = UiRect{0, 0, width - 1, height - 1};
  fullRect = rect;
  CreateBlankSurface(width, height, bgColour == 254 ? 254 : bgColour);
  // Background 254 is the colour key, so only the letters show; other backgrounds are copied
  // opaquely.
  if (bgColour == 254) SetBlitMode(kBlitColourKeyed);
  // Comes last because painting needs the surface, font and colours set above.
  SetText(t, 0);
}

GdiTextGadget::~GdiTextGadget() { MemFree(text); }

// Paints over whatever the surface holds; callers fill the background first.
void GdiTextGadget::RenderText(uint32_t flags) {
  dd::Dc* dc = nullptr;
  if (!surface || dd::Failed(surface->GetDC(&dc)) || !dc) return;
  {
    TextContext context(dc, fontIndex);
    dc->SetTextColor(dd::PaletteRgb(uint8_t(red), uint8_t(green), uint8_t(blue)));
    dd::Rect box{textX, textY, Width(), Height()};
    dc->DrawText(text, -1, &box, flags | dd::DT_EXPANDTABS | dd::DT_WORDBREAK);
  }
  surface->ReleaseDC(dc);
}

void GdiTextGadget::SetText(const char* newText, uint32_t flags) {
  MemFree(text);
  text = CopyUiText(newText ? newText : "");
  // Kept for Draw, which has to repeat the same layout when it restores a lost surface.
  lastFlags_ = flags;
  if (text && *text) {
    FillPicture(bgColour);
    RenderText(flags);
  }
  contentChanged = 1;
  Invalidate();
}

int GdiTextGadget::Draw(dd::Surface* target, int a, int b, const UiRect* clip) {
  // Restoring a lost DirectDraw surface brings back its memory but not its pixels, so background
  // and text are painted again before the base class copies them.
  if (surface && surface->IsLost() == dd::DDERR_SURFACELOST) {
    surface->Restore();
    FillPicture(bgColour);
    if (text && *text) RenderText(lastFlags_);
  }
  return PictureGadget::Draw(target, a, b, clip);
}
