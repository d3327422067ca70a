// The HUD's drawing each frame: the translucent backdrops, the weapon panel with its icons and
// counters, the health bar, the reticle, the strike-call markers, the overhead map and the
// power-up flashes.

#include <cstdio>

#include "app/display/draw8.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/render_poly.h"
#include "render/screen_triangle.h"
#include "render/sprite3d.h"
#include "render/vertex_pipeline.h"
#include "render/render_pools.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"
#include "ui/hud_draw.h"
#include "ui/hud_flashes.h"
#include "ui/hud_panels.h"
#include "ui/hud_target_box.h"
#include "ui/ingame_backdrop.h"
#include "ui/ingame_menu_state.h"
#include "ui/overhead_map.h"
#include "ui/picture_gadget.h"
#include "world/sight.h"
#include "ui/soft_text.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// The six backdrops: strike icon, weapon icon, the two text backdrops, the health box, the map.
constexpr int kBackdrops = 6;
constexpr int kMapBackdrop = 5;
// Two triangles make up each backdrop rectangle. They are filled once by CreateHudPanels and
// queued again every frame; null means not allocated.
ScreenTriangle* gBackdrops[kBackdrops][2] = {};

constexpr int kBracketInner = 244;
constexpr int kBracketOuter = 243;
constexpr int kBracketTicks = 40;
constexpr int kStrikeOptionTicks = 100;

// Null unless the local player has a tank of the human tank class, which is what makes the cast
// valid. Callers test for null each time.
HumanTankObject* LocalTank() {
  if (!gLocalPlayer || !gLocalPlayer->m_tank || !gLocalPlayer->m_tank->IsKindOf(kClassHumanTank)) return nullptr;
  return static_cast<HumanTankObject*>(gLocalPlayer->m_tank);
}

// The box hangs from two layout rectangles: its width follows the status line with 2 pixels added
// on each side, its height the strike icon. With the icon's top at 400 it spans 458 to 478.
HudRect HealthBox() {
  const HudRect& status = GetHudRect(kHudStatusLine);
  const HudRect& strike = GetHudRect(kHudStrikeIcon);
  return {status.left - 2, strike.top + 58, status.right + 2, strike.top + 78};
}

void Bevel(const HudRect& r) {
  const int32_t rect[4] = {r.left, r.top, r.right, r.bottom};
  DrawBevelFrame(rect);
}

void Fill(ScreenTriangle* triangles[2], const HudRect& r) {
  const int32_t rect[4] = {r.left, r.top, r.right, r.bottom};
  FillTranslucentQuadsDefault(triangles, rect);
}

// A picture framed and drawn, clipped to itself.
void DrawFramedPicture(const PictureGadget* picture) {
  if (!picture) return;
  const HudRect r = HudPictureRect(picture);
  Bevel(r);
  DrawHudPicture(picture, r);
}

// The first flare weapon's index; a tank without flares has no flare range (its range fields
// then span every weapon, which would turn every weapon into the flare icon).
int HudFlareIndex(const HumanTankObject& tank) {
  return tank.m_currentFlareSlot >= 0 ? tank.m_minFlareSlot : tank.m_numWeapons;
}

// Opens and closes its own 3D scene, so it must be called between scenes. Without a tank it
// returns before drawing anything, the strike icon included.
void DrawWeaponPanel() {
  HumanTankObject* tank = LocalTank();
  if (!tank) {
    DebugPrintf("DrawWeaponPanel: the local player has no tank with a current weapon\n");
    return;
  }
  HudArt& art = GetHudArt();
  Begin3DScene();
  const int icon = HudWeaponIconIndex(tank->CurrentWeaponIndex(kMainWeaponCycleSlot), HudFlareIndex(*tank),
                                      tank->m_maxFlareSlot);
  // An index outside the icon table leaves the weapon picture out, while the rest of the panel is
  // still drawn.
  if (icon >= 0 && icon < kNumHudWeaponIcons) DrawFramedPicture(art.weaponIcons[icon]);
  DrawFramedPicture(art.strikeIcon);
  if (art.textBackdrop) {
    const HudRect& strike = GetHudRect(kHudStrikeIcon);
    const HudRect& weapon = GetHudRect(kHudWeaponIcon);
    // One picture serves both text places. It is moved and drawn, then moved again, so each
    // drawing must come before the next move.
    art.textBackdrop->MoveTo(strike.left, strike.top + 58, 10);
    DrawFramedPicture(art.textBackdrop);
    art.textBackdrop->MoveTo(weapon.left, weapon.top + 58, 10);
    DrawFramedPicture(art.textBackdrop);
  }
  End3DScene();
}

