/*
 * Runs a level frame by frame: DoFrame catches the simulation up with the clock, moves effects and
 * weather along, and calls RenderFrame. RenderFrame sets the projection, lets RenderWorld fill the
 * render lists, and only then opens the frame and draws those lists, followed by the overlays. The
 * lists and pools are shared globals that hold one frame's data, so the resets and the order of
 * filling and drawing matter. A paused game skips the simulation but still serves the network and
 * draws.
 */
#include "game/frame_tick.h"

#include "app/core/detail_settings.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "app/sound/sound_stream.h"
#include "app/core/game_clock.h"
#include "game/local_tank.h"
#include "game/play_level.h"
#include "game/sim_tick.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/os/vkeys.h"
#include "render/backend.h"
#include "render/backend_effects.h"
#include "render/camera.h"
#include "render/effect_batches.h"
#include "render/frame_counters.h"
#include "render/occluders.h"
#include "render/point_lights.h"
#include "render/render_pools.h"
#include "render/screen_triangle.h"
#include "render/terrain_mesh.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"
#include "render/weather.h"
#include "shell/ingame_menus.h"
#include "tank/explosion_flash.h"
#include "ui/headsup.h"
#include "ui/hud_panels.h"
#include "ui/message_lines.h"
#include "ui/soft_text.h"
#include "ui/status_line.h"
#include "world/effect_entity.h"
#include "world/game_object.h"
#include "world/object_flags.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

int gShowFps = 0;

namespace {

// The FPS counter: milliseconds and frames of the second being counted.
struct FpsState {
  // False until the first frame, which has no earlier time to measure from and so adds no
  // milliseconds.
  bool started = false;
  uint32_t lastFrameTime = 0;
  uint32_t msInSecond = 0;
  int framesInSecond = 0;
  int displayedRate = 0;
};
FpsState gFps;

constexpr float kCursorDepth = 250.0f;

// Whether the ground object is left out of this frame: the local tank seen from the cockpit,
// the cinematic camera's subject, and objects that are never hit.
bool SkipGroundObject(GameObject* object) {
  if (object->m_flags & OF_NEVER_HIT) return true;
  if (IsCockpitCameraCurrent() && object == LocalPlayerTank()) return true;
  if (IsCinematicCameraCurrent() && object == CinematicCameraSubject()) return true;
  return false;
}

}  // namespace

// Walks the three object lists of each visible cell. An object must stay linked in its list while
// it draws, because the next link is read from it afterwards.
void DrawVisibleCells() {
  for (int i = 0; i < gVisibleCells.count; ++i) {
    const int cell = gVisibleCells.cells[i][0] * kGridCellsPerSide + gVisibleCells.cells[i][1];
    // The visible list may name cells outside the world; these are passed over before the index
    // reaches the grid arrays.
    if (cell < 0 || cell >= kGridCellCount) continue;
    for (ListLink* l = gWorldGrid.m_ground[cell].m_next; l; l = l->m_next) {
      GameObject* object = GameObject::FromGridLink(l);
      if (!SkipGroundObject(object)) object->UpdateVisual();
    }
    for (ListLink* l = gWorldGrid.m_air[cell].m_next; l; l = l->m_next) {
      GameObject::FromGridLink(l)->UpdateVisual();
    }
    // Links of this list lead to effect entities, not game objects, hence the other conversion and
    // the Draw call.
    for (ListLink* l = gWorldGrid.m_effects[cell].m_next; l; l = l->m_next) {
      static_cast<EffectEntity*>(GridEntry::FromLink(l))->Draw();
    }
  }
}

void DoFrame() {
  if (gViewResetRequested) {
    SelectChaseCamera();
    RestoreFullViewport();
    gViewResetRequested = 0;
  }
  if (AnySoundStreamPlaying()) UpdateSoundStreams();

  if (gGamePaused) {
    LevelStep("TrackPausedTime");
    TrackPausedTime();
    // Messages are still received during a pause, and peers are still checked for timeouts, so a
    // paused machine keeps up with the session.
    if (gNetworkGame) {
      if (gNetManager) {
        gNetManager->ReceiveMsgs();
        gNetManager->DeliverTankTicks();
      }
      CheckPeerTimeouts();
    }
    RenderFrame();
    gFrameDrawn = 1;
    return;
  }

  const int32_t target = CurrentTargetTick();
  // The mouse aim of one frame is spread evenly over the ticks it covers.
  if (target - gFrameTick > 1) AverageLocalTankAim(target - gFrameTick);
  RunSimulationTicks(target);
  ClearLocalTankAim();

  // The clock is read again because running the ticks takes time. If it has moved from 103 to 104
  // and the effects stood at 100, they advance by 4.
  gFrameTick = CurrentTargetTick();
  const int32_t elapsed = gFrameTick - gEffectTick;
  LevelStep("TickEffectEntities", elapsed);
  TickEffectEntities(elapsed);
  AdvanceWeather(elapsed);
  gEffectTick = gFrameTick;

  RenderFrame();
  gFrameDrawn = 1;
}

// Everything collected for the last frame is dropped first. The camera is updated before anything
// is drawn or meshed, since the terrain mesh is built from the view pyramid and matrix.
void RenderWorld() {
  gPolygonCounter = 0;
  ResetRenderPools();
  ClearLights();
  ResetEffectBatches();
  ResetSortedPolys();

  UpdateCurrentCamera();
  UpdateExplosionFlashes();
  DrawVisibleCells();
  UpdateWeather();
  BuildTerrainMesh(gViewPyramid, gWorldToCamera);
  // Only the software builds add occluder rectangles; without one the pass changes nothing.
  if (!FlatPolyListEmpty() || PointLightCount() > 0 || gRenderPools.occluders.Used() > 0) {
    // Works on finished lists, so it has to stay behind the object drawing and the terrain mesh.
    MarkOccludedPolys(gTerrainPolyList);
    MarkOccludedPolys(gMainPolyList);
  }
}

