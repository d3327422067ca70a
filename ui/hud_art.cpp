// The HUD's set-up and end: the art of the layout row's folders, the pictures' places, the
// nav point table, the topographic map and the power-up flash rectangles.

#include "ui/hud_art.h"

#include <cstdio>

#include "app/display/display_modes.h"
#include "render/backend.h"
#include "render/sprite3d.h"
#include "ui/headsup.h"
#include "ui/hud_flashes.h"
#include "ui/hud_panels.h"
#include "ui/nav_points.h"
#include "ui/overhead_map.h"
#include "ui/picture_gadget.h"

namespace {

HudArt gArt;

constexpr int kRowWidth[kHudRowCount] = {320, 640, 640, 800, 1024};
constexpr int kRowHeight[kHudRowCount] = {240, 480, 480, 600, 768};
constexpr const char* kRowFolder[kHudRowCount] = {"data\\whud\\320x240", "data\\whud\\640x480", "data\\whud\\640x480",
                                                  "data\\whud\\800x600", "data\\whud\\1024x768"};
// The folder of row 2, which also holds the weapon icons of rows 3 and 4 and the strike icon.
constexpr const char* kSharedFolder = "data\\whud\\640x480";
constexpr const char* kWeaponIconNames[kNumHudWeaponIcons] = {"w-heatTrans", "w-sabotTrans", "w-slammerTrans",
                                                              "w-streakTrans", "w-nump"};
constexpr const char* kMapIconNames[kNumHudMapIcons] = {"Map_Boom", "Map_Palm", "Map_Look"};
constexpr float kHudSpriteScale = 16.0f;

// A row for callers that need a screen size even without a HUD. A set HUD row wins, then the
// resolution mode if it is a valid index, and otherwise row 1, which is 640 by 480.
int RowOrMode() {
  const int row = GetHudRow();
  if (row != kHudNoRow) return row;
  return gResolutionMode >= 0 && gResolutionMode < kHudRowCount ? gResolutionMode : 1;
}

PictureGadget* LoadPicture(const char* path) {
  auto* picture = new PictureGadget(path, kPictureImage, 0);
  picture->SetBlitMode(kBlitColourKeyed);
  return picture;
}

PictureGadget* LoadPictureIn(const char* folder, const char* name) {
  char path[160];
  std::snprintf(path, sizeof path, "%s\\%s", folder, name);
  return LoadPicture(path);
}

// Returns null when the sprite cannot be created or its file cannot be loaded; a half-made sprite
// is deleted here, so callers own only complete ones.
Sprite3D* LoadSprite(const char* folder, const char* name) {
  char path[160];
  std::snprintf(path, sizeof path, "%s\\%s", folder, name);
  Sprite3D* sprite = NewSprite3D();
  if (!sprite) return nullptr;
  if (!LoadNewSprite3DData(sprite, kHudSpriteScale, path)) {
    delete sprite;
    return nullptr;
  }
  return sprite;
}

// Fills gArt by overwriting its pointers, so ReleaseHudArt must have run before. The row indexes
// the tables directly and must not be kHudNoRow. For row 4 the reticles come from the 1024x768
// folder but the weapon icons from 640x480.
void LoadHudArt(int row) {
  const char* a = kRowFolder[row];
  gArt.reticles[kReticleNeutral] = LoadPictureIn(a, "Redical_neut.bmp");
  gArt.reticles[kReticleEnemy] = LoadPictureIn(a, "Redical_nme.bmp");
  gArt.reticles[kReticleObstacle] = LoadPictureIn(a, "Redical_obst.bmp");
  const char* iconFolder = row <= 2 ? a : kSharedFolder;
  for (int i = 0; i < kNumHudWeaponIcons; ++i) {
    char path[160];
    std::snprintf(path, sizeof path, "%s\\WepIcons\\%s.bmp", iconFolder, kWeaponIconNames[i]);
    gArt.weaponIcons[i] = LoadPicture(path);
  }
  gArt.strikeIcon = LoadPictureIn(kSharedFolder, "WepIcons\\strikeiconTrans.bmp");
  for (int i = 0; i < kNumHudMapIcons; ++i) {
    char path[160];
    std::snprintf(path, sizeof path, "%s\\overhead\\%s.bmp", a, kMapIconNames[i]);
    gArt.mapIcons[i] = LoadPicture(path);
  }
  gArt.textBackdrop = LoadPictureIn(a, "textbackdrop.bmp");
  gArt.missionBoundary = LoadPictureIn(a, "missionBND.bmp");
  gArt.missionBoundary->MoveTo(160, 310, 10);
  gArt.objectiveMarker = LoadSprite(a, "objicontrans.bmp");
  gArt.healthBar = LoadSprite(a, "health_bar.bmp");
  // The meter is loaded with the rest but the bar draws from health_bar alone.
  delete LoadSprite(a, "health_meter.bmp");
}

// Needs the art loaded, since centring reads each picture's size. All weapon icons go to the same
// spot because only one of them is drawn at a time. The reticles start at the screen's centre and
// are moved to the aim point when drawn.
void PlaceHudPictures(int row) {
  const int cx = kRowWidth[row] / 2, cy = kRowHeight[row] / 2;
  for (PictureGadget* reticle : gArt.reticles) {
    CentreHudPicture(reticle, cx, cy);
  }
  const HudRect& weapon = GetHudRectFor(kHudWeaponIcon, row);
  for (PictureGadget* icon : gArt.weaponIcons) icon->MoveTo(weapon.left, weapon.top, 0);
  const HudRect& strike = GetHudRectFor(kHudStrikeIcon, row);
  gArt.strikeIcon->MoveTo(strike.left, strike.top, 0);
}

// Takes the pointer by reference to clear it after the delete, so releasing twice does no harm.
template <typename T>
void Release(T*& p) {
  delete p;
  p = nullptr;
}

void ReleaseHudArt() {
  for (PictureGadget*& p : gArt.reticles) Release(p);
  for (PictureGadget*& p : gArt.weaponIcons) Release(p);
  Release(gArt.strikeIcon);
  for (PictureGadget*& p : gArt.mapIcons) Release(p);
  Release(gArt.textBackdrop);
  Release(gArt.missionBoundary);
  Release(gArt.objectiveMarker);
  Release(gArt.healthBar);
}

}  // namespace

