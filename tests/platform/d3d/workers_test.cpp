// The drawing workers give the one-thread pixels exactly: the demo scene, and a long random run
// of triangles and lines in every state with the target and its z-buffer locked, written,
// blitted and cleared between them, and textures changed and released while primitives that
// read them are still queued, as are pictures blitted into the target.

#include <random>
#include <string>
#include <vector>

#include "d3d_fixture.h"
#include "demo_scene.h"
#include "platform/d3d/draw_queue.h"
#include "platform/display/gdi.h"
#include "platform/display/presenter.h"

namespace d3d_test {
namespace {

using namespace d3d;

// Runs the same drawing twice, first with one worker as the reference and then with the
// parameter's number, and compares the memory. RandomRun and the demo scene draw into a target
// from Open, whose colours and depths Snapshot copies; the flip test builds its own chain and
// collects the fronts. The comparison holds only if both runs make identical calls, so the choices
// come from seeded generators and not from pixels or timing. The worker count is a setting outside
// the fixture: it is set before the target is opened and put back after the test.
class D3dWorkersTest : public D3dDeviceTest, public ::testing::WithParamInterface<int> {
 protected:
  // The base class finishes first, so the worker count changes only after its clean-up. Zero is
  // the default setting.
  void TearDown() override {
    D3dDeviceTest::TearDown();
    SetDrawWorkers(0);
  }

  // The target's and the z-buffer's bytes.
  std::vector<uint8_t> Snapshot() const {
    // Takes whole rows by pitch, padding included, and appends the z-buffer in the same way. The
    // copy is needed because the test opens another target before it compares.
    std::vector<uint8_t> out(target->Pixels(), target->Pixels() + size_t(target->Pitch()) * target->Height());
    const dd::Surface* z = target->AttachedZBuffer();
    out.insert(out.end(), z->Pixels(), z->Pixels() + size_t(z->Pitch()) * z->Height());
    return out;
  }

  // Rewrites a texture's texels through a lock (the device decodes them again when next drawn).
  void Rewrite(Texture* t, unsigned seed) {
    dd::SurfaceDesc locked;
    ASSERT_EQ(t->Surface()->Lock(nullptr, &locked), dd::DD_OK);
    std::mt19937 rng(seed);
    for (int y = 0; y < locked.height; ++y)
      for (int x = 0; x < locked.width; ++x) {
        // Two bytes per texel, so this fits 16-bit formats only. Rows are stepped by the pitch,
        // which may be larger than the width.
        const uint16_t v = uint16_t(rng());
        std::memcpy(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + 2 * x, &v, 2);
      }
    t->Surface()->Unlock();
  }

