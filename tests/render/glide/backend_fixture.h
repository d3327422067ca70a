#pragma once
// The Glide back-end on a headless software device: an empty game folder of its own (the
// current folder during a test), an archive mounted from memory, a renderer palette of known
// colours, the texture manager started and the call recorder at hand.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/display/display_modes.h"
#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "platform/glide/tdf_format.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/display3d.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/cln_writer.h"
#include "world/level_file.h"

namespace glide_backend_test {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline Rgb FromPixel(uint16_t p) {
  const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return Rgb{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The test palette: entry i is the grey (i, i, i), but for a few colours the tests name.
constexpr int kRed = 200, kGreen = 201, kBlue = 202, kWhite = 255, kMagenta = 254;
inline std::vector<uint8_t> TestPalette() {
  std::vector<uint8_t> p(1024, 0);
  for (int i = 0; i < 256; ++i) p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = uint8_t(i);
  auto set = [&](int i, int r, int g, int b) {
    p[4 * i] = uint8_t(b);
    p[4 * i + 1] = uint8_t(g);
    p[4 * i + 2] = uint8_t(r);
  };
  set(kRed, 255, 0, 0);
  set(kGreen, 0, 255, 0);
  set(kBlue, 0, 0, 255);
  set(kMagenta, 255, 0, 255);
  return p;
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glideback_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    os::SetDebugCapture(&log);
    glide::StopRecording();
    glide::ClearRecordedCalls();
    InitLevelVariables();
    gLevelVars.fog3DLevel = 0.0f;
    gResolutionMode = 2;
    const std::vector<uint8_t> palette = TestPalette();
    std::memcpy(gRendererPalette, palette.data(), 1024);
    OpenDevice();
    ASSERT_EQ(InitTextureManager(), 1);
  }

  void TearDown() override {
    FreeTextureManager();
    CloseClnArchives();
    glide::StopRecording();
    glide::ResetDevice();
    gTextureImages = 0;
    g3DDisplayOpen = 0;
    gTwoTmus = 0;
    gDetailActive = 0;
    os::SetDebugCapture(nullptr);
    if (::chdir(previous_) != 0) std::abort();
    std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
  }

  // A headless Voodoo2 (two units of 4 MB) with the 640 x 480 window open and the fixed render
  // state of the back-end.
  void OpenDevice(int tmus = 1) {
    glide::ResetDevice();
    GrHwConfiguration hw = glide::DefaultHardware();
    hw.SSTs[0].VoodooConfig.nTexelfx = tmus;
    glide::SetHardware(hw);
    glide::SetNextPresenter(glide::MakeHeadlessPresenter());
    ASSERT_EQ(Init3D(), 1);
    ASSERT_EQ(Create3DDevice(), 1);
    grDitherMode(GR_DITHER_DISABLE);
  }

  // A file of the game folder (backslash path; the folders are made).
  void WriteFile(const std::string& gamePath, const std::vector<uint8_t>& bytes) {
    std::string path = gamePath;
    for (char& c : path)
      if (c == '\\') c = '/';
    for (std::size_t i = path.find('/'); i != std::string::npos; i = path.find('/', i + 1))
      ::mkdir(path.substr(0, i).c_str(), 0755);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
  }

  // Mounts an archive holding the entries as xgame.cln.
  void Mount(const std::vector<datakit::ArchiveEntry>& entries) {
    CloseClnArchives();
    std::string error;
    ASSERT_TRUE(datakit::BuildArchive(entries, &archive_, &error)) << error;
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(archive_.data(), 1, archive_.size(), f), archive_.size());
    std::rewind(f);
    ASSERT_TRUE(AttachClnArchive(f, 0));
  }

  // An 8-bit bitmap of the test palette whose pixel (x, y) (top row first) is pick(x, y).
  template <typename Pick>
  static std::vector<uint8_t> Bitmap(int w, int h, Pick pick) {
    const int row = (w + 3) & ~3;
    std::vector<uint8_t> pixels(std::size_t(row) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[std::size_t(h - 1 - y) * row + x] = uint8_t(pick(x, y));
    const std::vector<uint8_t> palette = TestPalette();
    return datakit::EncodeBmp(w, h, pixels.data(), palette.data());
  }

  // A 3DF file of any format: texels given.
  static std::vector<uint8_t> Tdf(int format, int smallLod, int largeLod, int aspect, const std::vector<uint8_t>& texels) {
    glide::TdfImage image;
    image.format = format;
    image.smallLod = smallLod;
    image.largeLod = largeLod;
    image.aspect = aspect;
    image.texels = texels;
    return glide::Encode3df(image);
  }

  static Rgb Pixel(int x, int y) { return FromPixel(glide::BackBuffer().At(x, y)); }
  static Rgb FrontPixel(int x, int y) { return FromPixel(glide::FrontBuffer().At(x, y)); }

  // Records the calls from now on (the earlier ones forgotten).
  static void Record() {
    glide::ClearRecordedCalls();
    glide::StartRecording();
  }

  static int CountCalls(const char* name) {
    int n = 0;
    for (const glide::RecordedCall& c : glide::RecordedCalls())
      if (c.name == name) ++n;
    return n;
  }

  std::string log;
  std::string folder_;
  char previous_[PATH_MAX] = {};
  std::vector<uint8_t> archive_;
};

}  // namespace glide_backend_test