// The ammunition line needs the weapon, its attributes, a projectile and a target name; if one is
// missing only that line is left out. The strikes line is printed in any case, with 0 when there
// is no local player.
void DrawHudCounters() {
  if (HumanTankObject* tank = LocalTank()) {
    WeaponSystem* weapon = tank->m_slotWeapons[kMainWeaponCycleSlot];
    UnitAttrib* projectile = weapon && weapon->Attrib() ? weapon->Attrib()->ProjectileUnit() : nullptr;
    const char* name = projectile ? projectile->StringAttrib(kUATargetName) : nullptr;
    if (name) {
      const HudRect& r = GetHudRect(kHudWeaponIcon);
      SetSoftTextPos(r.left + 11, r.top + 63);
      PrintSoftText("%s : %d", name, int(weapon->m_ammo));
    }
  }
  const HudRect& strike = GetHudRect(kHudStrikeIcon);
  SetSoftTextPos(strike.left + 3, strike.top + 63);
  PrintSoftText("Strikes : %d", gLocalPlayer ? int(gLocalPlayer->m_lives) : 0);
}

void DrawHealth() {
  Bevel(HealthBox());
  HumanTankObject* tank = LocalTank();
  if (!tank) return;
  const int full = tank->AttribHitPoints();
  // A tank with 30 of 120 hit points gives 0.25. A full value of zero gives an empty bar instead
  // of a division by zero, and hit points below zero are raised to an empty bar as well.
  float fraction = full > 0 ? float(tank->m_hitPoints) / float(full) : 0.0f;
  if (fraction < 0.0f) fraction = 0.0f;
  DrawHealthBar(GetHudRect(kHudHealthBar), fraction);
}

void DrawReticle() {
  Sight* sight = GetSight();
  if (!sight) return;
  const int which = ReticleForRelation(sight->GetRelation());
  // A relation without a reticle draws nothing, and this also keeps -1 from indexing the array.
  if (which < 0) return;
  PictureGadget* reticle = GetHudArt().reticles[which];
  int x = 0, y = 0;
  sight->GetAimPoint(&x, &y);
  // The aim point moves, so the picture is centred on it again every frame; near the edge the
  // screen rectangle clips it.
  CentreHudPicture(reticle, x, y);
  DrawHudPicture(reticle, HudScreenRect());
}

void DrawStrikeCallMarkers() {
  if (!gLocalPlayer || gLocalPlayer->CountSupportCalls() == 0) return;
  const HudRect& strike = GetHudRect(kHudStrikeIcon);
  for (int k = 0; k < kMaxSupportCalls; ++k) {
    // A zero tick marks a free slot. Slots are not packed, so the loop goes on past one.
    if (gLocalPlayer->m_callTicks[k] == 0) continue;
    const int t = gGameTick - gLocalPlayer->m_callTicks[k];
    // The time is capped at 40 ticks so that the brackets stay closed around the target. Uncapped,
    // the squared distance would grow again: at 50 ticks it would be back at 100 pixels.
    DrawTargetBrackets(gLocalPlayer->m_callTargets[k], t < kBracketTicks ? t : kBracketTicks, kBracketTicks);
    const int kind = gLocalPlayer->m_callKinds[k];
    // The chosen option is framed for the first 100 ticks only, while the brackets last as long as
    // the call. Kinds 0 to 3 match four consecutive layout entries starting at kHudStrikeOption0.
    if (t >= kStrikeOptionTicks || kind < 0 || kind > 3) continue;
    const HudRect& option = GetHudRect(kHudStrikeOption0 + kind);
    // Only rows 1 and 2 have option rectangles; elsewhere the brackets stand alone.
    if (option.left >= option.right) continue;
    // Option rectangles are relative to the strike icon's corner: an option with left 5 on an icon
    // at 500 is framed from 505.
    Draw2DFrame(strike.left + option.left, strike.top + option.top, strike.left + option.right,
                strike.top + option.bottom, kBracketOuter);
  }
}

}  // namespace

