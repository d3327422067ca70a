// The device around the pixels: boards, windows and their memory, buffer swaps and
// presenters, frame-buffer locks, whole-state copies and the call recorder.

#include <cstring>

#include "glide_fixture.h"

namespace glide_test {
namespace {

// Drives the device through the gr* calls and checks the outcome through the glide:: functions
// that expose buffers, state hash, statistics and recorded calls. Each test starts and ends with a
// device reset, so it builds its own board and window. A presenter is handed over before the
// window is opened, drawing goes to the back buffer unless a test redirects it, and a swap brings
// it to the front, where the checks read it as 565 pixels.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { glide::ResetDevice(); }
  // Runs after the locals of the test body are gone, so a test whose presenter writes to a local
  // vector must have had its frames shown before it returns.
  void TearDown() override { glide::ResetDevice(); }
  // Passes on the result of grSstWinOpen, so a test can expect a refusal as well as a window. The
  // presenter has to be set first because the window takes it when it opens.
  static bool Open(int resolution, int buffers = 2) {
    glide::SetNextPresenter(glide::MakeHeadlessPresenter());
    return grSstWinOpen(0, resolution, GR_REFRESH_60Hz, GR_COLORFORMAT_ABGR, GR_ORIGIN_UPPER_LEFT, buffers, 1);
  }
};

TEST_F(DeviceTest, DefaultBoardIsOneVoodoo2WithTwoUnits) {
  GrHwConfiguration hw;
  ASSERT_TRUE(grSstQueryBoards(&hw));
  EXPECT_EQ(hw.num_sst, 1);
  EXPECT_FALSE(grSstQueryHardware(&hw));  // not before grGlideInit
  grGlideInit();
  ASSERT_TRUE(grSstQueryHardware(&hw));
  EXPECT_EQ(hw.SSTs[0].type, GR_SSTTYPE_Voodoo2);
  // Memory sizes in the configuration are in megabytes; tmuConfig[1] is the second texture unit.
  EXPECT_EQ(hw.SSTs[0].VoodooConfig.nTexelfx, 2);
  EXPECT_EQ(hw.SSTs[0].VoodooConfig.fbRam, 4);
  EXPECT_EQ(hw.SSTs[0].VoodooConfig.tmuConfig[1].tmuRam, 4);
}

TEST_F(DeviceTest, NoBoardNoWindow) {
  // Zeroed, so num_sst is 0: both queries and the window must then fail, even after grGlideInit.
  GrHwConfiguration none{};
  glide::SetHardware(none);
  GrHwConfiguration hw;
  EXPECT_FALSE(grSstQueryBoards(&hw));
  grGlideInit();
  EXPECT_FALSE(grSstQueryHardware(&hw));
  EXPECT_FALSE(Open(GR_RESOLUTION_640x480));
}

TEST_F(DeviceTest, WindowsOfTheGameResolutions) {
  grGlideInit();
  // No resolution has this number; the refusal must leave the device able to open a real window
  // next.
  EXPECT_FALSE(Open(99));
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  EXPECT_EQ(grSstScreenWidth(), 640);
  EXPECT_FALSE(Open(GR_RESOLUTION_800x600));  // one window at a time
  grSstWinClose();
  grSstWinClose();  // closing twice is harmless
  ASSERT_TRUE(Open(GR_RESOLUTION_800x600));
  EXPECT_EQ(grSstScreenHeight(), 600);
  grSstWinClose();
  ASSERT_TRUE(Open(GR_RESOLUTION_1024x768));
  EXPECT_EQ(glide::FrontBuffer().width, 1024);
  EXPECT_EQ(glide::FrontBuffer().height, 768);
  // The last pixel of the last row: the depth buffer covers the whole window and starts at the
  // farthest depth.
  EXPECT_EQ(glide::DepthBuffer().At(1023, 767), 0xFFFF);
}

TEST_F(DeviceTest, SelectedBoardGivesTheTextureMemory) {
  GrHwConfiguration hw{};
  hw.num_sst = 2;
  hw.SSTs[0].type = GR_SSTTYPE_VOODOO;
  // Frame-buffer memory 2, one texture unit, and for that unit revision 1 with 2 MB, hence the
  // limit of 2 << 20 = 2097152 bytes below. The second unit is zeroed and must report 0.
  hw.SSTs[0].VoodooConfig = {2, 0, 1, 0, {{1, 2}, {0, 0}}};
  hw.SSTs[1].type = GR_SSTTYPE_SST96;
  hw.SSTs[1].SST96Config = {4, 1, {1, 4}};
  glide::SetHardware(hw);
  grGlideInit();
  grSstSelect(0);
  EXPECT_EQ(grTexMaxAddress(GR_TMU0), 2u << 20);
  EXPECT_EQ(grTexMaxAddress(GR_TMU1), 0u);  // one unit only
  grSstSelect(1);
  EXPECT_EQ(grTexMaxAddress(GR_TMU0), 4u << 20);
}

TEST_F(DeviceTest, TextureMemoryOutlivesTheWindow) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  uint8_t texels[4] = {1, 2, 3, 4};
  // Smallest and largest level are both 2 x 2, so the download is a single level of four one-byte
  // texels.
  GrTexInfo info{GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_P_8, texels};
  grTexDownloadMipMap(GR_TMU0, 100, GR_MIPMAPLEVELMASK_BOTH, &info);
  grSstWinClose();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  // The texels lie at bytes 100 to 103, so byte 102 is the third one, value 3.
  EXPECT_EQ(glide::TextureMemoryByte(0, 102), 3);
}

