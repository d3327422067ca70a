/*
 * Tests the display layer around DirectDraw: the table of resolution modes, setting a video mode,
 * locking the back buffer, retries after failures, and the cursor. The fixture starts the display
 * for each test, and FailNext makes the next calls of a chosen kind fail, so the number armed
 * decides whether a retry can rescue the operation. Results are read from the global surfaces and
 * clip rectangle, and from the error file. The mode table and the game state outlive a test, so
 * changes to them are put back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display_fixture.h"
#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "app/core/window_proc.h"
#include "platform/display/failures.h"
#include "platform/os/cursor.h"
#include "platform/os/debug.h"

namespace {

// The table as the program starts with it: levels played by other tests in this program set
// the current mode's bottom bar as their head-up display comes and goes.
struct InitialModes {
  ResolutionMode rows[kResolutionModeCount];
  InitialModes() {
    for (int i = 0; i < kResolutionModeCount; ++i) rows[i] = ResolutionModeTable[i];
  }
};
// Filled during static initialisation, before any test has run, and constant from then on.
const InitialModes kInitialModes;

class DisplayLayerTest : public display_test::DisplayFolderTest {
 protected:
  // The hooks and the game state go back to neutral before the base class shuts the display down,
  // so nothing set by one test acts in the next.
  void TearDown() override {
    gGameState = 0;
    SetResolutionModeHooks(ResolutionModeHooks{});
    DisplayFolderTest::TearDown();
  }
  // Gives an empty string when the file does not exist, so comparing with "" also covers the case
  // where nothing was ever written.
  std::string ErrorFile() const {
    std::ifstream in(dir / "settings" / "ERRORFILE.TXT");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(ResolutionModes, TableRows) {
  struct Row {
    int w, h;
    // One number serves for both bars, since each row starts with its top and bottom bar equal.
    float bar;
    int font;
    const char* second;
  };
  const Row rows[kResolutionModeCount] = {{320, 240, 25, 3, "data\\whud\\320x240"},
                                          {640, 480, 50, 0, "data\\whud\\640x480"},
                                          {640, 480, 50, 0, "data\\whud\\640x480"},
                                          {800, 600, 75, 0, "data\\whud\\640x480"},
                                          {1024, 768, 100, 0, "data\\whud\\1024x768"}};
  for (int i = 0; i < kResolutionModeCount; ++i) {
    const ResolutionMode& m = kInitialModes.rows[i];
    EXPECT_EQ(m.width, rows[i].w) << i;
    EXPECT_EQ(m.height, rows[i].h) << i;
    EXPECT_EQ(m.centerX, rows[i].w / 2) << i;
    EXPECT_EQ(m.centerY, rows[i].h / 2) << i;
    EXPECT_EQ(m.topBar, rows[i].bar) << i;
    EXPECT_EQ(m.bottomBar, rows[i].bar) << i;
    EXPECT_EQ(m.uiLeft, 0);
    EXPECT_EQ(m.uiTop, 0);
    EXPECT_EQ(m.uiWidth, rows[i].w) << i;
    EXPECT_EQ(m.uiHeight, rows[i].h) << i;
    EXPECT_EQ(m.font, rows[i].font) << i;
    EXPECT_STREQ(m.secondHudDir, rows[i].second) << i;
    // The overhead and rear directories follow the row's own size, but the second directory does
    // not: the 800 × 600 row uses the 640x480 one, which is why the rows above spell it out.
    const std::string size = std::to_string(rows[i].w) + "x" + std::to_string(rows[i].h);
    EXPECT_EQ(std::string(m.overheadDir), "data\\overhead\\" + size);
    EXPECT_EQ(std::string(m.rearHudDir), "data\\rchud\\" + size);
  }
}

TEST_F(DisplayLayerTest, VideoModeMakesAClearedFlippingChain) {
  ASSERT_TRUE(SetVideoMode(640, 480, 8));
  ASSERT_NE(gPrimarySurface, nullptr);
  ASSERT_NE(gBackBuffer, nullptr);
  EXPECT_EQ(gBackBufferCount, 1);
  EXPECT_EQ(gPrimarySurface->Width(), 640);
  EXPECT_EQ(gClipRect.right, 640);
  EXPECT_EQ(gClipRect.bottom, 480);
  LockBackBuffer();
  ASSERT_NE(gLockedPixels, nullptr);
  EXPECT_EQ(gLockedPitch, gBackBuffer->Pitch());
  EXPECT_EQ(gLockedPixels[0], 0);
  LockBackBuffer();  // already locked: nothing changes
  UnlockBackBuffer();
  EXPECT_EQ(gLockedPixels, nullptr);
  EXPECT_EQ(ErrorFile(), "");
  // A second mode set releases the first chain and makes a new one.
  ASSERT_TRUE(SetVideoMode(320, 240, 8));
  EXPECT_EQ(gPrimarySurface->Width(), 320);
  EXPECT_TRUE(gPrimarySurface->Caps() & dd::DDSCAPS_MODEX);
}

TEST_F(DisplayLayerTest, SixteenBitBackBufferIsNotLeftLocked) {
  ASSERT_TRUE(SetVideoMode(640, 480, 16));
  // Only an 8-bit back buffer hands out pixels here. With 16 bits the pointer stays null, and the
  // surface must not remain locked behind it.
  LockBackBuffer();
  EXPECT_EQ(gLockedPixels, nullptr);
  dd::SurfaceDesc desc;
  EXPECT_EQ(gBackBuffer->Lock(nullptr, &desc), dd::DD_OK);  // it was unlocked again
  gBackBuffer->Unlock();
}

TEST_F(DisplayLayerTest, FailedModeSetsWriteTheErrorFile) {
  // The first attempt and the retry both fail.
  dd::FailNext(dd::FailPoint::SetDisplayMode, 2);
  EXPECT_FALSE(SetVideoMode(640, 480, 8));
  EXPECT_EQ(gPrimarySurface, nullptr);
  EXPECT_EQ(ErrorFile(), "Failed SetRes:640\n");
  // The mode cannot be set and the desktop cannot be restored either.
  std::string debug;
  os::SetDebugCapture(&debug);
  // Only one failure is armed for the mode set, so a retry would have succeeded. That the call
  // still fails, with no second SetRes line in the file, shows that a failed restore ends the
  // attempt before any retry.
  dd::FailNext(dd::FailPoint::SetDisplayMode, 1);
  dd::FailNext(dd::FailPoint::RestoreDisplayMode, 1);
  EXPECT_FALSE(SetVideoMode(800, 600, 8));
  // Messages are added to the file, so the line from the first failure is still there.
  EXPECT_EQ(ErrorFile(), "Failed SetRes:640\nFailed To Restore DisplayMode\n");
  EXPECT_NE(debug.find("bad news, couldn't RestoreDisplayMode()\n"), std::string::npos);
  // One failure is healed by the retry.
  dd::FailNext(dd::FailPoint::SetDisplayMode, 1);
  EXPECT_TRUE(SetVideoMode(640, 480, 8));
}

TEST_F(DisplayLayerTest, SurfaceCreationIsRetriedOnce) {
  dd::FailNext(dd::FailPoint::CreateSurface, 1);
  EXPECT_TRUE(SetVideoMode(640, 480, 8));
  dd::FailNext(dd::FailPoint::CreateSurface, 2);
  EXPECT_FALSE(SetVideoMode(640, 480, 8));
  EXPECT_EQ(gPrimarySurface, nullptr);
  EXPECT_EQ(gBackBuffer, nullptr);
  // One failure is enough here: unlike creating the surface, fetching the attached back buffer is
  // not tried again.
  dd::FailNext(dd::FailPoint::GetAttachedSurface, 1);
  EXPECT_FALSE(SetVideoMode(640, 480, 8));
  EXPECT_EQ(gBackBuffer, nullptr);
  EXPECT_EQ(ErrorFile(), "");  // only the mode set writes the file
}

TEST_F(DisplayLayerTest, StartFailsWithoutTheExclusiveLevel) {
  // The fixture has already started the display, so it is shut down first to make the next start a
  // real one.
  ShutdownDirectDraw();
  dd::FailNext(dd::FailPoint::CooperativeLevel, 1);
  EXPECT_FALSE(InitDirectDraw());
  EXPECT_EQ(GetDirectDraw(), nullptr);
  EXPECT_FALSE(SetVideoMode(640, 480, 8));
  dd::FailNext(dd::FailPoint::Create, 1);
  EXPECT_FALSE(InitDirectDraw());
  // Both armed failures are used up by now, so this start succeeds. It shows that a failed start
  // does not block a later one.
  EXPECT_TRUE(InitDirectDraw());
}

TEST_F(DisplayLayerTest, ThreeDModeConfinesAndCentresTheCursorDuringALevel) {
  ASSERT_TRUE(SetVideoMode(640, 480, 8));
  dd::Surface* before = gPrimarySurface;
  SetResolutionMode(3);
  EXPECT_EQ(gResolutionMode, 3);
  EXPECT_EQ(gPrimarySurface, before);  // no display mode change for a 3D row
  os::CursorRect clip{};
  ASSERT_TRUE(os::GetCursorClip(&clip));
  EXPECT_EQ(clip.right, 800);
  EXPECT_EQ(clip.bottom, 600);
  // Static so that the lambda below can count without capturing anything, and set to 0 separately
  // because a static keeps its value if the test is repeated.
  static int viewports;
  viewports = 0;
  ResolutionModeHooks hooks;
  hooks.restoreFullViewport = [] { ++viewports; };
  SetResolutionModeHooks(hooks);
  gGameState = 12;  // tearing down a level: the cursor stays
  // Values that are not the centre of any mode, so it is clear whether the cursor was moved.
  gGameCursorPrev = GameCursor{1, 2};
  SetResolutionMode(3);
  EXPECT_EQ(gGameCursorPrev.x, 1);
  gGameState = 11;
  SetResolutionMode(3);
  // The centre of the 800 × 600 row. The hook has run once over the two calls made since it was
  // set, so only one of the game states 12 and 11 triggers it.
  EXPECT_EQ(gGameCursorPrev.x, 400);
  EXPECT_EQ(gGameCursorPrev.y, 300);
  EXPECT_EQ(viewports, 1);
  // An index outside the table is ignored, and the current mode stays as it was.
  SetResolutionMode(7);  // no such row
  EXPECT_EQ(gResolutionMode, 3);
  SetResolutionMode(1);
  EXPECT_EQ(gPrimarySurface->Width(), 640);
}

TEST_F(DisplayLayerTest, BottomPanelShortensTheClip) {
  ASSERT_TRUE(SetVideoMode(640, 480, 8));
  SetBottomPanelHeight(80.7f);
  // 480 − 80.7 is 399.3, yet the clip ends at 400: the fraction of the height does not shorten it,
  // while the stored bar keeps the full 80.7.
  EXPECT_EQ(gClipRect.bottom, 400);
  EXPECT_EQ(gClipRect.right, 640);
  EXPECT_FLOAT_EQ(CurrentResolution().bottomBar, 80.7f);
  // Puts back the starting bar of the 640 × 480 row, because the table is shared with the tests
  // that follow.
  SetBottomPanelHeight(50.0f);
}

TEST_F(DisplayLayerTest, CursorVisibility) {
  ShowMouseCursor();
  EXPECT_EQ(gCursorShown, 1);
  EXPECT_TRUE(os::CursorVisible());
  HideMouseCursor();
  EXPECT_EQ(gCursorShown, 0);
  EXPECT_FALSE(os::CursorVisible());
}

}  // namespace
