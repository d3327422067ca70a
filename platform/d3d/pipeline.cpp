#include "platform/d3d/pipeline.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/surface.h"
#include "platform/raster/raster_pixel.h"

namespace d3d {
namespace {

using raster::ArgbA;
using raster::ArgbB;
using raster::ArgbG;
using raster::ArgbR;
using raster::Mul255;

bool KnownOp(uint32_t op) {
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
      return true;
    default:
      return false;
  }
}

bool KnownArg(uint32_t arg) {
  if (arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) return false;
  return (arg & D3DTA_SELECTMASK) <= D3DTA_TFACTOR;
}

// Which arguments an operation reads: 1 for the first, 2 for the second.
int ArgsRead(uint32_t op) {
  switch (op) {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_SELECTARG2: return 2;
    default: return 3;
  }
}

bool ReadsTexture(uint32_t op, uint32_t a1, uint32_t a2) {
  const int used = ArgsRead(op);
  return op == D3DTOP_BLENDTEXTUREALPHA || ((used & 1) && (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
         ((used & 2) && (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
}

uint32_t Arg(uint32_t arg, uint32_t diffuse, uint32_t texel, uint32_t factor) {
  uint32_t v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: v = texel; break;
    case D3DTA_TFACTOR: v = factor; break;
    default: v = diffuse; break;  // DIFFUSE, CURRENT (the diffuse colour on stage 0)
  }
  if (arg & D3DTA_ALPHAREPLICATE) v = (v & 0xFF000000u) | ((v >> 24) * 0x010101u);
  if (arg & D3DTA_COMPLEMENT) v = ~v;
  return v;
}

int Channel(uint32_t v, int shift) { return int((v >> shift) & 0xFF); }

int Op(uint32_t op, int a1, int a2, int diffuseAlpha, int textureAlpha, int disabled) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return Mul255(a1, a2);
    case D3DTOP_MODULATE2X: return std::min(255, 2 * Mul255(a1, a2));
    case D3DTOP_MODULATE4X: return std::min(255, 4 * Mul255(a1, a2));
    case D3DTOP_ADD: return std::min(255, a1 + a2);
    case D3DTOP_ADDSIGNED: return raster::Clamp255(a1 + a2 - 128);
    case D3DTOP_SUBTRACT: return std::max(0, a1 - a2);
    case D3DTOP_BLENDDIFFUSEALPHA: return Mul255(a1, diffuseAlpha) + Mul255(a2, 255 - diffuseAlpha);
    case D3DTOP_BLENDTEXTUREALPHA: return Mul255(a1, textureAlpha) + Mul255(a2, 255 - textureAlpha);
    default: return disabled;  // DISABLE
  }
}

int Factor(uint32_t blend, int srcChannel, int srcAlpha, int destChannel, int destAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCCOLOR: return srcChannel;
    case D3DBLEND_INVSRCCOLOR: return 255 - srcChannel;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    case D3DBLEND_DESTALPHA: return destAlpha;
    case D3DBLEND_INVDESTALPHA: return 255 - destAlpha;
    case D3DBLEND_DESTCOLOR: return destChannel;
    case D3DBLEND_INVDESTCOLOR: return 255 - destChannel;
    default: return 255;  // ONE
  }
}

RASTER_INLINE uint32_t ReadTarget(const RenderTarget& t, const uint8_t* p) {
  if (t.kind == TargetKind::k8888) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p, 2);
  if (t.kind == TargetKind::k565) {
    int r, g, b;
    raster::Unpack565(v, &r, &g, &b);
    return raster::Argb(255, r, g, b);
  }
  return raster::Argb(255, raster::Expand5((v >> 10) & 31), raster::Expand5((v >> 5) & 31), raster::Expand5(v & 31));
}

RASTER_INLINE void WriteTarget(const PixelSetup& s, uint8_t* p, int x, int y, uint32_t c) {
  const RenderTarget& t = s.target;
  if (t.kind == TargetKind::k8888) {
    std::memcpy(p, &c, 4);
    return;
  }
  const int r = ArgbR(c), g = ArgbG(c), b = ArgbB(c);
  uint16_t v;
  if (!s.dither) {
    v = uint16_t(PackPlain(t.kind, c));
  } else {
    const int d = raster::kBayer4[y & 3][x & 3];
    if (t.kind == TargetKind::k565) {
      v = raster::Pack565Dither(r, g, b, d);
    } else {
      const auto& to5 = raster::kDitherTables.to5[d];
      v = uint16_t((to5[r] << 10) | (to5[g] << 5) | to5[b]);
    }
  }
  std::memcpy(p, &v, 2);
}

