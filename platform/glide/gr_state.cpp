// The state calls: each stores its setting in the render state (grSstWinOpen resets it).

#include <cstring>

#include "platform/glide/device.h"
#include "platform/glide/draw_queue.h"
#include "platform/glide/recorder.h"

using glide::CallScope;
using glide::Dev;

namespace {

// Stores the caller's render settings in the device's RenderState, where the next draw picks them
// up. Tmu finds the settings of one texture unit and gives null for a number outside 0 to
// GLIDE_NUM_TMU - 1, which turns a per-unit call into nothing; it does not ask whether the
// selected board has that unit. Writes go through ChangeState or ChangeFogTable, since the job
// cache in gr_draw.cpp relies on the count of state changes. The setters need no flush, because
// queued triangles keep the job they were submitted with.
glide::TmuState* Tmu(GrChipID_t tmu) {
  if (tmu < 0 || tmu >= GLIDE_NUM_TMU) return nullptr;
  return &Dev().ChangeState().tmu[tmu];
}

}  // namespace

void grColorCombine(int function, int factor, int local, int other, bool invert) {
  CallScope scope("grColorCombine", function, factor, local, other, invert);
  auto& s = Dev().ChangeState();
  s.colorFunction = function;
  s.colorFactor = factor;
  s.colorLocal = local;
  s.colorOther = other;
  s.colorInvert = invert;
}

void grAlphaCombine(int function, int factor, int local, int other, bool invert) {
  CallScope scope("grAlphaCombine", function, factor, local, other, invert);
  auto& s = Dev().ChangeState();
  s.alphaFunction = function;
  s.alphaFactor = factor;
  s.alphaLocal = local;
  s.alphaOther = other;
  s.alphaInvert = invert;
}

// Kept in the caller's byte order, without the ToArgb conversion that grBufferClear applies to its
// colour.
void grConstantColorValue(GrColor_t value) {
  CallScope scope("grConstantColorValue", value);
  Dev().ChangeState().constantColor = value;
}

void grTexCombine(GrChipID_t tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                  bool rgbInvert, bool alphaInvert) {
  CallScope scope("grTexCombine", tmu, rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert);
  glide::TmuState* t = Tmu(tmu);
  if (!t) return;
  t->rgbFunction = rgbFunction;
  t->rgbFactor = rgbFactor;
  t->alphaFunction = alphaFunction;
  t->alphaFactor = alphaFactor;
  t->rgbInvert = rgbInvert;
  t->alphaInvert = alphaInvert;
}

void grTexDetailControl(GrChipID_t tmu, int lodBias, uint8_t detailScale, float detailMax) {
  CallScope scope("grTexDetailControl", tmu, lodBias, detailScale, detailMax);
  glide::TmuState* t = Tmu(tmu);
  if (!t) return;
  t->detailBias = lodBias;
  // Values out of range are clamped, not refused: a scale of 9 becomes 7 and a maximum of 1.5
  // becomes 1.
  t->detailScale = detailScale > 7 ? 7 : detailScale;
  t->detailMax = detailMax < 0.f ? 0.f : (detailMax > 1.f ? 1.f : detailMax);
}

void grChromakeyMode(int mode) {
  CallScope scope("grChromakeyMode", mode);
  Dev().ChangeState().chromakeyMode = mode;
}

void grChromakeyValue(GrColor_t value) {
  CallScope scope("grChromakeyValue", value);
  Dev().ChangeState().chromakeyValue = value;
}

void grAlphaBlendFunction(int rgbSrc, int rgbDst, int alphaSrc, int alphaDst) {
  CallScope scope("grAlphaBlendFunction", rgbSrc, rgbDst, alphaSrc, alphaDst);
  auto& s = Dev().ChangeState();
  s.blendRgbSrc = rgbSrc;
  s.blendRgbDst = rgbDst;
  s.blendAlphaSrc = alphaSrc;
  s.blendAlphaDst = alphaDst;
}

