#pragma once
// Shared by the display tests: a fresh game folder per test with a started display, small
// bitmap files made on the spot, and a resource archive holding them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/cln_archive.h"
#include "platform/display/failures.h"
#include "platform/os/debug.h"

namespace display_test {

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP: `rowsTopFirst` holds height rows of width pixel values (indices, or 0xRRGGBB for
// 24 bits); the table holds `tableEntries` entries of {r, g, b}; `declared` goes into the
// colours-used field.
struct BmpSpec {
  int width = 0, height = 0, bits = 8;
  std::vector<uint32_t> rowsTopFirst;
  std::vector<std::array<uint8_t, 3>> table;
  uint32_t declared = 0;
  bool topDown = false;
};

inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  const size_t tableBytes = 4 * s.table.size();
  const size_t stride = (static_cast<size_t>(s.width) * s.bits + 31) / 32 * 4;
  const size_t offset = 54 + tableBytes;
  std::vector<uint8_t> b(offset + stride * s.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, static_cast<uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(s.width));
  Put32(b, 22, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(s.bits);
  Put32(b, 46, s.declared);
  for (size_t i = 0; i < s.table.size(); ++i) {
    b[54 + 4 * i] = s.table[i][2];
    b[54 + 4 * i + 1] = s.table[i][1];
    b[54 + 4 * i + 2] = s.table[i][0];
  }
  for (int row = 0; row < s.height; ++row) {
    const int stored = s.topDown ? row : s.height - 1 - row;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t v = s.rowsTopFirst[static_cast<size_t>(row) * s.width + x];
      uint8_t* p = b.data() + offset + stride * stored;
      if (s.bits == 8) {
        p[x] = static_cast<uint8_t>(v);
      } else {
        p[3 * x] = static_cast<uint8_t>(v);
        p[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        p[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      }
    }
  }
  return b;
}

// Writes an archive of stored entries in the layout the archive reader takes.
inline void WriteArchive(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  std::vector<uint8_t> dir(4, 0);
  Put32(dir, 0, static_cast<uint32_t>(files.size()));
  size_t dirSize = 4;
  for (const auto& f : files) dirSize += 16 + f.first.size();
  size_t offset = dirSize;
  std::vector<uint8_t> blocks;
  for (const auto& f : files) {
    const size_t at = dir.size();
    dir.resize(at + 16 + f.first.size());
    Put32(dir, at, static_cast<uint32_t>(f.first.size()));
    std::memcpy(dir.data() + at + 4, f.first.data(), f.first.size());
    const size_t fields = at + 4 + f.first.size();
    Put32(dir, fields, static_cast<uint32_t>(f.second.size()));
    Put32(dir, fields + 4, 0);
    Put32(dir, fields + 8, static_cast<uint32_t>(offset + blocks.size()));
    blocks.resize(blocks.size() + kClnBlockHeaderSize, 0);
    blocks.insert(blocks.end(), f.second.begin(), f.second.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(dir.data()), static_cast<std::streamsize>(dir.size()));
  out.write(reinterpret_cast<const char*>(blocks.data()), static_cast<std::streamsize>(blocks.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs each test in a fresh game folder with a settings folder, on a started display.
class DisplayFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sarnhold_display_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "settings" / "scrshts");
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    SetErrorFileName("Settings\\ERRORFILE.TXT");
    if (!GetMainWindow()) {
      ASSERT_EQ(CreateMainWindow(), 1);
    }
    dd::ClearFailures();
    gResolutionMode = 1;
    ASSERT_TRUE(InitDirectDraw());
  }
  void TearDown() override {
    ShutdownDirectDraw();
    FreeClnArchives();
    dd::ClearFailures();
    os::SetDebugCapture(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  // Puts the files into xgame.cln of the game folder and opens the archives.
  void Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    WriteArchive(dir / "xgame.cln", files);
    OpenClnArchives();
  }
  std::filesystem::path dir, old;
};

}  // namespace display_test
