#pragma once
// The vocabulary of our software 3D device in place of Direct3D 6: result codes, the render
// and texture-stage states the game sets with their values, primitive types, the one vertex
// format (transformed and lit vertices, 0x144), viewport and device descriptions and the
// device GUIDs. The numbers are the ones the game was written against.

#include <cstdint>

#include "platform/display/types.h"
#include "platform/os/build_info.h"

namespace d3d {

using dd::Result;
using os::Guid;

constexpr Result D3D_OK = 0;
constexpr Result MakeError(uint32_t n) { return dd::MakeResult(n); }
constexpr Result D3DERR_INVALID_DEVICE = MakeError(705);
constexpr Result D3DERR_INITFAILED = MakeError(706);
constexpr Result D3DERR_TEXTURE_CREATE_FAILED = MakeError(721);
constexpr Result D3DERR_INVALIDCURRENTVIEWPORT = MakeError(735);
constexpr Result D3DERR_INVALIDPRIMITIVETYPE = MakeError(736);
constexpr Result D3DERR_INVALIDVERTEXTYPE = MakeError(737);
constexpr Result D3DERR_TEXTURE_BADSIZE = MakeError(738);
constexpr Result D3DERR_SCENE_IN_SCENE = MakeError(760);
constexpr Result D3DERR_SCENE_NOT_IN_SCENE = MakeError(761);
constexpr Result D3DERR_VIEWPORTHASNODEVICE = MakeError(774);
constexpr Result D3DERR_NOCURRENTVIEWPORT = MakeError(775);
constexpr Result D3DERR_ZBUFFER_NOTPRESENT = MakeError(2070);
constexpr Result D3DERR_WRONGTEXTUREFORMAT = MakeError(2072);
constexpr Result D3DERR_UNSUPPORTEDCOLOROPERATION = MakeError(2073);
constexpr Result D3DERR_UNSUPPORTEDCOLORARG = MakeError(2074);
constexpr Result D3DERR_UNSUPPORTEDALPHAOPERATION = MakeError(2075);
constexpr Result D3DERR_UNSUPPORTEDALPHAARG = MakeError(2076);
constexpr Result D3DERR_INVALIDSTATE = dd::DDERR_INVALIDPARAMS;

// Render states.
enum RenderState : uint32_t {
  D3DRENDERSTATE_ANTIALIAS = 2,
  D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
  D3DRENDERSTATE_WRAPU = 5,
  D3DRENDERSTATE_WRAPV = 6,
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_FILLMODE = 8,
  D3DRENDERSTATE_SHADEMODE = 9,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_ALPHATESTENABLE = 15,
  D3DRENDERSTATE_LASTPIXEL = 16,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_TEXTUREMAPBLEND = 21,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_ZFUNC = 23,
  D3DRENDERSTATE_ALPHAREF = 24,
  D3DRENDERSTATE_ALPHAFUNC = 25,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_FOGENABLE = 28,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_ZVISIBLE = 30,
  D3DRENDERSTATE_SUBPIXEL = 31,
  D3DRENDERSTATE_STIPPLEDALPHA = 33,
  D3DRENDERSTATE_FOGCOLOR = 34,
  D3DRENDERSTATE_FOGTABLEMODE = 35,
  D3DRENDERSTATE_FOGTABLEDENSITY = 38,
  D3DRENDERSTATE_COLORKEYENABLE = 41,
  D3DRENDERSTATE_RANGEFOGENABLE = 48,
  D3DRENDERSTATE_TEXTUREFACTOR = 60,
};
constexpr uint32_t kRenderStateCount = 256;

// Texture-stage states.
enum StageState : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_ADDRESS = 12,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};
constexpr uint32_t kStageStateCount = 32;
constexpr int kStageCount = 8;

// Values.
constexpr uint32_t D3DZB_FALSE = 0, D3DZB_TRUE = 1;
constexpr uint32_t D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2;
constexpr uint32_t D3DFILL_SOLID = 3;
constexpr uint32_t D3DANTIALIAS_NONE = 0;
constexpr uint32_t D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3;
constexpr uint32_t D3DFOG_EXP2 = 2;
constexpr uint32_t D3DTBLEND_MODULATE = 2;

enum Cmp : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

enum Blend : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};

enum TextureOp : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
};

// Arguments, with the two modifier bits.
constexpr uint32_t D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3;
constexpr uint32_t D3DTA_SELECTMASK = 0x0F;
constexpr uint32_t D3DTA_COMPLEMENT = 0x10, D3DTA_ALPHAREPLICATE = 0x20;

constexpr uint32_t D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3;
constexpr uint32_t D3DTFG_POINT = 1, D3DTFG_LINEAR = 2;
constexpr uint32_t D3DTFN_POINT = 1, D3DTFN_LINEAR = 2;
constexpr uint32_t D3DTFP_NONE = 1;

enum PrimitiveType : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// The one vertex format: x, y, z, rhw, diffuse ARGB, one pair of texture coordinates.
constexpr uint32_t D3DFVF_XYZRHW = 0x004, D3DFVF_DIFFUSE = 0x040, D3DFVF_TEX1 = 0x100;
constexpr uint32_t kTLVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t D3DDP_DONOTCLIP = 0x4, D3DDP_DONOTUPDATEEXTENTS = 0x8;

struct TLVertex {
  float x, y, z, rhw;
  uint32_t diffuse;  // alpha in the top byte, then red, green, blue
  float tu, tv;
};
static_assert(sizeof(TLVertex) == 28);

constexpr uint32_t D3DCLEAR_TARGET = 0x1, D3DCLEAR_ZBUFFER = 0x2, D3DCLEAR_STENCIL = 0x4;

struct ClearRect {
  int32_t x1, y1, x2, y2;  // x2 and y2 exclusive
};

// The viewport: the pixel rectangle drawn into and the clip volume it maps.
struct ViewportDesc {
  uint32_t size = 44;
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float clipX = -1.f, clipY = 1.f, clipWidth = 2.f, clipHeight = 2.f;
  float minZ = 0.f, maxZ = 1.f;
};

// What a device can do, as enumeration reports it (only the words the programs read).
constexpr uint32_t DDBD_8 = 0x800, DDBD_16 = 0x400, DDBD_24 = 0x200, DDBD_32 = 0x100;
constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x1, D3DPTEXTURECAPS_POW2 = 0x2,
                   D3DPTEXTURECAPS_ALPHA = 0x4, D3DPTEXTURECAPS_SQUAREONLY = 0x20;
struct DeviceDesc {
  uint32_t flags = 0;  // 0 for a software rasteriser
  uint32_t deviceRenderBitDepth = 0;
  uint32_t deviceZBufferBitDepth = 0;
  uint32_t triTextureCaps = 0;
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
};

// The devices: the hardware one (our software device standing in for it), the software
// rasteriser and the null device.
Guid HalDeviceGuid();   // {84E63DE0-46AA-11CF-816F-0000C020156E}
Guid RgbDeviceGuid();   // {A4665C60-2673-11CF-A31A-00AA00B93356}
Guid NullDeviceGuid();  // {8767DF22-BACC-11D1-8969-00A0C90629A8}

constexpr int DDENUMRET_CANCEL = 0, DDENUMRET_OK = 1;

}  // namespace d3d