RASTER_INLINE bool Passes(uint32_t func, int value, int reference) {
  switch (func) {
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_ALWAYS: return true;
    default: return Compare(func, value, reference);
  }
}

// The attributes interpolated over a primitive.
enum Attr { kZ, kR, kG, kB, kA, kU, kV, kW, kAttrCount };

void Attributes(const TLVertex& v, const PixelSetup& s, bool perspective, float out[kAttrCount]) {
  out[kZ] = v.z;
  out[kR] = float((v.diffuse >> 16) & 0xFF);
  out[kG] = float((v.diffuse >> 8) & 0xFF);
  out[kB] = float(v.diffuse & 0xFF);
  out[kA] = float(v.diffuse >> 24);
  const float w = perspective ? v.rhw : 1.f;
  out[kU] = v.tu * float(s.level.width) * w;
  out[kV] = v.tv * float(s.level.height) * w;
  out[kW] = w;
}

// The four channels of a word in 16-bit lanes, and back.
RASTER_INLINE __m128i Widen(uint32_t c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_setzero_si128()); }
RASTER_INLINE uint32_t Narrow(__m128i v) { return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
// Mul255 in each lane: products below 65281, so every step fits 16 bits.
RASTER_INLINE __m128i Mul255x4(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

RASTER_INLINE uint32_t Modulate(uint32_t a, uint32_t b) { return Narrow(Mul255x4(Widen(a), Widen(b))); }

// The stage's colour and alpha, through the picked common case where there is one.
RASTER_INLINE uint32_t Combine(const PixelSetup& s, uint32_t diffuse, uint32_t texel) {
  if (s.colourKind == PixelSetup::kGeneral || s.alphaKind == PixelSetup::kGeneral) return CombineStage(s, diffuse, texel);
  auto pick = [&](PixelSetup::ColourKind k) {
    switch (k) {
      case PixelSetup::kTexture: return texel;
      case PixelSetup::kModulate: return Modulate(diffuse, texel);
      default: return diffuse;
    }
  };
  const uint32_t colour = pick(s.colourKind);
  const uint32_t alpha = s.alphaKind == s.colourKind ? colour : pick(s.alphaKind);
  return (colour & 0x00FFFFFFu) | (alpha & 0xFF000000u);
}

RASTER_INLINE uint32_t Blend(const PixelSetup& s, uint32_t src, uint32_t dest) {
  switch (s.blendKind) {
    case PixelSetup::kBlendAlpha: {
      // round(s a / 255) + round(d (255 - a) / 255) never exceeds 255.
      const int a = ArgbA(src);
      return Narrow(_mm_add_epi16(Mul255x4(Widen(src), _mm_set1_epi16(short(a))),
                                  Mul255x4(Widen(dest), _mm_set1_epi16(short(255 - a)))));
    }
    case PixelSetup::kBlendAdd:
      return raster::Argb(std::min(255, ArgbA(src) + ArgbA(dest)), std::min(255, ArgbR(src) + ArgbR(dest)),
                          std::min(255, ArgbG(src) + ArgbG(dest)), std::min(255, ArgbB(src) + ArgbB(dest)));
    default:
      return BlendPixel(s.srcBlend, s.destBlend, src, dest);
  }
}

// One pixel through the pipeline at row pointers p (colour) and zp (depth, or null); values
// as interpolated (u and v in texels).
template <TargetKind kKind, bool kSampling>
RASTER_INLINE void ShadeAt(const PixelSetup& s, uint8_t* p, uint16_t* zp, int x, int y, float z, uint32_t diffuse,
                           float u, float v) {
  uint16_t depth = 0;
  if (zp) {
    depth = DepthValue(z);
    if (s.zTest && !Passes(s.zFunc, depth, *zp)) return;
  }
  uint32_t texel = 0xFFFFFFFFu;
  if constexpr (kSampling) {
    const int32_t u8 = raster::ToFixed8(u), v8 = raster::ToFixed8(v);
    texel = s.bilinear ? raster::SampleBilinear(s.level, u8, v8, s.clampU, s.clampV)
                       : raster::SamplePoint(s.level, u8, v8, s.clampU, s.clampV);
  }
  uint32_t out = Combine(s, diffuse, texel);
  if (s.alphaTest && !Passes(s.alphaFunc, ArgbA(out), s.alphaRef)) return;
  RenderTarget t = s.target;
  t.kind = kKind;
  if (s.blend) out = Blend(s, out, ReadTarget(t, p));
  if constexpr (kKind == TargetKind::k8888) {
    std::memcpy(p, &out, 4);
  } else {
    WriteTarget(s, p, x, y, out);
  }
  if (zp && s.zWrite) *zp = depth;
}

// Pixels x0 ... x1 - 1 of row y, the attributes starting at `val` and stepping by `step`.
template <TargetKind kKind, bool kSampling, bool kPerspective>
void ShadeSpan(const PixelSetup& s, int y, int x0, int x1, float* val, const float* step) {
  const bool depth = s.zTest || s.zWrite;
  uint8_t* p = s.target.PixelAt(x0, y);
  uint16_t* zp = depth ? s.target.ZAt(x0, y) : nullptr;
  const int bytes = kKind == TargetKind::k8888 ? 4 : 2;
  // The colour in lanes blue, green, red, alpha (the byte order of an ARGB word), the rest in
  // lanes z, u, v, w; both stepped in registers.
  __m128 colour = _mm_set_ps(val[kA], val[kR], val[kG], val[kB]);
  const __m128 colourStep = _mm_set_ps(step[kA], step[kR], step[kG], step[kB]);
  __m128 rest = _mm_set_ps(val[kW], val[kV], val[kU], val[kZ]);
  const __m128 restStep = _mm_set_ps(step[kW], step[kV], step[kU], step[kZ]);
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.f), half = _mm_set1_ps(0.5f);
  for (int x = x0; x < x1; ++x) {
    alignas(16) float r[4];
    _mm_store_ps(r, rest);
    float u = r[1], v = r[2];
    if constexpr (kPerspective) {
      const float inv = 1.f / r[3];
      u *= inv;
      v *= inv;
    }
    // round(clamp(c, 0, 255)) per channel (not-a-number to 0), packed to an ARGB word.
    const __m128i i = _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(colour, zero), top), half));
    const __m128i w = _mm_packs_epi32(i, i);
    const uint32_t diffuse = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    ShadeAt<kKind, kSampling>(s, p, zp, x, y, r[0], diffuse, u, v);
    colour = _mm_add_ps(colour, colourStep);
    rest = _mm_add_ps(rest, restStep);
    p += bytes;
    if (zp) ++zp;
  }
}

