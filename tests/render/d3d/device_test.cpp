// The back-end's device and display: the z-buffer's memory by device, failures that leave
// nothing open, the primary driver's display object, the standing render state, 2D mode,
// the palette, the 2D primitives, the clear and flip, the scratch bound and the texture table.

#include "d3d_backend_fixture.h"
#include "platform/d3d/draw_queue.h"
#include "platform/display/palette.h"
#include "platform/display/presenter.h"
#include "render/d3d/tex_record.h"
#include "tools/datakit/bmp_writer.h"

namespace d3d_backend_test {
namespace {

using namespace d3d;

// Adds the way back from a 565 pixel to 32 bits, because the present record holds opaque ARGB
// while the back buffer holds 565.
class D3dDeviceBackend : public D3dBackendTest {
 protected:
  // A 5-6-5 pixel as the presenter shows it.
  static uint32_t ShownArgb(uint16_t p) {
    uint8_t r, g, b;
    dd::FromRgb565(p, &r, &g, &b);
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
};

TEST_F(D3dDeviceBackend, TheHalDevicesZBufferLiesInVideoMemoryAnyOtherInSystemMemory) {
  struct Case {
    Guid device;
    uint32_t caps;
  } cases[] = {{HalDeviceGuid(), dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_LOCALVIDMEM},
               {RgbDeviceGuid(), dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_SYSTEMMEMORY}};
  // Each pass closes the display again, so the second device starts from the same state as the
  // first.
  for (const Case& c : cases) {
    os::BuildInfo info = DeviceInfo();
    info.deviceGuid = c.device;
    WriteInfo(info);
    // SetUp has already run Init3D with the standard record; it runs again here so that the
    // changed device GUID takes effect.
    ASSERT_EQ(Init3D(), 1);
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_NE(D3dZBuffer(), nullptr);
    EXPECT_EQ(D3dZBuffer()->Caps(), c.caps);
    EXPECT_EQ(gBackBuffer->AttachedZBuffer(), D3dZBuffer());
    EXPECT_EQ(D3dDevice()->Target(), gBackBuffer);
    EXPECT_EQ(g3DDisplayOpen, 1);
    EXPECT_EQ(g3DLevelActive, 1);
    EXPECT_EQ(gTextureImages, 1);
    EXPECT_EQ(Close3DDisplay(1), 1);
    EXPECT_EQ(D3dDevice(), nullptr);
    // The back buffer must let go of the z-buffer on closing, or it would keep a depth surface
    // whose device is gone.
    EXPECT_EQ(gBackBuffer->AttachedZBuffer(), nullptr);
    EXPECT_EQ(g3DDisplayOpen, 0);
    EXPECT_EQ(g3DLevelActive, 0);
  }
}

TEST_F(D3dDeviceBackend, AFailingDeviceLeavesNothingOpen) {
  // Each case names the step that fails and what Create3DDevice returns for it: 0 for the first
  // two, the injected error code itself for the last two.
  struct Case {
    const char* what;
    void (*inject)();
    int created;
  } cases[] = {
      {"no 3D object", [] { FailNext(FailPoint::QueryDirect3D); }, 0},
      {"no attachment", [] { dd::FailNext(dd::FailPoint::AddAttachedSurface); }, 0},
      {"no device", [] { FailNext(FailPoint::CreateDevice, 1, D3DERR_INITFAILED); }, D3DERR_INITFAILED},
      {"no viewport", [] { FailNext(FailPoint::CreateViewport, 1, dd::DDERR_OUTOFMEMORY); }, dd::DDERR_OUTOFMEMORY},
  };
  const ResolutionMode& mode = CurrentResolution();
  // Create3DDevice is called directly below, without Open3DDisplay around it, so the test sets the
  // 16-bit mode itself.
  ASSERT_TRUE(SetVideoMode(mode.width, mode.height, 16));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.inject();
    EXPECT_EQ(Create3DDevice(), c.created);
    EXPECT_EQ(D3dDevice(), nullptr);
    EXPECT_EQ(D3dZBuffer(), nullptr);
    EXPECT_EQ(D3dObject(), nullptr);
    // The same failure is armed afresh for the second route, through Open3DDisplay, which reports
    // each of these failures as a plain 0.
    c.inject();
    EXPECT_EQ(Open3DDisplay(1), 0);
    EXPECT_EQ(g3DDisplayOpen, 0);
    EXPECT_EQ(g3DLevelActive, 0);
    EXPECT_EQ(D3dDevice(), nullptr);
    EXPECT_NE(GetDirectDraw(), nullptr) << "the front end keeps its display";
    // Both layers are cleared, since the attachment failure belongs to the display layer and the
    // others to Direct3D; nothing left armed may reach the next case.
    ClearFailures();
    dd::ClearFailures();
  }
  // A device GUID that offers no depth format without stencil.
  os::BuildInfo info = DeviceInfo();
  info.hasDeviceGuid = false;
  WriteInfo(info);
  ASSERT_EQ(Init3D(), 1);
  EXPECT_EQ(Open3DDisplay(1), 0);
  // A display mode that cannot be set.
  WriteInfo(DeviceInfo());
  ASSERT_EQ(Init3D(), 1);
  dd::FailNext(dd::FailPoint::SetDisplayMode, 2);
  EXPECT_EQ(Open3DDisplay(1), 0);
}

TEST_F(D3dDeviceBackend, ThePrimaryDriverKeepsTheDisplayLayersObject) {
  // The pointers are compared, not just tested for null: opening and closing the 3D display must
  // neither replace the object nor create a second one.
  dd::DirectDraw* before = GetDirectDraw();
  ASSERT_EQ(Open3DDisplay(1), 1);
  EXPECT_EQ(GetDirectDraw(), before);
  EXPECT_EQ(Close3DDisplay(1), 1);
  EXPECT_EQ(GetDirectDraw(), before);
  // A driver GUID that no driver has: the display object cannot be made, the 2D one comes back.
  os::BuildInfo info = DeviceInfo();
  info.hasDriverGuid = true;
  // A 3D device's GUID is well formed but names no display driver, so the lookup has something to
  // reject.
  info.driverGuid = HalDeviceGuid();
  WriteInfo(info);
  ASSERT_EQ(Init3D(), 1);
  EXPECT_EQ(Open3DDisplay(1), 0);
  EXPECT_NE(GetDirectDraw(), nullptr);
}

TEST_F(D3dDeviceBackend, Reset3DStateSetsItsStatesInOrder) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  for (int valid : {1, 0}) {
    SCOPED_TRACE(valid);
    // The flag is forced both ways. Both passes expect the same 33 states first; with 1, three
    // alpha test states follow, 36 in all.
    gGfxGuts.valid = valid;
    std::vector<StateCall> calls;
    // The device writes into this local vector, so the recorder has to be detached before the loop
    // body ends and the vector goes.
    D3dDevice()->SetRecorder(&calls);
    log.clear();
    Reset3DState(1);
    D3dDevice()->SetRecorder(nullptr);
    EXPECT_EQ(log, "Entering Reset3DState()...\n");
    using K = StateCall::Kind;
    // The list is compared position by position, so moving a call inside Reset3DState fails here
    // even when the final device state would be the same.
    std::vector<StateCall> want = {
        {K::kRender, 0, D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1}, {K::kRender, 0, D3DRENDERSTATE_SUBPIXEL, 1}, {K::kRender, 0, D3DRENDERSTATE_LASTPIXEL, 1}, {K::kRender, 0, D3DRENDERSTATE_SHADEMODE, 2}, {K::kRender, 0, D3DRENDERSTATE_FILLMODE, 3}, {K::kRender, 0, D3DRENDERSTATE_SPECULARENABLE, 0}, {K::kRender, 0, D3DRENDERSTATE_ANTIALIAS, 0}, {K::kRender, 0, D3DRENDERSTATE_CULLMODE, 1}, {K::kRender, 0, D3DRENDERSTATE_DITHERENABLE, 1}, {K::kRender, 0, D3DRENDERSTATE_COLORKEYENABLE, 1}, {K::kRender, 0, D3DRENDERSTATE_ALPHABLENDENABLE, 1}, {K::kRender, 0, D3DRENDERSTATE_STIPPLEDALPHA, 0}, {K::kRender, 0, D3DRENDERSTATE_ZENABLE, 1}, {K::kRender, 0, D3DRENDERSTATE_ZWRITEENABLE, 1}, {K::kRender, 0, D3DRENDERSTATE_ZFUNC, 2}, {K::kRender, 0, D3DRENDERSTATE_ZVISIBLE, 0}, {K::kRender, 0, D3DRENDERSTATE_RANGEFOGENABLE, 0}, {K::kStage, 0, D3DTSS_MIPFILTER, 1}, {K::kStage, 0, D3DTSS_MAGFILTER, 2}, {K::kStage, 0, D3DTSS_MINFILTER, 2}, {K::kStage, 0, D3DTSS_COLOROP, 4}, {K::kStage, 0, D3DTSS_COLORARG1, 2}, {K::kStage, 0, D3DTSS_COLORARG2, 0}, {K::kStage, 0, D3DTSS_ALPHAOP, 2}, {K::kStage, 0, D3DTSS_ALPHAARG1, 2}, {K::kRender, 0, D3DRENDERSTATE_WRAPU, 0}, {K::kRender, 0, D3DRENDERSTATE_WRAPV, 0}, {K::kRender, 0, D3DRENDERSTATE_SRCBLEND, 5}, {K::kRender, 0, D3DRENDERSTATE_DESTBLEND, 6}, {K::kRender, 0, D3DRENDERSTATE_FOGTABLEMODE, 2}, {K::kRender, 0, D3DRENDERSTATE_FOGTABLEDENSITY, 0x3A1D4952u}, {K::kRender, 0, D3DRENDERSTATE_FOGCOLOR, 0}, {K::kRender, 0, D3DRENDERSTATE_FOGENABLE, 0}};
    if (valid == 1) {
      want.push_back({K::kRender, 0, D3DRENDERSTATE_ALPHATESTENABLE, 1});
      want.push_back({K::kRender, 0, D3DRENDERSTATE_ALPHAREF, 0});
      want.push_back({K::kRender, 0, D3DRENDERSTATE_ALPHAFUNC, 5});
    }
    // The sizes must agree before the loop, which indexes the recorded calls by the length of the
    // expected list.
    ASSERT_EQ(calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(calls[i].kind, want[i].kind) << i;
      EXPECT_EQ(calls[i].state, want[i].state) << i;
      EXPECT_EQ(calls[i].value, want[i].value) << i;
    }
  }
  // 0.0006 as a float.
  float density = 0.0006f;
  uint32_t bits;
  // Render states carry 32-bit words, so the fog density travels as the bit pattern of the float
  // and not as a converted integer; memcpy reads those bits without breaking the aliasing rules.
  std::memcpy(&bits, &density, 4);
  EXPECT_EQ(bits, 0x3A1D4952u);
}

TEST_F(D3dDeviceBackend, Nested2DModesChangeTheStateOnceAndRestoreItOnTheLastEnd) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  std::vector<StateCall> calls;
  D3dDevice()->SetRecorder(&calls);
  Begin2DMode();
  // The outermost Begin2DMode sends eight state calls, and the fifth unbinds the texture so that
  // flat colours are not modulated by the last one used.
  EXPECT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[4].kind, StateCall::kTexture);
  EXPECT_EQ(calls[4].value, 0u);
  Draw2DFrame(5, 5, 50, 40, 7);  // its own brackets and lines send no state
  // The depth runs 1, 2, 1 over this pair. It does not reach 0, so the count of eight calls must
  // stand until the next End2DMode.
  Begin2DMode();
  End2DMode();
  EXPECT_EQ(calls.size(), 8u);
  End2DMode();
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[8].state, D3DRENDERSTATE_ALPHABLENDENABLE);
  EXPECT_EQ(calls[8].value, 1u);
  EXPECT_EQ(calls[9].state, D3DTSS_ALPHAOP);
  EXPECT_EQ(calls[9].value, D3DTOP_SELECTARG1);
  EXPECT_EQ(g2DModeDepth, 0);
  // The depth stays at 0 instead of going to -1, so a stray end cannot upset the pairing of the
  // next begin.
  End2DMode();  // unbalanced: nothing
  EXPECT_EQ(g2DModeDepth, 0);
  EXPECT_EQ(calls.size(), 10u);
  // TearDown closes the display after this body has returned and the vector is gone, so the
  // recorder must be off by then.
  D3dDevice()->SetRecorder(nullptr);
}

