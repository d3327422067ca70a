// The two span forms (SSE2, eight pixels at a time; AVX2, sixteen) give the same pixels and
// depths: random triangles of every length of span, drawn under a table of states by each form
// on its own target, compared byte for byte.

#include <random>
#include <string>

#include "d3d_fixture.h"
#include "platform/d3d/pipeline.h"

namespace d3d_test {
namespace {

using namespace d3d;

// Runs one seeded picture through both span forms and compares the results. Each FormCase is one
// row of states; Draw opens a fresh target, selects the form, applies the row, draws the triangles
// and a line, and returns colours and depths as one string. The test calls Draw once per form and
// looks for differing bytes. This relies on the fixed seeds, which make the two calls draw the
// same thing, and on the form being a setting outside the fixture, which the test saves and puts
// back.
struct FormCase {
  const char* name;
  // A function, not a value: Draw calls it when it opens the target.
  os::PixelFormat (*format)();
  bool textured, bilinear, clamp, dither, alphaTest;
  uint32_t colorOp, alphaOp;     // stage 0, first argument the texture, second the diffuse colour
  uint32_t srcBlend, destBlend;  // blending off when both are 0
  uint32_t zFunc;                // the depth test off when 0
};

class D3dDeviceSpanForms : public D3dDeviceTest, public ::testing::WithParamInterface<FormCase> {
 protected:
  // The target's and the z-buffer's bytes after the triangles, drawn by `form`.
  std::string Draw(SpanForm form) {
    const FormCase& c = GetParam();
    // 157 is 19 * 8 + 5 and 9 * 16 + 13, so a span across the full width leaves a remainder in
    // both forms.
    Open(c.format(), 157, 61);
    EXPECT_TRUE(SetSpanForm(form));
    std::vector<uint32_t> texels(32 * 16);
    // A generator of its own, so the number of texels has no effect on the triangles' random
    // sequence.
    std::mt19937 texelRng(25);
    // The top bit is the 1555 alpha, so the texture is opaque throughout and varying alpha can
    // come only from the diffuse colour.
    for (uint32_t& t : texels) t = 0x8000u | (texelRng() & 0x7FFFu);
    if (c.textured) {
      device->SetTexture(0, MakeTexture(os::PixelFormatArgb1555(), 32, 16, texels));
      device->SetTextureStageState(0, D3DTSS_MAGFILTER, c.bilinear ? D3DTFG_LINEAR : D3DTFG_POINT);
      const uint32_t address = c.clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
      device->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
      device->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, c.dither);
    device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, c.alphaTest);
    // Function and reference are the same for all rows and matter only where the row turns the
    // test on: alpha 0x60 fails and 0x61 passes.
    device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0x60);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.srcBlend != 0);
    if (c.srcBlend) {
      device->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.srcBlend);
      device->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.destBlend);
    }
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, c.zFunc != 0);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    // Zero marks a row without depth test and is no comparison function, so it is not passed on.
    if (c.zFunc) device->SetRenderState(D3DRENDERSTATE_ZFUNC, c.zFunc);
    ClearAll(0x00406080u, 0.6f);
    // Read back before anything is drawn, because the clear colour is an ARGB value while Raw
    // gives the target's own format.
    const uint32_t clear = Raw(0, 0);
    std::mt19937 rng(2525);
    // The ranges reach 20 pixels past the left and right edges, 10 past the top and bottom and 0.1
    // past both depth limits, so triangles get cut at the target's borders. Coordinates from -3 to
    // 3 make wrapping and clamping matter.
    std::uniform_real_distribution<float> x(-20.f, 177.f), y(-10.f, 71.f), z(-0.1f, 1.1f), uv(-3.f, 3.f),
        rhw(0.05f, 2.f);
    for (int n = 0; n < 120; ++n) {
      TLVertex v[3];
      for (TLVertex& p : v) {
        // Some corners without a usable rhw: that triangle's texture is affine.
        p = V(x(rng), y(rng), z(rng), uint32_t(rng()), uv(rng), uv(rng), rng() % 16 ? rhw(rng) : 0.f);
      }
      EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, v, 3, 0), D3D_OK);
    }
    // A line and thin slivers: spans of one pixel.
    TLVertex line[2] = {V(1.5f, 2.5f, 0.3f, 0xFF10E020u, 0.2f, 0.3f), V(150.5f, 58.5f, 0.4f, 0x80E01020u, 2.5f, 1.5f)};
    EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, kTLVertexFormat, line, 2, 0), D3D_OK);
    std::string bytes;
    // Draw runs twice on the same fixture object, so the count has to start again.
    drawn = 0;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) drawn += Raw(col, row) != clear;
      // Copies only the visible width, since a row's pitch may include padding that neither form
      // draws. The row's depths follow its colours: a 565 row takes 314 + 314 = 628 bytes, so a
      // difference at byte 1000 is row 1, depth of column 29.
      bytes.append(reinterpret_cast<const char*>(target->Pixels() + row * target->Pitch()),
                   size_t(width) * (target->Format().bitCount / 8));
      for (int col = 0; col < width; ++col) {
        const uint16_t depth = Z(col, row);
        bytes.append(reinterpret_cast<const char*>(&depth), 2);
      }
    }
    return bytes;
  }
  int drawn = 0;  // pixels of the last Draw that are not the clear colour
};