  // A seeded random run over a 160 x 120 target.
  void RandomRun(unsigned seed, int primitives) {
    Open(os::PixelFormatRgb565(), 160, 120);
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. Adding, removing or moving a call shifts all later choices of the run.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& t : texels) t = rng() & 0xFFFF;
    Texture* kept = MakeTexture(os::PixelFormatArgb4444(), 32, 32, texels);
    ClearAll(0x00203040u, 1.f);
    const uint32_t ops[] = {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                            D3DTOP_MODULATE2X, D3DTOP_ADD, D3DTOP_ADDSIGNED, D3DTOP_SUBTRACT,
                            D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA};
    const uint32_t args[] = {D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_TEXTURE | D3DTA_COMPLEMENT,
                             D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE};
    for (int i = 0; i < primitives; ++i) {
      // About one step in six changes the states, so several primitives in a row usually share
      // one. The enumerations start at 1, hence 1 + pick(8) for the comparisons and 1 + pick(10)
      // for the blend factors; pick(10) and pick(5) must agree with the lengths of ops and args.
      if (pick(6) == 0) {  // a new state
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, uint32_t(pick(2)));
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, uint32_t(pick(2)));
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, uint32_t(1 + pick(8)));
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, uint32_t(pick(2)));
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, uint32_t(1 + pick(10)));
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, uint32_t(1 + pick(10)));
        device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, uint32_t(pick(2)));
        device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, uint32_t(1 + pick(8)));
        device->SetRenderState(D3DRENDERSTATE_ALPHAREF, uint32_t(pick(256)));
        device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, uint32_t(pick(2)));
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, uint32_t(1 + pick(3)));
        device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, rng());
        device->SetTextureStageState(0, D3DTSS_COLOROP, ops[pick(10)]);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, args[pick(5)]);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, args[pick(5)]);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, ops[pick(10)]);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, args[pick(5)]);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, args[pick(5)]);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, pick(2) ? D3DTFG_LINEAR : D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, pick(2) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, pick(2) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
        device->SetTexture(0, pick(4) ? kept : nullptr);
        if (pick(4) == 0) SetViewport(pick(40), pick(30), 60 + pick(100), 40 + pick(80));
        else SetViewport(0, 0, 160, 120);
      }
      // Nine of the 24 values do something special. Those that end in continue skip the primitive
      // below; 5 and the values from 9 up go on to it, so about two steps in three reach it.
      switch (pick(24)) {
        case 0: {  // the target locked: a triangle drawn, then pixels written over it
          dd::SurfaceDesc locked;
          ASSERT_EQ(target->Lock(nullptr, &locked), dd::DD_OK);
          // Drawn while the lock is held, and the rows written next must lie on top. A worker
          // still drawing the rectangle after the memset would cover them and change the snapshot.
          Rect(10, 10, 150, 110, rng(), real(0.f, 1.f));
          for (int y = 20; y < 100; y += 3)
            std::memset(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + 40, pick(256), 120);
          target->Unlock();
          continue;
        }
        case 1: {  // the z-buffer written through a lock
          dd::SurfaceDesc locked;
          ASSERT_EQ(target->AttachedZBuffer()->Lock(nullptr, &locked), dd::DD_OK);
          // 200 bytes are the first 100 depths of a row that holds 160.
          std::memset(static_cast<uint8_t*>(locked.pixels) + pick(100) * locked.pitch, pick(256), 200);
          target->AttachedZBuffer()->Unlock();
          continue;
        }
        case 2: {  // a colour fill
          dd::BltFx fx;
          fx.fillColor = rng() & 0xFFFF;
          // Left stays below 80 and right starts at 80, and likewise 60 for top and bottom, so the
          // rectangle is never empty.
          const dd::Rect r{pick(80), pick(60), 80 + pick(80), 60 + pick(60)};
          ASSERT_EQ(target->Blt(&r, nullptr, nullptr, dd::DDBLT_COLORFILL, &fx), dd::DD_OK);
          continue;
        }
        case 3: {  // a clear of part of the viewport
          const ClearRect r{pick(80), pick(60), 80 + pick(80), 60 + pick(60)};
          viewport->Clear2(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, rng(), real(0.f, 1.f), 0);
          continue;
        }
        case 4: {  // text through a device context
          dd::Dc* dc = nullptr;
          ASSERT_EQ(target->GetDC(&dc), dd::DD_OK);
          dc->FillSolidRect(dd::Rect{pick(100), pick(80), 100 + pick(60), 80 + pick(40)}, rng() & 0xFFFFFF);
          target->ReleaseDC(dc);
          continue;
        }
        case 5:  // the bound texture's texels changed
          // Goes on to the primitive below, so the new texels can be used at once, while
          // primitives queued earlier must still show the old ones.
          Rewrite(kept, rng());
          break;
        case 6: {  // a texture drawn with, then released while its triangles may be queued
          Texture* once = MakeTexture(os::PixelFormatRgb565(), 16, 16, std::vector<uint32_t>(256, rng() & 0xFFFF));
          // The test releases this texture itself, so the fixture's list must not keep it.
          textures.pop_back();
          device->SetTexture(0, once);
          Rect(real(-20, 100), real(-20, 80), real(60, 180), real(40, 140), rng(), real(0.f, 1.f));
          // Unbinds the texture before its release. From here on the kept texture is bound, even
          // if the last state had none.
          device->SetTexture(0, kept);
          once->Release();
          continue;
        }
        case 7:  // a keyed, stretched blit from a picture, the picture then rewritten or released
        // Two values share this case, so it comes up twice as often as the others.
        case 8: {
          dd::Surface* picture = MakeSurface(dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY,
                                             os::PixelFormatRgb565(), 24, 16);
          ASSERT_NE(picture, nullptr);
          auto paint = [&] {
            dd::SurfaceDesc locked;
            ASSERT_EQ(picture->Lock(nullptr, &locked), dd::DD_OK);
            for (int y = 0; y < 16; ++y)
              for (int x = 0; x < 24; ++x) {
                // About a third of the texels get the key colour, and the blit leaves the target
                // as it was there.
                const uint16_t v = pick(3) ? uint16_t(rng()) : uint16_t(0x1234);
                std::memcpy(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + 2 * x, &v, 2);
              }
            picture->Unlock();
          };
          paint();
          const dd::ColorKey key{0x1234, 0x1234};
          picture->SetColorKey(dd::DDCKEY_SRCBLT, &key);
          // Stays inside the 24 x 16 picture: at the tightest it runs from 7 to 12 across and from
          // 5 to 8 down.
          const dd::Rect from{pick(8), pick(6), 12 + pick(12), 8 + pick(8)};
          const dd::Rect to{pick(200) - 40, pick(150) - 30, 0, 0};
          // Only the left and top of `to` are used. The place may hang over the target's edges or
          // miss it: a left of -40 with a width of 10 ends at -30. The blit is expected to succeed
          // even then.
          const dd::Rect onto{to.left, to.top, to.left + 10 + pick(90), to.top + 10 + pick(70)};
          ASSERT_EQ(target->Blt(&onto, picture, &from, dd::DDBLT_KEYSRC | dd::DDBLT_WAIT, nullptr), dd::DD_OK);
          // The blit must show the picture as it was at the call, whether it is painted over or
          // only released afterwards.
          if (pick(2)) paint();
          picture->Release();
          continue;
        }
        default:
          break;
      }
      // Three sizes, equally likely: larger than the target, middling and a few pixels.
      const float size = pick(3) == 0 ? 200.f : (pick(2) ? 40.f : 6.f);
      const float x = real(-40, 200), y = real(-40, 160);
      auto vertex = [&] {
        // One corner in eight has an rhw of 0, so both ways of stepping the texture coordinates
        // occur.
        return V(x + real(-size, size), y + real(-size, size), real(-0.1f, 1.1f), rng(), real(-2, 2), real(-2, 2),
                 pick(8) ? real(0.05f, 2.f) : 0.f);
      };
      TLVertex v[4] = {vertex(), vertex(), vertex(), vertex()};
      // Both types take the four vertices: a strip of three lines or a fan of two triangles.
      const uint32_t type = pick(5) == 0 ? D3DPT_LINESTRIP : D3DPT_TRIANGLEFAN;
      ASSERT_EQ(device->DrawPrimitive(type, kTLVertexFormat, v, 4, 0), D3D_OK);
    }
  }
};