TEST_F(D3dDeviceBackend, PaletteIndicesUseTheirLowEightBits) {
  EXPECT_EQ(PaletteArgb(0x1FF), PaletteArgb(0xFF));
  // Entry 0x12 of the fixture's palette has blue 0x12, green 0xED and red 0x47, so the result is
  // 0xFF47ED12; the bytes lie blue first in the table.
  EXPECT_EQ(PaletteArgb(0x12), 0xFF000000u | uint32_t(0x12 ^ 0x55) << 16 | uint32_t(255 - 0x12) << 8 | 0x12u);
  ASSERT_EQ(Open3DDisplay(1), 1);
  // Dithering would vary the stored 565 value from pixel to pixel; with it off, a pixel can be
  // compared exactly.
  D3dDevice()->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
  ClearFrame(0);
  Draw2DPoint(3, 4, 0x1FF);
  EXPECT_EQ(Back(3, 4), As565(PaletteArgb(0xFF)));
}

TEST_F(D3dDeviceBackend, TheLevelPaletteReplacesRowsFourThirteenAndFourteen) {
  std::vector<uint8_t> base(1024), level(1024);
  for (int i = 0; i < 256; ++i) {
    // The base is a uniform grey of 10 and the level palette is green with a running blue, so each
    // entry shows which file it came from.
    base[4 * i] = base[4 * i + 1] = base[4 * i + 2] = 10;
    level[4 * i] = uint8_t(i);
    level[4 * i + 1] = 200;
    level[4 * i + 2] = 30;
  }
  const uint8_t pixel[4] = {};
  WriteBytes("base.bmp", datakit::EncodeBmp(1, 1, pixel, base.data()));
  WriteBytes("level.bmp", datakit::EncodeBmp(1, 1, pixel, level.data()));
  ASSERT_EQ(LoadPalette("base.bmp", "level.bmp"), 1);
  for (int i = 0; i < 255; ++i) {
    const int row = i / 16;
    const bool replaced = row == 4 || row == 13 || row == 14;
    // The replaced rows are the indices 64 to 79 and 208 to 239. Entry 64, for example, becomes
    // 0xFF1EC840, while entry 63 stays 0xFF0A0A0A.
    EXPECT_EQ(PaletteArgb(i), replaced ? 0xFF000000u | 30u << 16 | 200u << 8 | uint32_t(i) : 0xFF0A0A0Au) << i;
  }
  // A missing level palette keeps the base; a missing base fails.
  ASSERT_EQ(LoadPalette("base.bmp", "none.bmp"), 1);
  // Index 64 held the level's colour after the load before, so finding grey here shows that the
  // base was loaded again over all of it.
  EXPECT_EQ(PaletteArgb(64), 0xFF0A0A0Au);
  EXPECT_EQ(LoadPalette("none.bmp", "level.bmp"), 0);
  EXPECT_EQ(LoadBasePalette("none.bmp"), 0);
  EXPECT_EQ(LoadBasePalette("level.bmp"), 1);
}