TEST_P(D3dDeviceSpanForms, TheAvx2FormDrawsTheBaselineFormsPixels) {
  const SpanForm before = CurrentSpanForm();
  // Serves as the probe for AVX2; Draw selects the form again for itself.
  if (!SetSpanForm(SpanForm::kAvx2)) GTEST_SKIP() << "no AVX2 on this processor";
  const std::string baseline = Draw(SpanForm::kBaseline);
  const std::string wide = Draw(SpanForm::kAvx2);
  // Restored before the assertions, so a failing one can't leave the other form selected for later
  // tests.
  SetSpanForm(before);
  // The loop below indexes both strings by the first one's length.
  ASSERT_EQ(baseline.size(), wide.size());
  size_t differing = 0, first = baseline.size();
  for (size_t i = 0; i < baseline.size(); ++i)
    if (baseline[i] != wide[i]) {
      ++differing;
      first = std::min(first, i);
    }
  EXPECT_EQ(differing, 0u) << "first at byte " << first;
  // Two blank pictures would match as well, so more than a quarter of the frame, 2394 of 9577
  // pixels, must differ from the clear colour.
  EXPECT_GT(drawn, width * height / 4) << "the triangles left the frame nearly clear";
}

constexpr uint32_t kNoBlend = 0, kNoZ = 0;

// The last argument makes the row's name the test's name, so names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    D3dDeviceSpanFormTable, D3dDeviceSpanForms,
    ::testing::Values(
        FormCase{"Rgb565BilinearModulateAlphaBlendZ", os::PixelFormatRgb565, true, true, false, true, false,
                 D3DTOP_MODULATE, D3DTOP_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_LESSEQUAL},
        FormCase{"Rgb565PointClampAddBlend", os::PixelFormatRgb565, true, false, true, false, false,
                 D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DBLEND_ONE, D3DBLEND_ONE, D3DCMP_GREATER},
        FormCase{"Rgb565FlatNoZ", os::PixelFormatRgb565, false, false, false, true, false, D3DTOP_SELECTARG2,
                 D3DTOP_SELECTARG2, kNoBlend, kNoBlend, kNoZ},
        FormCase{"Rgb555BilinearClampDitherAlphaTest", os::PixelFormatRgb555, true, true, true, true, true,
                 D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_LESS},
        FormCase{"Rgb555GeneralOpsGeneralBlend", os::PixelFormatRgb555, true, true, false, false, false,
                 D3DTOP_ADDSIGNED, D3DTOP_MODULATE2X, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, D3DCMP_NOTEQUAL},
        FormCase{"Argb8888BilinearModulateBlend", os::PixelFormatArgb8888, true, true, false, false, true,
                 D3DTOP_MODULATE, D3DTOP_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_GREATEREQUAL},
        FormCase{"Argb8888PointWrapNoBlend", os::PixelFormatArgb8888, true, false, false, false, false,
                 D3DTOP_BLENDTEXTUREALPHA, D3DTOP_SELECTARG1, kNoBlend, kNoBlend, D3DCMP_ALWAYS}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d3d_test
