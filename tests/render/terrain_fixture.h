#pragma once
// A terrain for the tests: a terrain section written in memory, loaded through the start-file
// reader's entry, with every terrain global back to its state before a level after each test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/crand.h"
#include "render/light_grid.h"
#include "render/point_lights.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"
#include "render/terrain_light.h"
#include "render/terrain_load.h"
#include "render/terrain_tiles.h"
#include "render/water_depth.h"

// A terrain section as the start file holds it. Heights are file values (a cell's height is
// trunc(value * 0.512)); the extra row and column the file holds are part of the arrays.
struct TerrainSection {
  int columns = 256;
  int rows = 256;
  std::string header;  // replaces "columns rows tileCount" when set
  std::vector<std::string> names{"grass.bmp", "rock.bmp"};
  std::vector<uint16_t> tiles;   // rows * columns, 0 when empty
  std::vector<uint8_t> flags;    // rows * columns, 0 when empty
  std::vector<int16_t> heights;  // (rows + 1) * (columns + 1), 0 when empty

  std::vector<uint8_t> Bytes() const {
    std::string text = header.empty() ? std::to_string(columns) + " " + std::to_string(rows) +
                                            " " + std::to_string(names.size())
                                      : header;
    text += "\n";
    for (const std::string& n : names) text += n + "\n";
    std::vector<uint8_t> out(text.begin(), text.end());
    const std::size_t cells = static_cast<std::size_t>(rows) * columns;
    for (std::size_t i = 0; i < cells; ++i) {
      const uint16_t t = i < tiles.size() ? tiles[i] : 0;
      out.push_back(static_cast<uint8_t>(t));
      out.push_back(static_cast<uint8_t>(t >> 8));
    }
    for (std::size_t i = 0; i < cells; ++i) out.push_back(i < flags.size() ? flags[i] : 0);
    const std::size_t points = static_cast<std::size_t>(rows + 1) * (columns + 1);
    for (std::size_t i = 0; i < points; ++i) {
      const uint16_t h = static_cast<uint16_t>(i < heights.size() ? heights[i] : 0);
      out.push_back(static_cast<uint8_t>(h));
      out.push_back(static_cast<uint8_t>(h >> 8));
    }
    return out;
  }
};

// A temporary file holding the bytes, positioned at its start.
inline FILE* OpenBytes(const std::vector<uint8_t>& bytes) {
  FILE* f = std::tmpfile();
  if (!f) return nullptr;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

inline int LoadSection(const TerrainSection& section) {
  FILE* f = OpenBytes(section.Bytes());
  const int result = LoadTerrainGrid(f);
  std::fclose(f);
  return result;
}

inline TerrainCell& CellAt(int column, int row) {
  return gTerrainGrid[TerrainCellIndex(column, row)];
}

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTerrainState();
    os::Srand(1);
  }
  void TearDown() override { ResetTerrainState(); }

  static void ResetTerrainState() {
    ClearLights();
    FreeTerrainGrid();
    FreeDepthMap();
    gTerrainLevelSettings = TerrainLevelSettings{};
  }

  // A loaded 256 x 256 flat terrain of height 0; heights are then set cell by cell.
  void LoadFlat() { ASSERT_EQ(LoadSection(TerrainSection{}), 1); }
};

// A game folder of the test's own: made under /tmp and made the current folder, the previous
// one restored and the folder removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/terrain_test_XXXXXX";
    if (::mkdtemp(pattern)) folder_ = pattern;
    if (!::getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
    ok_ = !folder_.empty() && previous_[0] && ::chdir(folder_.c_str()) == 0;
  }
  ~ScratchFolder() {
    if (ok_ && ::chdir(previous_) != 0) std::abort();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string folder_;
  char previous_[4096] = {};
  bool ok_ = false;
};