TEST_F(D3dDeviceBackend, AFrameWithEqualXsDrawsTheTwoVerticalEdgesOverEachOther) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  D3dDevice()->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
  // A black fog colour makes the cleared background read 0, the value the loop expects outside the
  // frame.
  gLevelVars.fog3DColor = 0;
  ClearFrame(0);
  // Left and right are both 10, so the two vertical edges fall on one column, with rows 10 to 20
  // both included.
  Draw2DFrame(10, 10, 10, 20, 0xFF);
  const uint16_t c = As565(PaletteArgb(0xFF));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(Back(x, y), (x == 10 && y >= 10 && y <= 20) ? c : 0) << x << "," << y;
  // A box covers its rectangle, whatever its depth argument.
  Draw2DBoxAtDepth(20, 20, 24, 23, 0xFF, 0.01f);
  EXPECT_EQ(Back(20, 20), c);
  EXPECT_EQ(Back(23, 22), c);
  // The right edge is exclusive: a box from 20 to 24 ends at column 23, unlike the frame above,
  // which includes its last row.
  EXPECT_EQ(Back(24, 22), 0);
}

TEST_F(D3dDeviceBackend, FramesAreClearedToTheFogColourAndFlippedToTheScreen) {
  ASSERT_EQ(Open3DDisplay(1), 1);
  gLevelVars.fog3DColor = 113u + 148u * 256u + 175u * 65536u;  // red 113, green 148, blue 175
  // The level value has red in the low byte and blue in the high one; FogArgb swaps them, so 113,
  // 148, 175 become 0x71, 0x94, 0xAF from the top down, with full alpha.
  EXPECT_EQ(FogArgb(), 0xFF7194AFu);
  dd::ResetPresentRecord();
  BeginFrame();
  EXPECT_EQ(Back(0, 0), As565(0xFF7194AFu));
  EXPECT_EQ(Back(639, 479), As565(0xFF7194AFu));
  EndFrame();
  FinishDrawing();  // a flipped frame reaches the screen once it is drawn
  const dd::PresentRecord& shown = dd::LastPresented();
  ASSERT_EQ(shown.count, 1u);
  ASSERT_EQ(shown.width, 640);
  // The expected colour passes through 565 first, because the screen can show no more than the
  // back buffer kept.
  EXPECT_EQ(shown.argb[0], ShownArgb(As565(0xFF7194AFu)));
  SwapAndClear();
  FinishDrawing();
  EXPECT_EQ(dd::LastPresented().count, 2u);
}