using SpanFunction = void (*)(const PixelSetup&, int, int, int, float*, const float*);

template <TargetKind kKind>
SpanFunction PickSpan(bool sampling, bool perspective) {
  if (!sampling) return ShadeSpan<kKind, false, false>;
  return perspective ? ShadeSpan<kKind, true, true> : ShadeSpan<kKind, true, false>;
}

SpanFunction PickSpan(const PixelSetup& s, bool perspective) {
  switch (s.target.kind) {
    case TargetKind::k565: return PickSpan<TargetKind::k565>(s.sampling, perspective);
    case TargetKind::k555: return PickSpan<TargetKind::k555>(s.sampling, perspective);
    default: return PickSpan<TargetKind::k8888>(s.sampling, perspective);
  }
}

bool UsableW(float w) { return std::isfinite(w) && w > 0.f; }

}  // namespace

bool Compare(uint32_t func, int value, int reference) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_EQUAL: return value == reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_NOTEQUAL: return value != reference;
    case D3DCMP_GREATEREQUAL: return value >= reference;
    default: return true;  // ALWAYS
  }
}

uint32_t CombineStage(const PixelSetup& s, uint32_t diffuse, uint32_t texel) {
  const int da = ArgbA(diffuse), ta = ArgbA(texel);
  uint32_t c1 = Arg(s.colorArg1, diffuse, texel, s.textureFactor);
  uint32_t c2 = Arg(s.colorArg2, diffuse, texel, s.textureFactor);
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    rgb[i] = Op(s.colorOp, Channel(c1, shift), Channel(c2, shift), da, ta, Channel(diffuse, shift));
  }
  const int a = Op(s.alphaOp, ArgbA(Arg(s.alphaArg1, diffuse, texel, s.textureFactor)),
                   ArgbA(Arg(s.alphaArg2, diffuse, texel, s.textureFactor)), da, ta, da);
  return raster::Argb(a, rgb[0], rgb[1], rgb[2]);
}