// Logs the first pixel and the interval of each frame shown. One pixel is enough because the tests
// clear the whole buffer to one colour before a swap. The log belongs to the test and must outlive
// the calls to Present.
class RecordingPresenter : public glide::Presenter {
 public:
  explicit RecordingPresenter(std::vector<std::pair<uint16_t, int>>* log) : log_(log) {}
  void Present(const uint16_t* pixels, int, int, int, int interval) override { log_->push_back({pixels[0], interval}); }
  bool Headless() const override { return true; }

 private:
  std::vector<std::pair<uint16_t, int>>* log_;
};

TEST_F(DeviceTest, SwapShowsTheBackBufferThroughThePresenter) {
  grGlideInit();
  std::vector<std::pair<uint16_t, int>> shown;
  // Opened by hand, since Open() would put a headless presenter in place of this one.
  glide::SetNextPresenter(std::make_unique<RecordingPresenter>(&shown));
  ASSERT_TRUE(grSstWinOpen(0, GR_RESOLUTION_640x480, 0, GR_COLORFORMAT_ABGR, GR_ORIGIN_UPPER_LEFT, 2, 1));
  grBufferClear(0x000000FF, 0, 0);  // red into the back buffer
  grBufferSwap(0);                  // shown at once
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::make_pair(uint16_t(0xF800), 0));
  grBufferClear(0x0000FF00, 0, 0);  // green into the other
  grBufferSwap(1);                  // shown once drawn, at the latest when the buffers are read
  // This read has to come before the size check: it makes the device finish the frame, which until
  // then may not have been presented.
  EXPECT_EQ(glide::FrontBuffer().At(0, 0), 0x07E0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], std::make_pair(uint16_t(0x07E0), 1));
  // With two buffers the second swap brings the first one back, still red.
  EXPECT_EQ(glide::BackBuffer().At(0, 0), 0xF800);
  EXPECT_EQ(glide::Stats().swaps, 2u);
  EXPECT_TRUE(glide::PresenterIsHeadless());
}

