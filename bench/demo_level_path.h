#pragma once
// The demo level as the frame benchmarks of the 3D game builds play it: started in the game
// folder beside the benchmark (build/game, or SARNHOLD_GAME_DIR) as levelrun starts it, at a
// resolution row, seen through the fixed camera flying a fixed circle over the valley.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "render/camera.h"
#include "render/terrain_grid.h"
#include "tools/levelrun/headless_level.h"

namespace demo_level_path {

inline bool StartGame(const char* bench) {
  const std::string folder = levelrun::GameFolder();
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: no game folder at %s\n", bench, folder.c_str());
    return false;
  }
  return levelrun::StartHeadlessGame();
}

// The level at a resolution row (2: 640 x 480, 3: 800 x 600), entered afresh as the first
// level of a game started afresh, with the fixed camera current: every run of a benchmark plays
// the same frames from the level's start in the same state, so that runs with other worker
// counts (or other builds) draw the same world the same way. (A level after the first draws
// the built-in font's text through the frame buffer, whose glyph textures the first level's
// end freed: each such text waits for the drawing workers.)
inline bool EnterAt(int row) {
  static int entered = 0;
  if (entered) {
    levelrun::LeaveHeadlessLevel();
    levelrun::StopHeadlessGame();
    entered = 0;
    if (!levelrun::StartHeadlessGame()) return false;
  }
  SetDetailOption(15, row);
  if (!levelrun::EnterHeadlessLevel("demo.lfl", nullptr)) return false;
  SelectCamera(kCameraFixed);
  entered = row;
  return true;
}

// The frames of one run of a frame benchmark: the same for every row, so that rows compare
// the same frames (a faster row would otherwise play further into the level).
constexpr int kFramesARun = 240;

// The camera path: a circle of 16000 units around the middle of the world, 700 units above
// the ground, looking along the circle and a little down.
inline void PlaceCamera(int frame) {
  Camera* camera = GetCamera(kCameraFixed);
  if (!camera) return;
  const int angle = (frame * 4) & 2047;
  const float x = 65536.0f + 16000.0f * TableSin(angle), z = 65536.0f + 16000.0f * TableCos(angle);
  camera->m_position = {x, GroundHeight(x, z) + 700.0f, z};
  camera->m_yaw = int16_t((angle + 512) & 2047);
  camera->m_pitch = 60;
}

}  // namespace demo_level_path