uint32_t BlendPixel(uint32_t srcBlend, uint32_t destBlend, uint32_t src, uint32_t dest) {
  const int sa = ArgbA(src), dA = ArgbA(dest);
  int out[4];
  for (int i = 0; i < 4; ++i) {
    const int shift = 24 - 8 * i;
    const int sc = Channel(src, shift), dc = Channel(dest, shift);
    const int f = Factor(srcBlend, sc, sa, dc, dA), g = Factor(destBlend, sc, sa, dc, dA);
    out[i] = std::min(255, Mul255(sc, f) + Mul255(dc, g));
  }
  return raster::Argb(out[0], out[1], out[2], out[3]);
}

bool OpenTarget(dd::Surface* surface, RenderTarget* out) {
  if (!surface || surface->IsLost() != dd::DD_OK) return false;
  const os::PixelFormat& f = surface->Format();
  out->pixels = surface->MutablePixels();
  out->width = surface->Width();
  out->height = surface->Height();
  out->pitch = surface->Pitch();
  out->kind = f.bitCount == 32 ? TargetKind::k8888 : (f.greenMask == 0x07E0 ? TargetKind::k565 : TargetKind::k555);
  out->z = nullptr;
  out->zPitch = 0;
  if (dd::Surface* z = surface->AttachedZBuffer(); z && z->IsLost() == dd::DD_OK) {
    out->z = z->MutablePixels();
    out->zPitch = z->Pitch();
  }
  return true;
}