// A frame swapped with an interval while the workers still draw it is shown as it was at its
// swap, once, in order: not with what is drawn after it, into the other buffer or (once drawing
// goes there) into the front buffer itself.
TEST_F(DeviceTest, AFrameShownAfterItsSwapIsTheFrameAsSwapped) {
  grGlideInit();
  // With workers, drawing can lag behind the calls, so a swap may return before its frame is
  // complete.
  glide::SetDrawWorkers(4);
  std::vector<std::pair<uint16_t, int>> shown;
  glide::SetNextPresenter(std::make_unique<RecordingPresenter>(&shown));
  ASSERT_TRUE(grSstWinOpen(0, GR_RESOLUTION_640x480, 0, GR_COLORFORMAT_ABGR, GR_ORIGIN_UPPER_LEFT, 2, 1));
  const uint32_t colours[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red, green, blue
  const uint16_t pixels[3] = {0xF800, 0x07E0, 0x001F};
  // Two buffers serve three frames, so blue is cleared into the buffer that held red. Red must
  // have been shown before that, or the log would hold blue twice.
  for (uint32_t c : colours) {
    grBufferClear(c, 0, 0);
    grBufferSwap(1);
  }
  grBufferClear(0x00FFFFFF, 0, 0);  // white into the back buffer, after the last swap
  grRenderBuffer(GR_BUFFER_FRONTBUFFER);
  grBufferClear(0x00000000, 0, 0);  // black into the front buffer
  // The front buffer is black by now, yet the last logged frame must still be blue, as it was at
  // its swap.
  EXPECT_EQ(glide::FrontBuffer().At(0, 0), 0x0000);
  ASSERT_EQ(shown.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[size_t(i)], std::make_pair(pixels[i], 1)) << "frame " << i;
  grRenderBuffer(GR_BUFFER_BACKBUFFER);
  // White survives, so the black clear went to the front buffer alone.
  EXPECT_EQ(glide::BackBuffer().At(0, 0), 0xFFFF);
  glide::SetDrawWorkers(0);
}

TEST_F(DeviceTest, ThreeColourBuffersRotate) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480, 3));
  const uint32_t colours[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
  for (uint32_t c : colours) {
    grBufferClear(c, 0, 0);
    grBufferSwap(0);
  }
  EXPECT_EQ(glide::FrontBuffer().At(0, 0), 0x001F);  // the last cleared
  // Red, green and blue each fill a buffer of their own, and after three swaps the next to draw
  // into is the red one. With only two buffers it would be green.
  EXPECT_EQ(glide::BackBuffer().At(0, 0), 0xF800);   // the oldest comes back
}

TEST_F(DeviceTest, LfbReadLockOfTheFrontBuffer) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  // The right and bottom edges are exclusive, so this window is exactly one pixel and limits the
  // clear to it.
  grClipWindow(0, 0, 1, 1);
  grBufferClear(0x000000FF, 0, 0);  // pixel (0, 0) red
  grClipWindow(1, 0, 2, 1);
  grBufferClear(0x00FF0000, 0, 0);  // pixel (1, 0) blue
  grBufferSwap(0);
  GrLfbInfo_t info{};
  info.size = 20;
  ASSERT_TRUE(grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_ANY, GR_ORIGIN_UPPER_LEFT, true,
                        &info));
  ASSERT_NE(info.lfbPtr, nullptr);
  // 2048 bytes are 1024 pixels of two bytes, more than the 640 shown, so rows must be stepped by
  // the stride and not by the width.
  EXPECT_EQ(info.strideInBytes, 2048u);
  uint32_t word;
  std::memcpy(&word, info.lfbPtr, 4);
  EXPECT_EQ(word, 0x001FF800u);  // the left pixel in the low half
  EXPECT_TRUE(grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER));
  // The first unlock ended the lock, so there is nothing left to release.
  EXPECT_FALSE(grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER));
}

TEST_F(DeviceTest, LfbWriteLockOfTheBackBuffer) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_800x600));
  GrLfbInfo_t info{};
  // Two refusals come first: a write mode other than 565, then a 565 write through the pixel
  // pipeline.
  EXPECT_FALSE(grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_888, GR_ORIGIN_UPPER_LEFT, false,
                         &info));
  EXPECT_FALSE(grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, true,
                         &info));
  ASSERT_TRUE(grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, false,
                        &info));
  uint16_t* p = static_cast<uint16_t*>(info.lfbPtr);
  // The stride is in bytes and the pointer steps in 16-bit pixels, hence the half.
  int rowLength = int(info.strideInBytes / 2);
  p[10 * rowLength + 799] = 0x1234;  // last pixel of row 10
  EXPECT_TRUE(grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER));
  EXPECT_EQ(glide::BackBuffer().At(799, 10), 0x1234);
  // The first pixel of the next row is untouched, so the write stayed at the end of row 10.
  EXPECT_EQ(glide::BackBuffer().At(0, 11), 0);
}