void grAlphaTestFunction(int function) {
  CallScope scope("grAlphaTestFunction", function);
  Dev().ChangeState().alphaTestFunction = function;
}

void grAlphaTestReferenceValue(GrAlpha_t value) {
  CallScope scope("grAlphaTestReferenceValue", value);
  Dev().ChangeState().alphaTestReference = value;
}

void grDitherMode(int mode) {
  CallScope scope("grDitherMode", mode);
  Dev().ChangeState().ditherMode = mode;
}

void grFogMode(int mode) {
  CallScope scope("grFogMode", mode);
  Dev().ChangeState().fogMode = mode;
}

void grFogColorValue(GrColor_t color) {
  CallScope scope("grFogColorValue", color);
  Dev().ChangeState().fogColor = color;
}

// A null table leaves the old one in place. The table is kept apart from RenderState, so
// grGlideGetState and grGlideSetState do not carry it.
void grFogTable(const GrFog_t table[GR_FOG_TABLE_SIZE]) {
  CallScope scope("grFogTable");
  if (table) std::memcpy(Dev().ChangeFogTable(), table, GR_FOG_TABLE_SIZE);
}

void grDepthBufferMode(int mode) {
  CallScope scope("grDepthBufferMode", mode);
  Dev().ChangeState().depthMode = mode;
}

void grDepthBufferFunction(int function) {
  CallScope scope("grDepthBufferFunction", function);
  Dev().ChangeState().depthFunction = function;
}

// Also decides whether grBufferClear touches the depth buffer: a clear with the mask off leaves
// the old depths behind.
void grDepthMask(bool enable) {
  CallScope scope("grDepthMask", enable);
  Dev().ChangeState().depthMask = enable;
}

void grDepthBiasLevel(int16_t level) {
  CallScope scope("grDepthBiasLevel", level);
  Dev().ChangeState().depthBias = level;
}

void grLfbConstantDepth(uint16_t depth) {
  CallScope scope("grLfbConstantDepth", depth);
  Dev().ChangeState().lfbConstantDepth = depth;
}

void grLfbConstantAlpha(GrAlpha_t alpha) {
  CallScope scope("grLfbConstantAlpha", alpha);
  Dev().ChangeState().lfbConstantAlpha = alpha;
}

// DrawTriangleNow tests this before it looks up a job, so a culled triangle costs no job
// preparation.
void grCullMode(int mode) {
  CallScope scope("grCullMode", mode);
  Dev().ChangeState().cullMode = mode;
}

// Only the STW hint is kept; other hint types have no effect.
void grHints(int type, uint32_t hintMask) {
  CallScope scope("grHints", type, hintMask);
  if (type == GR_HINT_STWHINT) Dev().ChangeState().stwHint = hintMask;
}

// The rgb mask also gates the colour part of grBufferClear; the alpha mask is not consulted there.
void grColorMask(bool rgb, bool alpha) {
  CallScope scope("grColorMask", rgb, alpha);
  Dev().ChangeState().colorMaskRgb = rgb;
  Dev().ChangeState().colorMaskAlpha = alpha;
}

void grRenderBuffer(int buffer) {
  CallScope scope("grRenderBuffer", buffer);
  // What is drawn into the front buffer from now on is not part of a frame waiting to be shown.
  if (buffer == GR_BUFFER_FRONTBUFFER) glide::FinishPresent(true);
  if (buffer == GR_BUFFER_FRONTBUFFER || buffer == GR_BUFFER_BACKBUFFER) Dev().ChangeState().renderBuffer = buffer;
}

// The edges are cut to the current window size, so the call needs an open window: after
// grSstWinClose the size is 0 and the edges all become 0. On a 640 by 480 window, a maxx of 1000
// becomes 640. A minimum above its maximum is stored as it is.
void grClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy) {
  CallScope scope("grClipWindow", minx, miny, maxx, maxy);
  auto& d = Dev();
  // Compared as unsigned, so 0xFFFFFFFF becomes the limit instead of turning into -1.
  auto fit = [](uint32_t v, int limit) { return v > uint32_t(limit) ? limit : int(v); };
  glide::RenderState& s = d.ChangeState();
  s.clipX0 = fit(minx, d.width);
  s.clipY0 = fit(miny, d.height);
  s.clipX1 = fit(maxx, d.width);
  s.clipY1 = fit(maxy, d.height);
}