// Allies and empty sights share the neutral reticle, and a blocked enemy gets the obstacle one.
// Relations not listed give -1, for which DrawReticle draws nothing.
int ReticleForRelation(int relation) {
  switch (relation) {
    case kSightEnemyInRange:
      return kReticleEnemy;
    case kSightEnemyBlocked:
      return kReticleObstacle;
    case kSightNothing:
    case kSightAllyInRange:
    case kSightAllyBlocked:
      return kReticleNeutral;
    default:
      return -1;
  }
}

// Draws brackets that close in on the target's projected box as elapsed approaches total. Nothing
// is drawn when the object cannot be projected.
void DrawTargetBrackets(GameObject* target, int elapsed, int total) {
  ScreenBox box;
  if (!ProjectObjectBox(target, 1.0f, &box)) return;
  // The squared remainder makes the brackets rush in and then settle: with a total of 40 they
  // stand 1600 pixels out at 0, 100 at 30 and 0 at 40.
  const int d = (total - elapsed) * (total - elapsed);
  const int l = int(box.left) - d, t = int(box.top) - d, r = int(box.right) + d, b = int(box.bottom) + d;
  const auto outline = [](int x0, int y0, int x1, int y1, int colour) {
    Draw2DLine(x0, y0, x1, y0, colour);
    Draw2DLine(x1, y0, x1, y1, colour);
    Draw2DLine(x1, y1, x0, y1, colour);
    Draw2DLine(x0, y1, x0, y0, colour);
  };
  // Three nested outlines one pixel apart make a line three pixels thick, with colour 243 between
  // two lines of 244.
  outline(l + 1, t + 1, r - 1, b - 1, kBracketInner);
  outline(l, t, r, b, kBracketOuter);
  outline(l - 1, t - 1, r + 1, b + 1, kBracketInner);
}

// Draws the bar as one textured polygon that keeps its right edge and shrinks from the left. The
// shared sprite's corners and texture coordinates are rewritten on each call.
void DrawHealthBar(const HudRect& bar, float fraction) {
  Sprite3D* sprite = GetHudArt().healthBar;
  if (!sprite || !HandleRecord(sprite->texture)) return;
  const float right = float(bar.right), top = float(bar.top), bottom = float(bar.bottom);
  // For a bar from 100 to 199 a fraction of 0.5 gives 199 - 100 * 0.5 = 149.
  const float left = right - float(bar.right - bar.left + 1) * fraction;
  const float tw = float(sprite->texture.width), th = float(sprite->texture.height);
  // The texture is cut by the same fraction, so the picture is uncovered rather than squeezed: a
  // 64 wide texture at 0.25 starts at 48.
  const float u0 = tw - fraction * tw;
  RenderVertex* k = sprite->corners;
  k[0] = RenderVertex{left, top, 1.0f, 0.0f};
  k[1] = RenderVertex{right, top, 1.0f, 0.0f};
  k[2] = RenderVertex{right, bottom, 1.0f, 0.0f};
  k[3] = RenderVertex{left, bottom, 1.0f, 0.0f};
  // Pairs in the order of the corners above, clockwise from the top left; changing one order alone
  // would twist the picture.
  const float uvs[8] = {u0, 0.0f, tw, 0.0f, tw, th, u0, th};
  for (int i = 0; i < 8; ++i) sprite->uvs[i] = uvs[i];
  sprite->LinkPolygon();
  RenderPoly* list = &sprite->poly;
  RenderPoly* last = nullptr;
  const HudRect screen = HudScreenRect();
  ClipPolysToViewport(&list, &last, float(screen.left), float(screen.top), float(screen.right),
                      float(screen.bottom), FrameClipPools());
  // Clipping leaves no list when the bar lies wholly outside the screen.
  if (!list) return;
  list->flags |= kPolyPerspective;
  DrawPolyList(list);
}

