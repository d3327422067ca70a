#pragma once
// Golden frames of the software back-end's tests: an 8-bit frame compared byte for byte with the
// colour-mapped TGA kept in tests/render/soft/golden (SARNHOLD_UPDATE_GOLDEN=1 writes it instead);
// a frame that differs is kept in the temporary folder for a look.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "platform/display/types.h"

namespace soft_test {

inline void ExpectGoldenFrame(const std::vector<uint8_t>& pixels, int width, int height,
                              const std::vector<dd::PaletteEntry>& palette, const std::string& name) {
  const std::string dir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/render/soft/golden";
  uint8_t table[1024];
  for (std::size_t i = 0; i < 256; ++i) {
    table[4 * i] = palette[i].blue;
    table[4 * i + 1] = palette[i].green;
    table[4 * i + 2] = palette[i].red;
    table[4 * i + 3] = 0;
  }
  // Rows bottom first, as the file keeps them.
  std::vector<uint8_t> rows(pixels.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + std::size_t(height - 1 - y) * std::size_t(width), pixels.data() + std::size_t(y) * std::size_t(width),
                std::size_t(width));
  const std::string golden = dir + "/" + name + ".tga";
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && *update == '1') {
    std::filesystem::create_directories(dir);
    ASSERT_EQ(WriteTgaWithPalette(width, height, rows.data(), table, golden.c_str()), 1);
    GTEST_SKIP() << "golden image written to " << golden;
  }
  int w = 0, h = 0;
  uint8_t* want = nullptr;
  ASSERT_EQ(ReadTga(&w, &h, &want, golden.c_str()), 1) << "missing " << golden << " (SARNHOLD_UPDATE_GOLDEN=1 writes it)";
  const bool sized = w == width && h == height;
  int differing = 0;
  for (std::size_t i = 0; sized && i < rows.size(); ++i) differing += rows[i] != want[i];
  MemFree(want);
  ASSERT_TRUE(sized) << golden << " is " << w << " × " << h;
  if (differing) {
    const std::string kept = (std::filesystem::temp_directory_path() / ("soft_" + name + ".tga")).string();
    WriteTgaWithPalette(width, height, rows.data(), table, kept.c_str());
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the frame is kept as " << kept;
  }
}

}  // namespace soft_test
