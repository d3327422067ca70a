// The overhead map and the radar: the topographic image, the blips, arrows and diamonds, the
// nav points with their 3D-view markers and the mission-area box.

#include "ui/overhead_map.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/display/draw8.h"
#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/sprite3d.h"
#include "render/view_projection.h"
#include "tank/hmntank.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"
#include "ui/hud_target_box.h"
#include "ui/ingame_backdrop.h"
#include "ui/nav_points.h"
#include "ui/picture_gadget.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "render/soft_text_state.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/level_choices.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/net_services.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/proximity_grid.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"

namespace {

// The world is 2^17 units across, so the projections here scale by a pixel size and shift right by
// 17 in place of a division.
constexpr float kMapWorldSize = 131072.0f;
// Half of the radar's window: 32 cells of 512 units. The whole window is 32768 units, or 2^15,
// hence the shift by 15 in RadarWorldToPanel.
constexpr float kRadarHalfWindow = 16384.0f;
constexpr float kMarkerNearCamera = 24576.0f;

TopoMap gTopo;
// Runs from 0 to 8 and is advanced in DrawOverheadMap. The player slot that equals it has its
// units drawn in the second colour, so the players blink in turn.
int gBlinkPhase = 0;
int gSpinAngle = 0;
// One blink state for all diamonds. DrawMapDiamond changes it and MapDiamondColour only reads it.
struct {
  int32_t toggleTick = 0;
  int phase = 0;
  int colour = 0;
} gDiamond;

// Rounded to the nearest integer, halves to even (the FPU's rounding).
int Rnd(double v) { return int(std::nearbyint(v)); }

bool InWorld(float x, float z) { return x >= 0.0f && x <= kMapWorldSize && z >= 0.0f && z <= kMapWorldSize; }

// A player's view target; until the view has been given one, the player's tank (what the
// view follows from the start).
GameObject* ViewTargetOf(const HumanPlayer* player) {
  if (!player) return nullptr;
  return player->m_viewTarget ? player->m_viewTarget : player->m_tank;
}

// Leaves *out untouched and answers false when there is no local player or the player has neither
// a view target nor a tank.
bool ViewTargetPosition(Vector3* out) {
  GameObject* target = ViewTargetOf(gLocalPlayer);
  if (!target) return false;
  target->GetPosition(out);
  return true;
}

Vector3 RadarCentre() {
  Vector3 v;
  ViewTargetPosition(&v);
  return v;
}

// This layout entry and the next carry a plain number in their left field, not a rectangle.
int MapSquareSize() { return GetHudRect(kHudMapSquare).left; }
int MapTextOffset() { return GetHudRect(kHudMapTextOffset).left; }

// The transform of the panel on show.
bool PanelPoint(const Vector3& p, int& sx, int& sy) {
  return MapPanelIsLarge() ? MapWorldToPanel(p.x, p.z, sx, sy) : RadarWorldToPanel(p.x, p.z, sx, sy);
}

// The level-type flag of a network game (the shell's race-level flag): on a race level every
// player's tank is marked on the map and the diamonds carry no "n".
bool LevelTypeFlag() { return gRaceLevel != 0; }

// Two passes over the players: first the blips of their units, then the arrows of the view
// targets, so that an arrow lies over the blips at the same spot. It has to run between
// Begin2DMode and End2DMode, which DrawOverheadMap supplies.
void DrawMapUnits() {
  const bool large = MapPanelIsLarge();
  for (int slot = 0; slot < kNumPlayerSlots; ++slot) {
    Player* player = gPlayerArray[slot];
    if (!player || !player->IsActive()) continue;
    for (GameObject* list : {player->MobileList(), player->StaticList()}) {
      // The walk starts behind the list's head, so the head object itself gets no blip.
      for (GameObject* object = list->m_ownerNext; object; object = object->m_ownerNext) {
        if (ReadAttribInt(object->m_attrib, kUAVisibleOnRadar) == 0) continue;
        Vector3 p;
        object->GetPosition(&p);
        int sx = 0, sy = 0;
        const bool inside = PanelPoint(p, sx, sy);
        // The large map draws the blip whatever the transform answered; the radar needs the unit
        // inside its window.
        if (large || inside) DrawMapBlip(sx, sy, object, slot);
      }
    }
  }
  for (int slot = 0; slot < kWorldPlayerSlot; ++slot) {
    auto* human = static_cast<HumanPlayer*>(gPlayerArray[slot]);
    GameObject* target = human && human->InUse() ? ViewTargetOf(human) : nullptr;
    if (!target) continue;
    Vector3 p;
    target->GetPosition(&p);
    int sx = 0, sy = 0;
    const bool inside = PanelPoint(p, sx, sy);
    // A target with no hit points left gets no arrow, even while the view still rests on it.
    if (!(large ? InWorld(p.x, p.z) : inside) || target->m_hitPoints <= 0) continue;
    int angle = target->GetYaw();
    // For a tank the arrow shows where the turret points: hull yaw plus turret yaw. The sum may
    // pass a full turn, because DrawMapArrow wraps it.
    if (target->IsKindOf(kClassHumanTank)) angle += static_cast<HumanTankObject*>(target)->m_turretYaw;
    DrawMapArrow(sx, sy, angle, 10.0f, human->m_colours[0], human->m_colours[1]);
  }
}

void DrawNetworkTanks() {
  if (!Net().IsNetworkGame() || !gLocalPlayer) return;
  const int local = gLocalPlayer->Slot();
  const int n = MapTextOffset();
  for (int slot = 0; slot < kWorldPlayerSlot; ++slot) {
    auto* human = static_cast<HumanPlayer*>(gPlayerArray[slot]);
    if (!human || !human->InUse() || !human->m_tank) continue;
    // The local slot is checked against the table size before it indexes the alliance matrix. The
    // player's own tank doesn't count as allied, so it is marked only on a race level.
    const bool allied = local >= 0 && local < kNumPlayerSlots && gAllianceMatrix[local][slot] && slot != local;
    if (!LevelTypeFlag() && !allied) continue;
    Vector3 p;
    human->m_tank->GetPosition(&p);
    int sx = 0, sy = 0;
    const bool inside = PanelPoint(p, sx, sy);
    if (!(MapPanelIsLarge() ? InWorld(p.x, p.z) : inside)) continue;
    // Two diamonds, one pixel apart in size, make a thicker outline. The name then starts at the
    // height of the lower tip.
    DrawMapDiamond(sx, sy, n, human->m_colours[0]);
    DrawMapDiamond(sx, sy, n - 1, human->m_colours[0]);
    DrawSoftTextAt(sx, sy + n, human->m_name);
  }
}

void DrawMapNavPoints() {
  if (!gNavPoints) return;
  const bool large = MapPanelIsLarge();
  const HudRect radar = MapPanelRect();
  int seen = 0;
  // The loop ends as soon as the counted nav points have been seen, so numActiveNavPoints must
  // agree with the slots in use: a count too low would leave the last ones undrawn.
  for (int i = 0; i < kMaxNavPoints && seen < numActiveNavPoints; ++i) {
    NavPoint* point = gNavPoints[i];
    if (!point || !point->IsInUse()) continue;
    ++seen;
    if (ForgetGoneNavPointObjects(i)) {
      // Freeing the nav point lowered numActiveNavPoints as well. With 3 in use and the first one
      // freed, the limit falls to 2; if seen stayed at 1, the loop would stop after one more and
      // miss the last.
      --seen;  // no longer counted
      continue;
    }
    const Vector3 p = point->Position();
    int sx = 0, sy = 0;
    if (large) {
      // The large map covers the whole world, so a nav point outside it is skipped instead of
      // being pinned to an edge.
      if (!MapWorldToPanel(p.x, p.z, sx, sy)) continue;
    } else if (!RadarWorldToPanel(p.x, p.z, sx, sy)) {
      // Pinned just inside the panel's edge nearest to it.
      if (sx > radar.right) sx = radar.right - 4;
      if (sx < radar.left) sx = radar.left + 4;
      if (sy > radar.bottom) sy = radar.bottom - 4;
      if (sy < radar.top) sy = radar.top + 4;
    }
    point->Draw(sx, sy, large);
    // Every followed object near the camera gets a marker in the 3D view, while the icon above
    // stands only at the position of the first live one.
    for (GameObject* object : point->m_refObjects)
      if (object && IsObjectNearCamera(object)) DrawObjectiveMarker(object);
  }
}

// The mission-area box of the level's edge cells.
void DrawMissionArea(const HudRect& frame) {
  const int32_t* e = gLevelVars.worldEdge;
  // The edge cells are 512 units wide and their x index runs against world x. As the panel mirrors
  // x too, the index grows to the right on the map: e[0] = 20 gives 235 * 512 = 120320, which is
  // column left + 20 on a panel 256 pixels wide.
  const float x1w = float((255 - e[0]) * 512), z1w = float(e[1] * 512);
  const float x2w = float((255 - e[2]) * 512), z2w = float(e[3] * 512);
  if (MapPanelIsLarge()) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // On the large map the box appears only when both corners lie in the world.
    const bool first = InWorld(x1w, z1w) && MapWorldToPanel(x1w, z1w, x1, y1);
    const bool second = InWorld(x2w, z2w) && MapWorldToPanel(x2w, z2w, x2, y2);
    if (first && second) Draw2DFrame(x1, y1, x2, y2, kMissionAreaColour);
    return;
  }
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The answers are ignored on purpose: the radar gives usable pixels for corners outside its
  // window too, and the sides are cut to the frame below.
  RadarWorldToPanel(x1w, z1w, x1, y1);
  RadarWorldToPanel(x2w, z2w, x2, y2);
  // Mind the names: lo picks the greater value, to hold a start point at or after the frame's near
  // edge, and hi picks the smaller, to hold an end point at or before the far edge.
  const auto lo = [](int a, int b) { return a > b ? a : b; };
  const auto hi = [](int a, int b) { return a < b ? a : b; };
  Begin2DMode();
  // A side that lies beyond its own frame edge is left out and the others are cut at the frame, so
  // the box looks open where it runs off the radar.
  if (x1 >= frame.left) Draw2DLine(x1, lo(y1, frame.top), x1, hi(y2, frame.bottom), kMissionAreaColour);
  if (y1 >= frame.top) Draw2DLine(lo(x1, frame.left), y1, hi(x2, frame.right), y1, kMissionAreaColour);
  if (x2 < frame.right) Draw2DLine(x2, lo(y1, frame.top), x2, hi(y2, frame.bottom), kMissionAreaColour);
  if (y2 < frame.bottom) Draw2DLine(lo(x1, frame.left), y2, hi(x2, frame.right), y2, kMissionAreaColour);
  End2DMode();
}

}  // namespace