// Builds the backdrops from the places of the loaded art, so InitHeadsup has to run first. Freeing
// the old triangles at the start lets it be called again without leaking them.
void CreateHudPanels() {
  FreeHudPanels();
  if (GetHudRow() == kHudNoRow) return;
  for (auto& pair : gBackdrops)
    for (ScreenTriangle*& t : pair) t = AllocScreenTriangle();
  HudArt& art = GetHudArt();
  Fill(gBackdrops[0], HudPictureRect(art.strikeIcon));
  // The first icon's rectangle stands for all weapons, because they share one position.
  Fill(gBackdrops[1], HudPictureRect(art.weaponIcons[0]));
  if (art.textBackdrop) {
    const HudRect& strike = GetHudRect(kHudStrikeIcon);
    const HudRect& weapon = GetHudRect(kHudWeaponIcon);
    art.textBackdrop->MoveTo(strike.left, strike.top + 58, 10);
    Fill(gBackdrops[2], HudPictureRect(art.textBackdrop));
    art.textBackdrop->MoveTo(weapon.left, weapon.top + 58, 10);
    Fill(gBackdrops[3], HudPictureRect(art.textBackdrop));
  }
  Fill(gBackdrops[4], HealthBox());
  FillMapBackdrop(gBackdrops[kMapBackdrop]);
}

// Clears each pointer as it goes, so it can be called repeatedly or before any panels exist.
void FreeHudPanels() {
  for (auto& pair : gBackdrops)
    for (ScreenTriangle*& t : pair) {
      if (t) FreeScreenTriangle(t);
      t = nullptr;
    }
}

// Refills the map's existing two triangles in place; the other backdrops keep their shape.
void ResizeOverheadMapPanel() { FillMapBackdrop(gBackdrops[kMapBackdrop]); }

// Draws one frame of the HUD, or nothing when the display is off or no row is set. That test comes
// before the clip rectangle is pushed, so every push is matched by the pop at the end.
void DrawHeadsup() {
  if (GetHudDisplay() == 0 || GetHudRow() == kHudNoRow) return;
  SetSoftTextColour(kHudTextColour);
  PushFullScreenClip();
  EnableSoftTextClip(0);
  if (GetHudCameraMode() == 0) {
    // The backdrops are queued and flushed in a scene of their own before any art, so that
    // pictures and text lie on top of the translucent areas.
    for (auto& pair : gBackdrops)
      for (ScreenTriangle* t : pair)
        if (t) QueueScreenTriangle(t);
    Begin3DScene();
    FlushScreenTriangles();
    End3DScene();
    DrawWeaponPanel();
    DrawMapImage();
    // The reticle is left out under the in-game menu, while the rest of the HUD stays visible.
    if (!IsInGameMenuUp()) DrawReticle();
    Begin3DScene();
    DrawStrikeCallMarkers();
    DrawOverheadMap();
    DrawHudCounters();
    DrawHealth();
    DrawPowerUpFlashes();
    End3DScene();
  } else if (GetHudCameraMode() == 2) {
    Begin3DScene();
    End3DScene();
  }
  // Turns text clipping back on for the code that prints after the HUD.
  EnableSoftTextClip(1);
  PopClipRect();
}