// The flip goes on while the workers draw the frame; the screen shows the frame as it was at
// the flip, once, whatever is drawn after it, and each frame in turn.
TEST_F(D3dDeviceBackend, AFlippedFrameIsShownAsItWasAtTheFlip) {
  SetDrawWorkers(4);
  ASSERT_EQ(Open3DDisplay(1), 1);
  D3dDevice()->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
  dd::ResetPresentRecord();
  // In the level's byte order these are blue, green and red at 200, so each frame has a background
  // of its own.
  const uint32_t fogs[3] = {0xC80000u, 0x00C800u, 0x0000C8u};  // the level packs blue high
  const uint16_t box = As565(PaletteArgb(0x40));
  auto draw = [&](int frame) {
    gLevelVars.fog3DColor = fogs[frame];
    BeginFrame();
    // Enough primitives for the frame before to be looked at, and shown, while they queue.
    for (int i = 0; i < 300; ++i) Draw2DBox(frame * 100 + i % 50, 100, frame * 100 + i % 50 + 20, 140, 0x40);
  };
  auto expectShown = [&](uint64_t count, int frame) {
    const dd::PresentRecord& shown = dd::LastPresented();
    ASSERT_EQ(shown.count, count);
    ASSERT_EQ(shown.width, 640);
    // FogArgb reads the level variable, so it is set to the colour of the frame under test, which
    // may be older than the one being drawn.
    gLevelVars.fog3DColor = fogs[frame];
    const uint32_t fog = ShownArgb(As565(FogArgb()));
    EXPECT_EQ(shown.argb[0], fog) << frame;
    // Column 100 f + 30 in row 120 is inside the boxes of offsets 11 to 30. The frame shown must
    // have its box there, and the other two places must show plain fog.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(shown.argb[120 * 640 + f * 100 + 30], f == frame ? ShownArgb(box) : fog) << frame;
  };
  for (int frame = 0; frame < 3; ++frame) {
    draw(frame);
    if (frame == 2) {  // drawn after the flip of frame 1, not flipped
      FinishDrawing();
      // All of frame 2 is in the back buffer by now, yet the screen must still hold frame 1 and a
      // count of two.
      expectShown(2, 1);
    }
    EndFrame();
  }
  FinishDrawing();
  expectShown(3, 2);
  // The worker count is set back so that the tests that follow do not inherit four workers.
  SetDrawWorkers(0);
}

