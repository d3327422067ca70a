#pragma once
// The passive screen elements most screens are made of: a picture (on the shell's 2D display
// a surface, during play a memory image drawn through the 3D back-end), a picture holding a
// text drawn with a shell GDI font, and a text label drawn with a shell soft font.

#include <cstdint>

#include "app/files/image_bmp.h"
#include "platform/display/gdi.h"
#include "platform/display/surface.h"
#include "ui/ui_object.h"

class SoftFont;

constexpr int kBlitOpaque = 100;
constexpr int kBlitColourKeyed = 101;
constexpr int kBlitScaled = 103;

constexpr int kPictureSurface = 1;
constexpr int kPictureImage = 2;
constexpr int kPictureNone = 3;

class PictureGadget : public TimedScreenElement {
 public:
  // An empty picture (a surface picture without a surface).
  explicit PictureGadget(int32_t objectId);
  // A blank offscreen surface of width x height filled with palette index 0.
  PictureGadget(int width, int height, int systemMemory);
  // A picture of the given kind loaded from a bitmap.
  PictureGadget(const char* name, int pictureKind, int systemMemory);
  ~PictureGadget() override;

  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  int Width() const override;
  int Height() const override;
  virtual bool Load(const char* name);
  virtual void SetBlitMode(int mode);

  void SetClipRect(int left, int top, int right, int bottom);
  // Surface pictures only: fills the whole surface with a palette index (-1: the colour key).
  void FillPicture(int colour);
  // The extent of a text in a shell GDI font on the picture's surface (one pixel of extra
  // spacing), and the text drawn onto it at (x, y).
  dd::Size MeasureGdiText(const char* text, int fontIndex);
  void DrawGdiTextAt(const char* text, int red, int green, int blue, int fontIndex, int x, int y);

  int32_t blitMode = kBlitOpaque;
  char* fileName = nullptr;
  int32_t colourKey = 0;
  int32_t sharedPicture = 0;
  UiRect fullRect;
  UiRect clipRect;
  int32_t clipEnabled = 0;
  int32_t systemMemory = 0;
  int32_t kind = kPictureSurface;
  dd::Surface* surface = nullptr;
  ImageRecord* image = nullptr;
  dd::SurfaceDesc surfaceDesc;

 protected:
  void CreateBlankSurface(int width, int height, int fillColour);
  void FreePicture();

 private:
  int DrawSurface2D(dd::Surface* target, const UiRect& clip, const dd::Rect& source);
  void DrawSurface3D(const UiRect& clip, const dd::Rect& source);
  void DrawImage(const UiRect& clip);
};

class GdiTextGadget : public PictureGadget {
 public:
  // Width -1: as wide and high as the text's extent; -2: the first character's width and the
  // extent of the text without its last character as height. Background 254 is transparent.
  GdiTextGadget(const char* text, int red, int green, int blue, int fontIndex, int width, int height, int textX,
                int textY, int bgColour);
  ~GdiTextGadget() override;

  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  // Replaces the text and draws it again (DrawText flags given by the caller).
  void SetText(const char* newText, uint32_t flags);

  char* text = nullptr;
  int32_t bgColour = 0;
  int32_t fontIndex = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t textX = 0, textY = 0;

 private:
  void RenderText(uint32_t flags);
  uint32_t lastFlags_ = 0;
};

class TextLabelGadget : public ScreenElement {
 public:
  // Width -1: as wide as the text (text at 0); textX -1 centres the text. Height likewise.
  TextLabelGadget(const char* text, int textColour, int fontIndex, int width, int height, int textX, int textY,
                  int bgColour);
  ~TextLabelGadget() override;

  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  void SetText(const char* newText);
  // Replaces the text and lays it out again in the current rectangle (-1 centres).
  void SetTextAligned(const char* newText, int xOffset, int yOffset);

  char* text = nullptr;
  int32_t bgColour = 254;
  int32_t textColour = 255;
  int32_t textX = 0, textY = 0;
  int32_t frameInner = 0, frameOuter = 0;
  int32_t frameOn = 0;
  SoftFont* font = nullptr;
};

// An owned MemAlloc copy of a text (null for null).
char* CopyUiText(const char* text);
