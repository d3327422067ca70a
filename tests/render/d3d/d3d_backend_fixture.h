/*
 * Builds a running Direct3D back-end around each test and takes it down again. SetUp enters a
 * fresh temporary folder, writes the device record there and starts the 3D side before the display
 * layer; TearDown undoes these in reverse, leaves the folder and deletes it. The 3D display itself
 * stays closed, so a test that draws has to call Open3DDisplay first. Results are read from the
 * back buffer as 565 pixels and compared with colours packed the same way.
 */
#pragma once
// The Direct3D back-end in a game folder of its own (the current folder during a test): a
// DravokInfo.cfg for our device, the main window, the display layer started, a known palette.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/texture_images.h"
#include "platform/d3d/direct3d.h"
#include "platform/display/failures.h"
#include "platform/display/surface.h"
#include "platform/os/build_info.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "world/level_file.h"

namespace d3d_backend_test {

// The record the data kit writes for our device.
inline os::BuildInfo DeviceInfo() { return d3d::DeviceBuildInfo(); }

// An empty list leaves an empty file. A failed check returns from this helper alone; the calling
// test goes on.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

class D3dBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/d3dback_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    ::mkdir("settings", 0755);
    SetErrorFileName("settings\\ERRORFILE.TXT");
    os::SetDebugCapture(&log);
    dd::ClearFailures();
    d3d::ClearFailures();
    InitLevelVariables();
    gResolutionMode = 2;
    for (int i = 0; i < 256; ++i) {
      gD3dPalette[4 * i] = uint8_t(i);             // blue
      gD3dPalette[4 * i + 1] = uint8_t(255 - i);   // green
      gD3dPalette[4 * i + 2] = uint8_t(i ^ 0x55);  // red
    }
    // The record is written after the folder change and before Init3D. A test that needs another
    // device writes it again and then repeats Init3D.
    WriteInfo(DeviceInfo());
    if (!GetMainWindow()) {
      ASSERT_EQ(CreateMainWindow(), 1);
    }
    ASSERT_EQ(Init3D(), 1);
    ASSERT_TRUE(InitDirectDraw());
  }
  void TearDown() override {
    if (g3DDisplayOpen) Close3DDisplay(1);
    Release3DDevice();
    ShutdownDirectDraw();
    Shutdown3D();
    FreeTextureManager();
    g2DModeDepth = 0;
    dd::ClearFailures();
    d3d::ClearFailures();
    os::SetDebugCapture(nullptr);
    // Without the old folder, later tests would run in a deleted one, so the whole process stops
    // here.
    if (::chdir(previous_) != 0) std::abort();
    std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
  }
  void WriteInfo(const os::BuildInfo& info) { WriteBytes(kVimboInfoFile, os::EncodeInfoFile(info, true)); }
  // The back buffer's pixel (565).
  static uint16_t Back(int x, int y) {
    uint16_t v;
    std::memcpy(&v, gBackBuffer->Pixels() + y * gBackBuffer->Pitch() + 2 * x, 2);
    return v;
  }
  static uint16_t As565(uint32_t argb) {
    // Keeps the top 5, 6 and 5 bits of each channel without rounding: 0xFF7194AF gives red 14,
    // green 37, blue 21, packed as 0x74B5.
    return uint16_t(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F));
  }

  std::string log;

 private:
  std::string folder_;
  char previous_[PATH_MAX] = {};
};

}  // namespace d3d_backend_test
