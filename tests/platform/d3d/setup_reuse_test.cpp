// A draw call keeps the last call's setup only while nothing it was made from changed: after
// each kind of change the pixels are those of a device that never drew before the change.

#include <functional>

#include "d3d_fixture.h"

namespace d3d_test {
namespace {

using namespace d3d;

class D3dSetupReuseTest;

struct ReuseCase {
  const char* name;
  std::function<void(D3dSetupReuseTest&)> change;
};
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class D3dSetupReuseTest : public D3dDeviceTest, public ::testing::WithParamInterface<ReuseCase> {
 public:
  Device* Dev() const { return device; }
  Texture* Tex() const { return texture; }
  void View(int x, int y, int w, int h) { SetViewport(x, y, w, h); }

 protected:
  void SetUp() override {}
  // A device in the states the cases start from: the texture's texels, clamped along u only.
  void Start() {
    Open(os::PixelFormatArgb8888(), 32, 32, false);
    texture = MakeTexture(os::PixelFormatArgb8888(), 2, 2, {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0xFF0000FFu);
  }
  // A quad over the whole target, its texture coordinates running past both ends.
  std::vector<uint32_t> Draw() {
    Rect(0, 0, 32, 32, 0xFFFFFFFFu, 0.5f, -1.f, -1.f, 2.f, 2.f);
    std::vector<uint32_t> frame;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) frame.push_back(Raw(x, y));
    return frame;
  }
  Texture* texture = nullptr;
};

TEST_P(D3dSetupReuseTest, AChangeBetweenCallsIsDrawn) {
  Start();
  const std::vector<uint32_t> before = Draw();
  ClearAll(0, 1.f);
  GetParam().change(*this);
  const std::vector<uint32_t> after = Draw();
  EXPECT_NE(after, before) << "the change shows in the pixels";
  Start();
  GetParam().change(*this);
  EXPECT_EQ(after, Draw());
}

void Rewrite(Texture* texture, uint32_t texel) {
  dd::SurfaceDesc locked;
  ASSERT_EQ(texture->Surface()->Lock(nullptr, &locked), dd::DD_OK);
  std::memcpy(locked.pixels, &texel, 4);
  ASSERT_EQ(texture->Surface()->Unlock(), dd::DD_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, D3dSetupReuseTest,
    ::testing::Values(
        ReuseCase{"stage_state",
                  [](D3dSetupReuseTest& t) { t.Dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR); }},
        ReuseCase{"render_state",
                  [](D3dSetupReuseTest& t) {
                    t.Dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
                    t.Dev()->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0xFF00FF00u);
                  }},
        // The combined address state already holds wrap: setting it again still sets u.
        ReuseCase{"both_axes_at_once",
                  [](D3dSetupReuseTest& t) { t.Dev()->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP); }},
        ReuseCase{"changed_and_changed_back_then_changed",
                  [](D3dSetupReuseTest& t) {
                    t.Dev()->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
                    t.Dev()->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
                    t.Dev()->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
                  }},
        ReuseCase{"texels_rewritten",
                  [](D3dSetupReuseTest& t) { Rewrite(t.Tex(), 0xFFFFFFFFu); }},
        ReuseCase{"texture_unbound", [](D3dSetupReuseTest& t) { t.Dev()->SetTexture(0, nullptr); }},
        ReuseCase{"viewport", [](D3dSetupReuseTest& t) { t.View(4, 4, 20, 20); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d3d_test