std::string WorkerName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? std::string("Default") : std::to_string(info.param) + "Workers";
}

TEST_P(D3dWorkersTest, DemoSceneIsTheOneThreadScene) {
  SetDrawWorkers(1);
  Open(os::PixelFormatRgb565(), 320, 240);
  Texture* checker = MakeTexture(os::PixelFormatRgb565(), 64, 64, d3d_demo::CheckerTexels(false));
  Texture* cutout = MakeTexture(os::PixelFormatArgb4444(), 64, 64, d3d_demo::CheckerTexels(true));
  d3d_demo::DrawDemoScene(device, viewport, checker, cutout);
  const std::vector<uint8_t> want = Snapshot();
  // The scene is set up again from the start, new textures included, so that only the worker count
  // differs between the snapshots.
  SetDrawWorkers(GetParam());
  Open(os::PixelFormatRgb565(), 320, 240);
  checker = MakeTexture(os::PixelFormatRgb565(), 64, 64, d3d_demo::CheckerTexels(false));
  cutout = MakeTexture(os::PixelFormatArgb4444(), 64, 64, d3d_demo::CheckerTexels(true));
  d3d_demo::DrawDemoScene(device, viewport, checker, cutout);
  EXPECT_TRUE(Snapshot() == want);
}

TEST_P(D3dWorkersTest, RandomRunIsTheOneThreadRun) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SetDrawWorkers(1);
    RandomRun(seed, 3000);
    const std::vector<uint8_t> want = Snapshot();
    SetDrawWorkers(GetParam());
    RandomRun(seed, 3000);
    const std::vector<uint8_t> got = Snapshot();
    int differing = 0;
    // Counts instead of stopping, so the message shows whether a few bytes or whole areas differ.
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) differing += want[i] != got[i];
    EXPECT_EQ(differing, 0) << "seed " << seed;
  }
}

