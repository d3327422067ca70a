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

int Factor(uint32_t blend, int channel, int srcChannel, int srcAlpha, int destChannel, int destAlpha) {
  (void)channel;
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

uint32_t ReadTarget(const RenderTarget& t, const uint8_t* p) {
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

void WriteTarget(const PixelSetup& s, uint8_t* p, int x, int y, uint32_t c) {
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

int RoundChannel(float v) {
  if (!(v > 0.f)) return 0;
  if (v >= 255.f) return 255;
  return int(v + 0.5f);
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

// One pixel through the pipeline; values as interpolated (u and v in texels).
inline void ShadePixel(const PixelSetup& s, int x, int y, float z, float r, float g, float b, float a, float u,
                       float v) {
  uint16_t* zp = nullptr;
  uint16_t depth = 0;
  if (s.zTest || s.zWrite) {
    zp = s.target.ZAt(x, y);
    depth = DepthValue(z);
    if (s.zTest && !Compare(s.zFunc, depth, *zp)) return;
  }
  const uint32_t diffuse = raster::Argb(RoundChannel(a), RoundChannel(r), RoundChannel(g), RoundChannel(b));
  uint32_t texel = 0xFFFFFFFFu;
  if (s.sampling) {
    const int32_t u8 = raster::ToFixed8(u), v8 = raster::ToFixed8(v);
    texel = s.bilinear ? raster::SampleBilinear(s.level, u8, v8, s.clampU, s.clampV)
                       : raster::SamplePoint(s.level, u8, v8, s.clampU, s.clampV);
  }
  uint32_t c = CombineStage(s, diffuse, texel);
  if (s.alphaTest && !Compare(s.alphaFunc, ArgbA(c), s.alphaRef)) return;
  uint8_t* p = s.target.PixelAt(x, y);
  if (s.blend) c = BlendPixel(s.srcBlend, s.destBlend, c, ReadTarget(s.target, p));
  WriteTarget(s, p, x, y, c);
  if (s.zWrite) *zp = depth;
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
    const int f = Factor(srcBlend, i, sc, sa, dc, dA), g = Factor(destBlend, i, sc, sa, dc, dA);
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
  tri.ForEachSpan(s.clip, [&](int y, int x0, int x1) {
    float val[kAttrCount];
    planes.AtPixel(x0, y, val);
    for (int x = x0; x < x1; ++x) {
      float u = val[kU], v = val[kV];
      if (perspective) {
        const float inv = 1.f / val[kW];
        u *= inv;
        v *= inv;
      }
      ShadePixel(s, x, y, val[kZ], val[kR], val[kG], val[kB], val[kA], u, v);
      for (int k = 0; k < kAttrCount; ++k) val[k] += step[k];
    }
  });
}

void DrawLine(const PixelSetup& s, const TLVertex& a, const TLVertex& b) {
  raster::LineSteps line;
  if (!line.Setup(a.x, a.y, b.x, b.y)) return;
  float pa[kAttrCount], pb[kAttrCount];
  Attributes(a, s, false, pa);
  Attributes(b, s, false, pb);
  line.ForEachPixel(s.clip, [&](int x, int y, float t) {
    float val[kAttrCount];
    for (int k = 0; k < kAttrCount; ++k) val[k] = pa[k] + (pb[k] - pa[k]) * t;
    ShadePixel(s, x, y, val[kZ], val[kR], val[kG], val[kB], val[kA], val[kU], val[kV]);
  });
}

}  // namespace d3d