// Only the wish for the large map. Drawing code should ask MapPanelIsLarge, which also looks at
// the HUD row.
int32_t gOverheadMapLarge = 0;

const TopoMap& GetTopoMap() { return gTopo; }

// With room in the buffer, "ALPHA.LVL" becomes "grids\gohs\ALPHA_TOPO.tga": the last four
// characters are dropped as the extension, whatever they are. Refusing separators and ".." keeps
// the result inside that folder.
bool TopoMapPath(const char* levelName, char* out, std::size_t outSize) {
  if (!levelName || !out || outSize == 0) return false;
  out[0] = '\0';
  const std::size_t n = std::strlen(levelName);
  if (n < 5 || std::strpbrk(levelName, "\\/:") || std::strstr(levelName, "..")) return false;
  const int written = std::snprintf(out, outSize, "grids\\gohs\\%.*s_TOPO.tga", int(n - 4), levelName);
  // A path that was cut short counts as a failure and is emptied, so that no wrong file gets
  // opened.
  if (written < 0 || std::size_t(written) >= outSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// The surface flag has to be read before the record is reset, or the back-end would keep its copy
// of the map.
void FreeTopoMap() {
  if (gTopo.onBackendSurface) FreeHudTopoMap();
  MemFree(gTopo.pixels);
  gTopo = TopoMap{};
}

// The old map goes first, so that every failure below leaves an empty record, which DrawMapImage
// takes as nothing to draw.
int LoadTopoMap() {
  FreeTopoMap();
  char path[160];
  if (!TopoMapPath(gLevelName, path, sizeof path)) return 0;
  int w = 0, h = 0;
  uint8_t* pixels = nullptr;
  if (!ReadTga(&w, &h, &pixels, path)) {
    DebugPrintf("LoadTopoMap: no topographic map in %s\n", path);
    return 0;
  }
  // Width and height are stored as 16-bit values, so anything above 32767 is refused here.
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) {
    MemFree(pixels);
    return 0;
  }
  const std::size_t row = std::size_t(w);
  // Swaps the rows from the outside inwards, turning the image to top row first. The middle row of
  // an odd height stays where it is.
  for (int i = 0; i < h / 2; ++i) {
    uint8_t* a = pixels + row * std::size_t(i);
    uint8_t* b = pixels + row * std::size_t(h - 1 - i);
    for (std::size_t x = 0; x < row; ++x) std::swap(a[x], b[x]);
  }
  // A back-end that keeps the map on a surface of its own makes it from the file's values.
  const int kept = LoadHudTopoMap(pixels, w, h, kTopoLandColour);
  // Zero means the back-end failed and the load is given up. A positive value means it holds the
  // map itself; a negative one leaves the drawing to the pixels kept here.
  if (kept == 0) {
    MemFree(pixels);
    return 0;
  }
  gTopo.onBackendSurface = kept > 0;
  // The values may be reduced to land and transparent only now, after the back-end has had the
  // file's own. The pixels stay even when a surface exists, because DrawMapImage tests them to
  // know that a map is loaded.
  for (std::size_t i = 0; i < row * std::size_t(h); ++i) pixels[i] = TopoPixel(pixels[i]);
  gTopo.width = int16_t(w);
  gTopo.height = int16_t(h);
  gTopo.pixels = pixels;
  gTopo.source[0] = gTopo.source[1] = 0;
  gTopo.source[2] = w;
  gTopo.source[3] = h;
  return 1;
}

bool MapPanelIsLarge() { return gOverheadMapLarge != 0 && GetHudRow() != 0; }

HudRect MapPanelRect() {
  if (MapPanelIsLarge()) return GetHudRect(kHudLargeMap);
  HudRect r = GetHudRect(kHudSmallMap);
  const int row = GetHudRow();
  if (row == 3 || row == 4) {
    // Only a position in these rows: the panel takes row 2's size.
    const HudRect& sized = GetHudRectFor(kHudSmallMap, 2);
    r.right = r.left + (sized.right - sized.left);
    r.bottom = r.top + (sized.bottom - sized.top);
  }
  return r;
}

// Both axes are mirrored: x grows to the left and z upwards, counted from the panel's bottom right
// corner. On a panel 256 pixels wide, x = 65536 gives 256 * 65536 >> 17 = 128, so sx is right -
// 128. The pixels are set even when the answer is false.
bool MapWorldToPanel(const float& x, const float& z, int& sx, int& sy) {
  const HudRect p = MapPanelRect();
  const int w = p.right - p.left + 1, h = p.bottom - p.top + 1;
  sx = p.right - (Rnd(double(w) * x) >> 17);
  sy = p.bottom - (Rnd(double(h) * z) >> 17);
  return InWorld(x, z);
}

// Measures from the panel's centre, which stands for the view target. On a panel 128 pixels wide,
// a point 8192 units further along x gives 8192 * 128 >> 15 = 32 and lands 32 pixels left of the
// centre.
bool RadarWorldToPanel(const float& x, const float& z, int& sx, int& sy) {
  const HudRect p = MapPanelRect();
  const int w = p.right - p.left + 1, h = p.bottom - p.top + 1;
  const int cx = p.left + (p.right - p.left) / 2, cy = p.top + (p.bottom - p.top) / 2;
  const Vector3 v = RadarCentre();
  sx = cx - (Rnd(double(x - v.x) * w) >> 15);
  sy = cy - (Rnd(double(z - v.z) * h) >> 15);
  // The window's bounds are cut to whole units before the comparison, and both ends count as
  // inside.
  const int x0 = int(v.x - kRadarHalfWindow), x1 = int(v.x + kRadarHalfWindow);
  const int z0 = int(v.z - kRadarHalfWindow), z1 = int(v.z + kRadarHalfWindow);
  return x >= float(x0) && x <= float(x1) && z >= float(z0) && z <= float(z1);
}

bool RadarImageWindow(int width, int height, float vx, float vz, const HudRect& panel, int source[4],
                      int destination[4]) {
  // Written as a negated range test so that a NaN position is refused too. Unlike InWorld, the far
  // edges don't count as inside.
  if (!(vx >= 0.0f && vx < kMapWorldSize && vz >= 0.0f && vz < kMapWorldSize)) return false;
  // For an image 256 wide and vx = 65536, ix is 256 - 128 = 128 and ax is 32, so the window takes
  // columns 96 to 160.
  const int ix = width - (Rnd(double(width + 1) * vx) >> 17);
  const int iy = height - (Rnd(double(height + 1) * vz) >> 17);
  const int ax = Rnd(double(width + 1) * kRadarHalfWindow) >> 17;
  const int az = Rnd(double(height + 1) * kRadarHalfWindow) >> 17;
  int s[4] = {ix - ax, iy - az, ix + ax, iy + az};
  int d[4] = {panel.left, panel.top, panel.right, panel.bottom};
  // Each source pixel cut away moves the matching panel side by one panel pixel, with no regard to
  // the scale: a left side at -10 becomes 0 and the destination starts at panel.left + 10.
  if (s[0] < 0) d[0] -= s[0], s[0] = 0;
  if (s[1] < 0) d[1] -= s[1], s[1] = 0;
  if (s[2] > width) d[2] -= s[2] - width, s[2] = width;
  if (s[3] > height) d[3] -= s[3] - height, s[3] = height;
  if (s[0] >= s[2] || s[1] >= s[3]) return false;
  // The caller's arrays are written only on success.
  std::memcpy(source, s, sizeof s);
  std::memcpy(destination, d, sizeof d);
  return true;
}

void FillMapBackdrop(ScreenTriangle* triangles[2]) {
  const HudRect p = MapPanelRect();
  const int32_t rect[4] = {p.left - 2, p.top - 2, p.right + 2, p.bottom + 2};
  FillTranslucentQuads(triangles, rect, 23, 23, 19, 95.0);
}

// Must run before DrawOverheadMap, which doesn't draw the image itself; otherwise the image would
// cover the blips. The large map shows the whole source rectangle, while the radar replaces both
// rectangles with its window.
void DrawMapImage() {
  if (!gTopo.pixels) return;
  const HudRect panel = MapPanelRect();
  int src[4] = {gTopo.source[0], gTopo.source[1], gTopo.source[2], gTopo.source[3]};
  int dst[4] = {panel.left, panel.top, panel.right, panel.bottom};
  if (!MapPanelIsLarge()) {
    Vector3 v;
    if (!ViewTargetPosition(&v) || !RadarImageWindow(gTopo.width, gTopo.height, v.x, v.z, panel, src, dst)) return;
  }
  if (gTopo.onBackendSurface) {
    DrawHudTopoMap(src, dst);
    return;
  }
  ImageRecord image{gTopo.width, gTopo.height, gTopo.width, gTopo.pixels};
  // The clip is pushed before it is narrowed, so that PopClipRect gives the caller's clip back.
  PushFullScreenClip();
  SetClipRect(dst[0], dst[1], dst[2], dst[3]);
  BlitBitmap(src, dst, &image, 1.0f, kHudColourKey);
  PopClipRect();
}

// Later steps lie over earlier ones: units, network tanks, nav points, the boundary picture and
// last the mission-area box. It also advances the blink and the spin, so a second call in one
// frame would speed them up.
void DrawOverheadMap() {
  const HudRect panel = MapPanelRect();
  const HudRect frame = {panel.left - 2, panel.top - 2, panel.right + 2, panel.bottom + 2};
  const int32_t bevel[4] = {frame.left, frame.top, frame.right, frame.bottom};
  DrawBevelFrame(bevel);
  Begin2DMode();
  DrawMapUnits();
  End2DMode();
  if (gGameTick % 4 == 0 && ++gBlinkPhase > 8) gBlinkPhase = 0;
  // Steps per drawn frame, not per game tick: 32 draws make a full turn of 2048.
  gSpinAngle = (gSpinAngle + 64) & 2047;
  Begin2DMode();
  DrawNetworkTanks();
  End2DMode();
  DrawMapNavPoints();
  // Counts drawn frames, so the picture stays up for as many draws as the counter was set to.
  if (gMissionBoundaryFrames > 0) {
    DrawHudPicture(GetHudArt().missionBoundary, HudPictureRect(GetHudArt().missionBoundary));
    --gMissionBoundaryFrames;
  }
  DrawMissionArea(frame);
}

void DrawMapArrow(int x, int y, int angle, float length, int colourA, int colourB) {
  // Half a turn is taken off because the map is mirrored on both axes. The double remainder brings
  // negative angles into 0..2047 as well: yaw 0 becomes 1024, and the tip lies half a length above
  // (x, y).
  const int f = ((angle - 1024) % 2048 + 2048) % 2048;
  const int tipX = int(float(x) + TableSin(f) * length * 0.5f);
  const int tipY = int(float(y) + TableCos(f) * length * 0.5f);
  // The two rear corners lie one length behind the tip, 85 units (about 15 degrees) to either
  // side, which gives a slim triangle. The mask wraps the table index.
  const int ax = tipX - Rnd(length * TableSin((f + 85) & 2047)), ay = tipY - Rnd(length * TableCos((f + 85) & 2047));
  const int bx = tipX - Rnd(length * TableSin((f - 85) & 2047)), by = tipY - Rnd(length * TableCos((f - 85) & 2047));
  Draw2DLine(tipX, tipY, ax, ay, colourA);
  Draw2DLine(ax, ay, bx, by, colourB);
  Draw2DLine(tipX, tipY, bx, by, colourA);
}

void DrawMapBlip(int x, int y, GameObject* object, const int& slot) {
  if (!object || slot < 0 || slot >= kNumPlayerSlots || !gPlayerArray[slot]) return;
  const Player* owner = gPlayerArray[slot];
  const int colour = gBlinkPhase == slot ? owner->m_colours[1] : owner->m_colours[0];
  // Tested before the class, so this type gets the turning cross even if it would also pass as a
  // mobile object. The two lines stay at right angles and turn with gSpinAngle.
  if (object->m_type == kTypeAAV) {
    const int s = Rnd(4.0f * TableSin(gSpinAngle)), c = Rnd(4.0f * TableCos(gSpinAngle));
    Draw2DLine(x - s, y - c, x + s, y + c, colour);
    Draw2DLine(x + c, y - s, x - c, y + s, colour);
  } else if (object->IsKindOf(kClassMobileObject)) {
    DrawMapArrow(x, y, object->GetYaw(), 7.0f, colour, owner->m_colours[1]);
  } else if (ReadAttribInt(object->m_attrib, kUAVisibleOnRadar) == 2) {
    Draw2DLine(x, y, x + 1, y, colour);
    Draw2DLine(x, y + 1, x + 1, y + 1, colour);
  } else {
    const int n = MapSquareSize();
    Draw2DFrame(x, y, x + n, y + n, colour);
  }
}

int MapDiamondColour() { return gDiamond.colour; }

// A toggleTick left higher than the tick count would hold the diamonds' blink until the count had
// passed it by more than 16.
void ResetOverheadMapState() {
  gBlinkPhase = 0;
  gSpinAngle = 0;
  gDiamond.toggleTick = 0;
  gDiamond.phase = 0;
  gDiamond.colour = 0;
}

void DrawMapDiamond(int x, int y, int s, int colour) {
  // The first diamond drawn more than 16 ticks after the last change sets the colour for all of
  // them: its own colour in phase 0, colour 0 in phase 1. Other callers' colours have no effect
  // until the next change.
  if (gGameTick - gDiamond.toggleTick > 16) {
    gDiamond.toggleTick = gGameTick;
    gDiamond.phase ^= 1;
    gDiamond.colour = gDiamond.phase == 0 ? colour : 0;
  }
  const int c = gDiamond.colour;
  Draw2DLine(x - s, y, x, y - s, c);
  Draw2DLine(x, y - s, x + s, y, c);
  Draw2DLine(x + s, y, x, y + s, c);
  Draw2DLine(x, y + s, x - s, y, c);
  if (!LevelTypeFlag()) {
    const SoftFont* font = SoftText().current;
    const int width = font ? font->CharWidth("n") : 0;
    DrawSoftTextAt(x - GetSoftFontHeight(nullptr) / 2 + 1, y - width / 2 - 1, "n");
  }
}

void NavPoint::Draw(int x, int y, int large) const {
  const HudArt& art = GetHudArt();
  // Styles outside 0..2 show the first icon.
  PictureGadget* icon = art.mapIcons[m_style >= 0 && m_style < kNumHudMapIcons ? m_style : 0];
  // The icon gadget is shared by the nav points of its style, so it has to be placed anew before
  // each draw.
  CentreHudPicture(icon, x, y);
  DrawHudPicture(icon, HudScreenRect());
  if (large && m_name[0]) DrawSoftTextAt(x + 16, y + MapTextOffset(), m_name);
}

void DrawObjectiveMarker(GameObject* object) {
  Sprite3D* sprite = GetHudArt().objectiveMarker;
  ScreenBox box;
  if (!sprite || !ProjectObjectBox(object, 0.8f, &box)) return;
  const int minX = int(box.left), maxX = int(box.right), minY = int(box.top);
  const int bw = maxX - minX;
  // The marker grows with the object's box: 40 pixels wide gives scale 10, and from 64 pixels on
  // it stays at 16.
  sprite->SetScale(bw < 64 ? float(bw / 4) : 16.0f);
  const float at[2] = {float(minX + bw / 2), float(minY - 20)};
  ScreenSpriteRequest request;
  request.sprite = sprite;
  request.position = at;
  request.depth = 1.0f / box.nearestDepth;
  // The marker may stand over the HUD panels: the whole screen is its clip.
  ViewProjection& view = gViewProjection;
  const ViewProjection saved = view;
  const HudRect screen = HudScreenRect();
  view.left = float(screen.left);
  view.top = float(screen.top);
  view.right = float(screen.right);
  view.bottom = float(screen.bottom);
  DrawScreenSprite(request);
  // Without this the later 3D drawing would go on using the whole screen as its clip.
  view = saved;
}