Result MakePixelSetup(const uint32_t* render, const uint32_t* stage0, Texture* texture, dd::Surface* target,
                      const Viewport& viewport, PixelSetup* out) {
  PixelSetup& s = *out;
  if (!OpenTarget(target, &s.target)) return dd::DDERR_SURFACELOST;
  int vp[4];
  viewport.PixelRect(vp);
  s.clip = raster::ClipRect{std::max(vp[0], 0), std::max(vp[1], 0), std::min(vp[2], s.target.width),
                            std::min(vp[3], s.target.height)};
  const bool zOn = render[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && s.target.z;
  s.zTest = zOn;
  s.zWrite = zOn && render[D3DRENDERSTATE_ZWRITEENABLE] != 0;
  s.zFunc = render[D3DRENDERSTATE_ZFUNC];
  s.alphaTest = render[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
  s.alphaFunc = render[D3DRENDERSTATE_ALPHAFUNC];
  s.alphaRef = int(render[D3DRENDERSTATE_ALPHAREF] & 0xFF);
  s.blend = render[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  s.srcBlend = render[D3DRENDERSTATE_SRCBLEND];
  s.destBlend = render[D3DRENDERSTATE_DESTBLEND];
  s.dither = render[D3DRENDERSTATE_DITHERENABLE] != 0;
  s.textureFactor = render[D3DRENDERSTATE_TEXTUREFACTOR];
  s.colorOp = stage0[D3DTSS_COLOROP];
  s.colorArg1 = stage0[D3DTSS_COLORARG1];
  s.colorArg2 = stage0[D3DTSS_COLORARG2];
  s.alphaOp = stage0[D3DTSS_ALPHAOP];
  s.alphaArg1 = stage0[D3DTSS_ALPHAARG1];
  s.alphaArg2 = stage0[D3DTSS_ALPHAARG2];
  if (!KnownOp(s.colorOp)) return D3DERR_UNSUPPORTEDCOLOROPERATION;
  if (!KnownOp(s.alphaOp)) return D3DERR_UNSUPPORTEDALPHAOPERATION;
  if (!KnownArg(s.colorArg1) || !KnownArg(s.colorArg2)) return D3DERR_UNSUPPORTEDCOLORARG;
  if (!KnownArg(s.alphaArg1) || !KnownArg(s.alphaArg2)) return D3DERR_UNSUPPORTEDALPHAARG;
  const bool reads = ReadsTexture(s.colorOp, s.colorArg1, s.colorArg2) ||
                     ReadsTexture(s.alphaOp, s.alphaArg1, s.alphaArg2);
  s.sampling = reads && texture;
  auto kind = [](uint32_t op, uint32_t a1, uint32_t a2) {
    auto plain = [](uint32_t a) {
      if (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT) return PixelSetup::kDiffuse;
      return a == D3DTA_TEXTURE ? PixelSetup::kTexture : PixelSetup::kGeneral;
    };
    switch (op) {
      case D3DTOP_DISABLE: return PixelSetup::kDiffuse;
      case D3DTOP_SELECTARG1: return plain(a1);
      case D3DTOP_SELECTARG2: return plain(a2);
      case D3DTOP_MODULATE: {
        const auto k1 = plain(a1), k2 = plain(a2);
        const bool pair = (k1 == PixelSetup::kTexture && k2 == PixelSetup::kDiffuse) ||
                          (k2 == PixelSetup::kTexture && k1 == PixelSetup::kDiffuse);
        return pair ? PixelSetup::kModulate : PixelSetup::kGeneral;
      }
      default: return PixelSetup::kGeneral;
    }
  };
  s.colourKind = kind(s.colorOp, s.colorArg1, s.colorArg2);
  s.alphaKind = kind(s.alphaOp, s.alphaArg1, s.alphaArg2);
  s.blendKind = PixelSetup::kBlendGeneral;
  if (s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA) s.blendKind = PixelSetup::kBlendAlpha;
  if (s.srcBlend == D3DBLEND_ONE && s.destBlend == D3DBLEND_ONE) s.blendKind = PixelSetup::kBlendAdd;
  if (s.sampling) {
    s.level = texture->Level();
    s.bilinear = stage0[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
    s.clampU = stage0[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP;
    s.clampV = stage0[D3DTSS_ADDRESSV] == D3DTADDRESS_CLAMP;
  }
  return D3D_OK;
}

void DrawTriangle(const PixelSetup& s, uint32_t cullMode, const TLVertex& a, const TLVertex& b, const TLVertex& c) {
  raster::TriangleSpans tri;
  const float xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y};
  if (!tri.Setup(xs, ys)) return;
  const double area = tri.SignedArea2();
  if ((cullMode == D3DCULL_CW && area > 0) || (cullMode == D3DCULL_CCW && area < 0)) return;
  const bool perspective = s.sampling && UsableW(a.rhw) && UsableW(b.rhw) && UsableW(c.rhw);
  float attr[3][kAttrCount];
  Attributes(a, s, perspective, attr[0]);
  Attributes(b, s, perspective, attr[1]);
  Attributes(c, s, perspective, attr[2]);
  const float* const ptr[3] = {attr[0], attr[1], attr[2]};
  raster::Planes planes;
  planes.Setup(tri, ptr, kAttrCount);
  float step[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) step[k] = float(planes.dx[k]);
  const SpanFunction span = PickSpan(s, perspective);
  tri.ForEachSpan(s.clip, [&](int y, int x0, int x1) {
    float val[kAttrCount];
    planes.AtPixel(x0, y, val);
    span(s, y, x0, x1, val, step);
  });
}

void DrawLine(const PixelSetup& s, const TLVertex& a, const TLVertex& b) {
  raster::LineSteps line;
  if (!line.Setup(a.x, a.y, b.x, b.y)) return;
  float pa[kAttrCount], pb[kAttrCount];
  Attributes(a, s, false, pa);
  Attributes(b, s, false, pb);
  const SpanFunction span = PickSpan(s, false);
  const float still[kAttrCount] = {};
  line.ForEachPixel(s.clip, [&](int x, int y, float t) {
    float val[kAttrCount];
    for (int k = 0; k < kAttrCount; ++k) val[k] = pa[k] + (pb[k] - pa[k]) * t;
    span(s, y, x, x + 1, val, still);
  });
}

}  // namespace d3d