void grTexFilterMode(GrChipID_t tmu, int minFilter, int magFilter) {
  CallScope scope("grTexFilterMode", tmu, minFilter, magFilter);
  if (glide::TmuState* t = Tmu(tmu)) {
    t->minFilter = minFilter;
    t->magFilter = magFilter;
  }
}

void grTexClampMode(GrChipID_t tmu, int sClamp, int tClamp) {
  CallScope scope("grTexClampMode", tmu, sClamp, tClamp);
  if (glide::TmuState* t = Tmu(tmu)) {
    t->clampS = sClamp;
    t->clampT = tClamp;
  }
}

void grTexMipMapMode(GrChipID_t tmu, int mode, bool lodBlend) {
  CallScope scope("grTexMipMapMode", tmu, mode, lodBlend);
  if (glide::TmuState* t = Tmu(tmu)) {
    t->mipmapMode = mode;
    t->lodBlend = lodBlend;
  }
}

void grTexLodBiasValue(GrChipID_t tmu, float bias) {
  CallScope scope("grTexLodBiasValue", tmu, bias);
  // Keeps the bias within -8 to 7.75: 9 becomes 7.75 and -10 becomes -8.
  if (glide::TmuState* t = Tmu(tmu)) t->lodBias = bias < -8.f ? -8.f : (bias > 7.75f ? 7.75f : bias);
}

void grTexNCCTable(GrChipID_t tmu, int table) {
  CallScope scope("grTexNCCTable", tmu, table);
  // GR_NCCTABLE_NCC1 selects table 1; any other value falls back to table 0.
  if (glide::TmuState* t = Tmu(tmu)) t->nccTable = table == GR_NCCTABLE_NCC1 ? 1 : 0;
}

// Only describes the texture to sample; no texels are read and the address is not checked here. A
// null info keeps the previous source.
void grTexSource(GrChipID_t tmu, uint32_t startAddress, int evenOdd, const GrTexInfo* info) {
  CallScope scope("grTexSource", tmu, startAddress, evenOdd);
  scope.AddTexInfo(info);
  glide::TmuState* t = Tmu(tmu);
  if (!t || !info) return;
  t->address = startAddress;
  t->evenOdd = evenOdd;
  t->smallLod = info->smallLod;
  t->largeLod = info->largeLod;
  t->aspect = info->aspectRatio;
  t->format = info->format;
}

// Copies RenderState as raw bytes into words, which must be large enough to hold it. The layout is
// private to this call and grGlideSetState, so both must change together.
void grGlideGetState(GrState* state) {
  CallScope scope("grGlideGetState");
  if (!state) return;
  std::memset(state, 0, sizeof *state);
  std::memcpy(state->words, &Dev().State(), sizeof(glide::RenderState));
}

void grGlideSetState(const GrState* state) {
  CallScope scope("grGlideSetState");
  if (!state) return;
  std::memcpy(&Dev().ChangeState(), state->words, sizeof(glide::RenderState));
  // A state taken from a window of another size must not let the clip window leave the buffers.
  auto& d = Dev();
  // Signed here, unlike in grClipWindow, because the stored edges are ints and the caller's bytes
  // may hold negative ones: -5 becomes 0, and 800 from an 800-wide window becomes 640 on a
  // 640-wide one.
  auto fit = [](int32_t v, int limit) { return v < 0 ? 0 : (v > limit ? limit : v); };
  glide::RenderState& s = d.ChangeState();
  s.clipX0 = fit(s.clipX0, d.width);
  s.clipY0 = fit(s.clipY0, d.height);
  s.clipX1 = fit(s.clipX1, d.width);
  s.clipY1 = fit(s.clipY1, d.height);
}