TEST_F(DeviceTest, StateCopiesAreWholeStates) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grTexClampMode(GR_TMU1, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grClipWindow(5, 6, 7, 8);
  GrState saved;
  grGlideGetState(&saved);
  uint64_t hash = glide::StateHash();
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, true);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grTexClampMode(GR_TMU1, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
  grClipWindow(0, 0, 640, 480);
  // Fog was not set before the save, so restoring must also bring back fields the test had left
  // alone.
  grFogMode(GR_FOG_WITH_TABLE);
  // Without this check the equality after the restore would prove nothing.
  EXPECT_NE(glide::StateHash(), hash);
  grGlideSetState(&saved);
  EXPECT_EQ(glide::StateHash(), hash);
  GrState again;
  grGlideGetState(&again);
  // Compares raw bytes, so grGlideGetState has to fill the whole structure the same way both
  // times; neither copy was initialised.
  EXPECT_EQ(std::memcmp(&saved, &again, sizeof saved), 0);
}

TEST_F(DeviceTest, RecorderKeepsCallsArgumentsAndStateHashes) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  // Drops calls logged earlier, so the indices below start at grDepthMask.
  glide::ClearRecordedCalls();
  glide::StartRecording();
  grDepthMask(true);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  GrVertex a{}, b{}, c{};
  a.x = 1, b.x = 9, c.y = 9;
  grDrawTriangle(&a, &b, &c);
  glide::StopRecording();
  grDepthMask(false);  // not recorded
  const auto& calls = glide::RecordedCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(glide::FormatCall(calls[0]), "grDepthMask(1)");
  EXPECT_EQ(glide::FormatCall(calls[1]), "grDepthBufferFunction(3)");
  EXPECT_NE(calls[0].stateHash, calls[1].stateHash);
  EXPECT_EQ(calls[2].name, "grDrawTriangle");
  // Three vertices of 15 values each; index 15 is therefore the first value of the second vertex,
  // b.x = 9.
  ASSERT_EQ(calls[2].args.size(), 45u);
  EXPECT_EQ(calls[2].args[15], 9.0);  // second vertex's x
  // Drawing changes no state, so the triangle carries the hash that the depth function call left.
  EXPECT_EQ(calls[2].stateHash, calls[1].stateHash);
  glide::ClearRecordedCalls();
}

TEST_F(DeviceTest, PerformanceStatisticsAreZeros) {
  grGlideInit();
  ASSERT_TRUE(Open(GR_RESOLUTION_640x480));
  GrSstPerfStats_t stats;
  // Filled with ones so that the zeros below can only come from the call.
  std::memset(&stats, 0xFF, sizeof stats);
  grSstPerfStats(&stats);
  EXPECT_EQ(stats.pixelsIn, 0u);
  EXPECT_EQ(stats.pixelsOut, 0u);
  grSstResetPerfStats();
}

TEST_F(DeviceTest, CallsWithoutAWindowDoNothing) {
  GrVertex a{}, b{}, c{};
  // Gives the triangle a real area, so it is the missing window that stops it and not an empty
  // shape.
  b.x = 100;
  c.y = 100;
  grDrawTriangle(&a, &b, &c);
  grDrawLine(&a, &b);
  grBufferClear(0, 0, 0);
  grBufferSwap(1);
  GrLfbInfo_t info{};
  EXPECT_FALSE(grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_ANY, 0, false, &info));
  EXPECT_EQ(glide::FrontBuffer().pixels, nullptr);
  EXPECT_EQ(glide::Stats().swaps, 0u);
}

TEST_F(DeviceTest, LowerLeftOriginFlipsRows) {
  grGlideInit();
  glide::SetNextPresenter(glide::MakeHeadlessPresenter());
  // Opened directly because Open() fixes the origin at the upper left.
  ASSERT_TRUE(grSstWinOpen(0, GR_RESOLUTION_320x240, 0, GR_COLORFORMAT_ABGR, GR_ORIGIN_LOWER_LEFT, 2, 1));
  grDitherMode(GR_DITHER_DISABLE);
  GrVertex a{}, b{}, c{};
  a.x = 0, a.y = 0, b.x = 8, b.y = 0, c.x = 0, c.y = 8;
  a.r = b.r = c.r = 255;
  grDrawTriangle(&a, &b, &c);
  // Row 239 is 240 - 1 - 0. With an upper-left origin the red would be in row 0, which must stay
  // black here.
  EXPECT_EQ(glide::BackBuffer().At(1, 239), 0xF800);  // y 0 is the bottom row
  EXPECT_EQ(glide::BackBuffer().At(1, 0), 0);
}

}  // namespace
}  // namespace glide_test