// Frames drawn into a flipping chain's back buffer and flipped while the workers may still draw
// them: each front, read while the next frame is queued, is the one-thread frame, and so is
// what was shown.
TEST_P(D3dWorkersTest, FlippedFramesAreTheOneThreadFrames) {
  Close();
  static int window;  // any non-null handle stands for the main window
  // Makes a primary with one back buffer and draws seven frames with six flips. It returns nothing
  // because the ASSERT macros need that; a failed one leaves only this function.
  auto run = [&](int workers, std::vector<std::vector<uint8_t>>* fronts, std::vector<uint32_t>* shown) {
    SetDrawWorkers(workers);
    ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
    ASSERT_EQ(ddraw->SetCooperativeLevel(&window, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE), dd::DD_OK);
    ASSERT_EQ(ddraw->SetDisplayMode(160, 120, 16), dd::DD_OK);
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
    desc.caps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX | dd::DDSCAPS_3DDEVICE;
    desc.backBufferCount = 1;
    dd::Surface* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(desc, &primary), dd::DD_OK);
    // The device draws into the back buffer. A flip exchanges the memory behind the two surfaces,
    // so target stays the surface to draw to.
    ASSERT_EQ(primary->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &target), dd::DD_OK);
    // Set by hand, since Open, which is given the size elsewhere, is not used here.
    width = 160;
    height = 120;
    OpenDevice();
    // With blending, a pixel depends on what lies under it, so rectangles drawn in a different
    // order would show.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    std::mt19937 rng(7);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto frame = [&](int f) {
      // Each frame gets its own background, 0x00102030 for frame 0 and 0x00204060 for frame 1, so
      // a front from the wrong frame stands out.
      ClearAll(0x00102030u * uint32_t(f + 1), 1.f);
      for (int i = 0; i < 400; ++i) {
        const float x = real(-20, 160), y = real(-20, 120);
        Rect(x, y, x + real(2, 60), y + real(2, 40), rng());
      }
    };
    // Clears the record, so that the second run can't read a picture shown by the first.
    dd::ResetPresentRecord();
    frame(0);
    for (int f = 1; f <= 6; ++f) {
      // Shows frame f - 1, whose rectangles may still be queued. The front is read only after
      // frame f has been queued too, so the fronts hold frames 0 to 5; frame 6 is drawn but not
      // flipped.
      ASSERT_EQ(primary->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);
      frame(f);
      fronts->emplace_back(primary->Pixels(), primary->Pixels() + size_t(primary->Pitch()) * 120);
      // Keeps one pixel of what was shown: row 60, column 80, the middle of 160 x 120.
      shown->push_back(dd::LastPresented().argb[60 * 160 + 80]);
    }
    // The target belongs to the primary's chain, so the device is closed before the primary is
    // released.
    Close();
    primary->Release();
  };
  std::vector<std::vector<uint8_t>> want, got;
  std::vector<uint32_t> wantShown, gotShown;
  run(1, &want, &wantShown);
  run(GetParam(), &got, &gotShown);
  // Must hold before got is indexed by the reference's frames.
  ASSERT_EQ(got.size(), want.size());
  for (size_t f = 0; f < want.size(); ++f) EXPECT_TRUE(got[f] == want[f]) << "frame " << f;
  EXPECT_EQ(gotShown, wantShown);
}

// One worker is the reference and needs no row of its own; 0 tests the default setting.
INSTANTIATE_TEST_SUITE_P(D3dWorkers, D3dWorkersTest, ::testing::Values(0, 2, 3, 8), WorkerName);

}  // namespace
}  // namespace d3d_test