HudArt& GetHudArt() { return gArt; }

int32_t gMissionBoundaryFrames = 0;
void FlashMissionBoundary(const int& frames) { gMissionBoundaryFrames = frames; }

HudRect HudScreenRect() {
  const int row = RowOrMode();
  return {0, 0, kRowWidth[row], kRowHeight[row]};
}

// Turns the gadget's inclusive rectangle into one with right and bottom outside, as the clipping
// and drawing code expects. A picture at left 10 that is 50 wide gives 10 to 60. A null picture
// gives an empty rectangle.
HudRect HudPictureRect(const PictureGadget* picture) {
  if (!picture) return {0, 0, 0, 0};
  return {picture->rect.left, picture->rect.top, picture->rect.left + picture->Width(),
          picture->rect.top + picture->Height()};
}

// Halves are cut to whole pixels: a picture 33 wide centred on 320 starts at 304.
void CentreHudPicture(PictureGadget* picture, int x, int y) {
  if (picture) picture->MoveTo(x - picture->Width() / 2, y - picture->Height() / 2, 10);
}

void DrawHudPicture(const PictureGadget* picture, const HudRect& clip) {
  if (!picture || !picture->image || !picture->image->pixels) return;
  const HudRect at = HudPictureRect(picture);
  // The part of the picture inside the clip rectangle; if nothing is left, the test below ends the
  // drawing.
  int dst[4] = {at.left > clip.left ? at.left : clip.left, at.top > clip.top ? at.top : clip.top,
                at.right < clip.right ? at.right : clip.right, at.bottom < clip.bottom ? at.bottom : clip.bottom};
  if (dst[0] >= dst[2] || dst[1] >= dst[3]) return;
  // The same part in the picture's own pixels. A picture at left 10 clipped at left 30 is read
  // from column 20, so clipping cuts it off without shifting or scaling it.
  const int src[4] = {dst[0] - at.left, dst[1] - at.top, dst[2] - at.left, dst[3] - at.top};
  BlitBitmap(src, dst, picture->image, 1.0f, kHudColourKey);
}

// Sets up the HUD for a layout row. The order counts: the row is set before the art is chosen by
// it, and the art is loaded before it is placed. With no row the function stops after the nav
// points, leaving the art released and the HUD undrawn.
void InitHeadsup(int row) {
  ReleaseHudArt();  // a second set-up replaces the art of the first
  InitNavPoints();
  SetHudRow(row);
  if (GetHudRow() == kHudNoRow) return;
  SetHudCameraMode(0);
  gOverheadMapLarge = 0;
  LoadTopoMap();
  LoadHudArt(GetHudRow());
  PlaceHudPictures(GetHudRow());
  InitPowerUpFlashes();
  gMissionBoundaryFrames = 0;
}

// Clearing the row makes DrawHeadsup return at once, so nothing reaches for the released art. The
// backdrop triangles are not freed here; FreeHudPanels does that.
void FreeHeadsup() {
  ReleaseHudArt();
  FreeNavPoints();
  FreeTopoMap();
  SetHudRow(kHudNoRow);
}