void RenderFrame() {
  LevelStep("RenderFrame");
  const ResolutionMode& mode = CurrentResolution();
  const float width = float(mode.width);
  const float height = float(mode.height);
  const float k = GetViewSizeFactor();

  // Read once, before RenderWorld updates the camera, so the projection and the bars drawn later
  // agree within the frame.
  const bool cinematic = IsCinematicCameraCurrent();
  const float topBar = cinematic ? mode.topBar : 0.0f;
  const float bottomBar = cinematic ? mode.bottomBar : 0.0f;

  // Margins that centre a reduced view. At 640 x 480 with k = 0.5, ox is 160 and oy is 120, so the
  // view covers x 160 to 480 and y 120 to 360; the cinematic bars then narrow the vertical range
  // further.
  const float ox = (1.0f - k) * width / 2.0f;
  const float oy = (1.0f - k) * height / 2.0f;
  SetupProjection(&gViewProjection, width / 2.0f, height / 2.0f, k * width, k * height, oy + topBar,
                  height - bottomBar - oy, ox, width - ox);
  // The projection's right and bottom are one past the last pixel, while the clip rectangle takes
  // the last pixel itself, hence the - 1.
  SetScreenClipRect(gViewProjection.left, gViewProjection.top, gViewProjection.right - 1.0f,
                    gViewProjection.bottom - 1.0f, 10.0f, float(*GetViewDistance()));

  RenderWorld();
  StepSoftTextShimmer();

  BeginFrame();
  Begin3DScene();
  DrawTerrainPolyList(gTerrainPolyList);
  DrawPolyList(gMainPolyList);
  DrawFlatPolyList(FlatPolyList());
  DrawShadowBatch();
  DrawSpotBatch();
  DrawLightBatch();
  FlushSortedPolys();
  FlushScreenTriangles();
  DrawSunFlare();
  if (cinematic) {
    Draw2DBox(0, 0, mode.width, int(topBar), 0);
    Draw2DBox(0, mode.height - int(bottomBar), mode.width, mode.height, 0);
  }
  // RenderWorld does not empty this list, so it is emptied here once drawn; otherwise its polygons
  // would appear again in the next frame.
  ResetFlatPolyList();
  End3DScene();

  if (GetInputMode() == kInputModeGame) DrawHeadsup();

  Begin3DScene();
  DrawCameraCaption();
  PushFullScreenClip();
  SetSoftTextClip(0, 0, mode.width, mode.height);
  DrawStatusMessage();
  if (os::GetKeyState(os::VK_CAPITAL) != 0) {
    if (gNetworkAtStart) {
      DrawRosterPanel();
    } else {
      SetSoftTextTransparent(1);
    }
  }
  DrawFpsOverlay();
  DrawMessageLines();
  End3DScene();

  if (InGameMenuUp()) {
    // The menu is updated before its scene is opened and stands still while Alt is held, but the
    // cursor is drawn in both cases.
    if (!IsAltHeld()) UpdateInGameMenu();
    Begin3DScene();
    PushFullScreenClip();
    // The cursor goes through the back-end's own point, so that every build shows it over the
    // 3D view (the default point writes only into a locked 8-bit surface).
    SetPointDrawer([](int x, int y, uint8_t colour) { Draw2DPoint(x, y, colour); });
    DrawMouseCursor(gGameCursor.x, gGameCursor.y, kCursorDepth);
    // Puts the default point back, so that later point drawing does not go through the cursor's
    // drawer.
    SetPointDrawer(nullptr);
    PopClipRect();
    End3DScene();
  }
  EndFrame();
}

void DrawFpsOverlay() {
  const uint32_t now = os::GetTimeMs();
  // The unsigned difference stays right when the millisecond counter wraps round to zero.
  if (gFps.started) gFps.msInSecond += now - gFps.lastFrameTime;
  gFps.started = true;
  gFps.lastFrameTime = now;
  ++gFps.framesInSecond;
  // The rate is the plain frame count of a period that ends just past 1000 ms, not scaled to a
  // second. Steady 20 ms frames close it at 1020 ms and show 51.
  if (gFps.msInSecond > 1000) {
    gFps.displayedRate = gFps.framesInSecond;
    gFps.framesInSecond = 0;
    gFps.msInSecond = 0;
  }
  // Leaves only after the counting above, so the rate is already current when the overlay is
  // switched on.
  if (!gShowFps || os::GetKeyState(os::VK_CAPITAL) == 0) return;

  const ResolutionMode& mode = CurrentResolution();
  SetSoftTextTransparent(0);
  SetSoftTextBackColour(0);
  SetSoftTextColour(255);
  SetSoftTextClip(0, 0, mode.width, mode.height);
  char line[64];
  std::snprintf(line, sizeof line, "FPS:%02d POLYS:%03d", gFps.displayedRate, gPolygonCounter);
  DrawSoftTextAt(5, 70, line);
  const MemStats stats = MemGetStats();
  std::snprintf(line, sizeof line, "ALLOC:%d", int(stats.arenaBytesInUse + stats.heapBytesInUse));
  DrawSoftTextAt(5, 85, line);
  // Restores transparent text for whatever draws next; in RenderFrame that is the message lines.
  SetSoftTextTransparent(1);
  SetSoftTextColour(255);
}

int DisplayedFrameRate() { return gFps.displayedRate; }