TEST_F(D3dDeviceBackend, PrimitivesWithoutADeviceOrOverTheScratchDrawNothing) {
  // No display is open yet, so these four calls have no device or 3D target; the check is that
  // they return.
  Draw2DLine(0, 0, 10, 10, 1);
  Draw2DBox(0, 0, 10, 10, 1);
  ClearFrame(0);
  SwapBuffers();
  ASSERT_EQ(Open3DDisplay(1), 1);
  log.clear();
  // The scratch holds 32 vertices; one more is refused with a message instead of being read past
  // its end.
  DrawScratch(D3DPT_TRIANGLEFAN, kVertexScratchSize + 1);
  EXPECT_NE(log.find("a primitive of 33 vertices is refused"), std::string::npos) << log;
}

TEST_F(D3dDeviceBackend, TheTextureTableHandsOut4096Records) {
  ASSERT_EQ(InitTextureManager(), 1);
  TexRecord* first = LoadTexture("bitmaps\\haze.3df");
  ASSERT_NE(first, nullptr);
  // The sizes start at 1 so that the zeros below must have been written by GetTextureSize.
  int16_t size[2] = {1, 1};
  GetTextureSize(first, size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
  ImageRecord image{};
  ASSERT_EQ(MakeTextureFromPixels(&image, nullptr, 32, 16, 8), 1);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(TextureOfImage(image)->flags, 8u);
  // Without its picture the trans sprite keeps its record but reports the failure.
  ASSERT_EQ(LoadSpriteTextureTrans(&image, "effects\\smoke.tga", 2), 0);
  EXPECT_EQ(TextureOfImage(image)->flags, 2u | kTexTransFlag);
  // Three records are taken already, including the one whose picture failed, so counting starts at
  // 3. A missing file still uses up a record, which lets the loop fill the table without any
  // textures on disk.
  for (int i = 3; i < kTextureTableSize; ++i) ASSERT_NE(LoadTexture("x.3df"), nullptr) << i;
  EXPECT_EQ(LoadTexture("x.3df"), nullptr);
  EXPECT_EQ(MakeTextureFromPixels(&image, nullptr, 8, 8, 0), 0);
  EXPECT_EQ(first->flags, 0u);
  EXPECT_EQ(LoadTexture(nullptr), nullptr);
  FreeTextureManager();
  // Freeing the table does not make room for new records: none are handed out until
  // InitTextureManager has run again.
  EXPECT_EQ(LoadTexture("x.3df"), nullptr);
}

// The message with which the program stops when the 3D start fails names this device.
TEST(D3dStartFailure, TheMessageNamesDirect3D) { EXPECT_STREQ(Init3DFailureText(), "Could not Initialize D3D"); }

}  // namespace
}  // namespace d3d_backend_test
