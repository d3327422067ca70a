#pragma once
// Our own software 3D device with the calls and semantics of the Glide 2 interface that the
// game's Glide build relies on. Everything here is our own declaration; the names follow the
// calls the game makes so that its back-end reads as it was designed. Extensions of our own
// (the virtual board, presenters, the call recorder, test access) are in glide_device.h.
//
// Rules of this device, where the interface leaves them to the hardware:
//
// Frame buffer
// - Two (or three) 16-bit RGB565 colour buffers (red in the top five bits) and one 16-bit depth
//   buffer, each row `stride` pixels apart (the stride rounds the width up to a multiple of 1024
//   pixels, 2048 bytes for every width up to 1024, as on the boards the game was made for).
// - 32-bit colours passed to the device (constant colour, fog colour, clear colour, chroma-key
//   value) are read in the colour format given to grSstWinOpen; ABGR has red in the low byte.
// - Nothing is ever written outside the clip window, which itself never exceeds the buffers.
//
// Scan conversion
// - Vertex x and y are used at 1/16 pixel: the device rounds them to the nearest 1/16 (callers
//   normally snap them already). Pixel (i, j) is the square [i, i+1) x [j, j+1); a triangle
//   covers the pixel when the pixel's centre (i + 0.5, j + 0.5) lies inside it, or on an edge
//   that is a top edge (horizontal, with the triangle below it) or a left edge. Triangles that
//   share an edge thus draw each pixel along it exactly once.
// - Colour and alpha are Gouraud (linear in screen space); texture coordinates are perspective
//   correct: s/w, t/w and 1/w are linear in screen space and divided per pixel. Depth and fog
//   use the 1/w of each pixel.
// - Lines (grDrawLine) step along their major axis over the pixels round(start) up to but not
//   including round(end), taking on the minor axis the line's position at that pixel's integer
//   coordinate rounded to the nearest pixel: a Bresenham line without its last pixel. So a
//   "point" drawn as the line (x, y) to (x, y + 1) is the single pixel (x, y).
//   grAADrawLine takes, at each major step, the two pixels on either side of the line's exact
//   minor position, the iterated alpha of each scaled by its coverage. grDrawPoint draws pixel
//   (floor(x), floor(y)).
// - Vertices that are not finite or lie farther than 2^20 pixels from the origin make the
//   primitive draw nothing. Culling (grCullMode) uses the sign of the area
//   (bx - ax)(cy - ay) - (cx - ax)(by - ay) in the window's coordinates: GR_CULL_NEGATIVE drops
//   triangles whose area is negative (counter-clockwise on an upper-left-origin screen),
//   GR_CULL_POSITIVE those whose area is positive.
//
// Depth
// - The 16-bit w-depth of a pixel is the hardware's floating w: from the pixel's 1/w taken as
//   unsigned fixed point with 32 fraction bits t: 0 when 1/w >= 1; 0xFFFF when the top 16 bits
//   of t are zero; else, e being the leading zero bits of t (0 to 15),
//   (e << 12) | ((~t >> (19 - e)) & 0xFFF), plus 1 unless that is 0xFFFF. Larger is farther.
// - The depth bias level (grDepthBiasLevel) is added to that value, clamped to 0 ... 0xFFFF;
//   the biased value is compared and written. In the compare-to-bias modes the bias level
//   itself is compared and written. The z-buffer modes use the iterated ooz clamped to
//   0 ... 65535. Depth writes happen only for pixels that pass every test.
//
// Texturing
// - Texture coordinates are in texel space in which 256 spans the long side of the largest
//   mip level (the short side spans 256 / aspect). Texel centres lie at half-integer texel
//   coordinates; bilinear filtering weighs the four nearest texels with 8-bit weights.
// - LOD: lambda = log2 of the larger of the texel-space (256-space) footprints of one pixel
//   step in x and in y, computed per pixel with a piecewise-linear log2 (lines and points use
//   0). The mip level is the LOD code floor(lambda + LOD bias), clamped to the texture's levels;
//   GR_MIPMAP_DISABLE always takes the largest level. The minification filter applies when
//   lambda + bias is above the largest level's code, else the magnification filter.
// - Detail factor (grTexDetailControl): clamp((bias - lambda) * 2^scale, 0, detailMax * 255),
//   in units of 1/255 (0 where that is not a number). LOD fraction factor: the fraction of lambda + bias, times 255.
// - Mip levels lie in texture memory largest first, each exactly width x height texels of one
//   or two bytes (16-bit texels little-endian); grTexCalcMemRequired is their exact sum. A
//   download that would cross a 2 MB boundary of texture memory or run past its end is
//   refused (nothing written, a diagnostic). Sampling reads whatever bytes lie at the source
//   address (wrapping at the end of texture memory), whether or not anything was downloaded.
// - Formats decode to 8-bit channels by bit replication; 8-bit alpha textures give the alpha
//   in all four channels, intensity textures I, I, I with alpha 255; palette entries are
//   0x00RRGGBB words; NCC texels are Y + I + Q per channel from the selected table, clamped.
//
// Pixel pipeline, in order: depth test; texture units (TMU 1 feeds TMU 0 as its "other");
// chroma key (the colour combine's "other" input, which is the texture colour in the textured
// modes, equal to the key value in red, green and blue: the pixel is dropped); colour and
// alpha combine; alpha test (the combined alpha against the reference); fog; blending;
// dithering to 565; writes.
// - Combine arithmetic: a factor f (0 ... 255) scales by f / 255 with rounding to nearest;
//   every combine result is clamped to 0 ... 255 before the invert (255 - x).
// - Fog: with the table, the pixel's w-depth selects entry (value >> 10) and weighs it with the
//   next entry (the one after the last counts as 255) by (value >> 2) & 0xFF:
//   f = (e0 * (256 - k) + e1 * k) >> 8; colour = colour + (fog colour - colour) * f / 255,
//   rounded to nearest. With iterated alpha, f is the iterated alpha; with iterated z, ooz / 256.
// - Blending: out = clamp(src * sf + dst * df) per channel, factors as for the combine; the
//   destination alpha is 255 (there is no alpha buffer). The destination colour expands from
//   565 by bit replication.
// - Dithering to 565: off truncates. 4 x 4 and 2 x 2 are ordered dithers with the thresholds
//   d (0 ... 15) of a Bayer matrix: each 8-bit channel v lies between two levels of the 5- or
//   6-bit channel, e(k) <= v < e(k + 1) (bit-replicated); the upper level is taken when
//   (v - e(k)) / (e(k + 1) - e(k)) > (d + 0.5) / 16. Levels the buffer holds exactly are kept,
//   so repeated blending does not drift.
//
// Frame buffer access
// - grLfbLock gives the buffer's memory itself: 16-bit 565 pixels, `stride` bytes apart; a
//   32-bit read at an even pixel returns that pixel in the low half and its right neighbour in
//   the high half. Write locks are offered in 565 (or "any") mode without the pixel pipeline.
//
// Until grGlideInit and grSstWinOpen have succeeded, drawing, buffer and lock calls do nothing;
// grSstWinOpen sets the render state to its defaults and clears the fog table. Texture memory
// keeps its contents from one window to the next.

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Types and codes

using GrColor_t = uint32_t;
using GrAlpha_t = uint8_t;
using GrFog_t = uint8_t;
using GrChipID_t = int;
using GrLOD_t = int;
using GrAspectRatio_t = int;
using GrTextureFormat_t = int;

// clang-format off
enum : int { GR_TMU0 = 0, GR_TMU1 = 1 };
inline constexpr int GLIDE_NUM_TMU = 2;
inline constexpr int GR_FOG_TABLE_SIZE = 64;

// The vertex record: 15 floats in this order.
struct GrTmuVertex {
  float sow, tow, oow;
};
struct GrVertex {
  float x, y, z;
  float r, g, b;
  float ooz;
  float a;
  float oow;
  GrTmuVertex tmuvtx[GLIDE_NUM_TMU];
};
static_assert(sizeof(GrVertex) == 15 * sizeof(float));

// Screen resolutions (grSstWinOpen).
enum : int {
  GR_RESOLUTION_320x200 = 0,
  GR_RESOLUTION_320x240 = 1,
  GR_RESOLUTION_400x256 = 2,
  GR_RESOLUTION_512x384 = 3,
  GR_RESOLUTION_640x200 = 4,
  GR_RESOLUTION_640x350 = 5,
  GR_RESOLUTION_640x400 = 6,
  GR_RESOLUTION_640x480 = 7,
  GR_RESOLUTION_800x600 = 8,
  GR_RESOLUTION_960x720 = 9,
  GR_RESOLUTION_856x480 = 10,
  GR_RESOLUTION_512x256 = 11,
  GR_RESOLUTION_1024x768 = 12,
  GR_RESOLUTION_1280x1024 = 13,
  GR_RESOLUTION_1600x1200 = 14,
  GR_RESOLUTION_400x300 = 15,
};
enum : int { GR_REFRESH_60Hz = 0, GR_REFRESH_70Hz = 1, GR_REFRESH_72Hz = 2, GR_REFRESH_75Hz = 3,
             GR_REFRESH_80Hz = 4, GR_REFRESH_90Hz = 5, GR_REFRESH_100Hz = 6, GR_REFRESH_85Hz = 7,
             GR_REFRESH_120Hz = 8 };
enum : int { GR_COLORFORMAT_ARGB = 0, GR_COLORFORMAT_ABGR = 1, GR_COLORFORMAT_RGBA = 2,
             GR_COLORFORMAT_BGRA = 3 };
enum : int { GR_ORIGIN_UPPER_LEFT = 0, GR_ORIGIN_LOWER_LEFT = 1 };

// Buffers.
enum : int { GR_BUFFER_FRONTBUFFER = 0, GR_BUFFER_BACKBUFFER = 1, GR_BUFFER_AUXBUFFER = 2,
             GR_BUFFER_DEPTHBUFFER = 3 };

// Combine units.
enum : int {
  GR_COMBINE_FUNCTION_ZERO = 0,
  GR_COMBINE_FUNCTION_NONE = 0,
  GR_COMBINE_FUNCTION_LOCAL = 1,
  GR_COMBINE_FUNCTION_LOCAL_ALPHA = 2,
  GR_COMBINE_FUNCTION_SCALE_OTHER = 3,
  GR_COMBINE_FUNCTION_BLEND_OTHER = 3,
  GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL = 4,
  GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL_ALPHA = 5,
  GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL = 6,
  GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL_ADD_LOCAL = 7,
  GR_COMBINE_FUNCTION_BLEND = 7,
  GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL_ADD_LOCAL_ALPHA = 8,
  GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL = 9,
  GR_COMBINE_FUNCTION_BLEND_LOCAL = 9,
  GR_COMBINE_FUNCTION_SCALE_MINUS_LOCAL_ADD_LOCAL_ALPHA = 0x10,
};
enum : int {
  GR_COMBINE_FACTOR_ZERO = 0,
  GR_COMBINE_FACTOR_NONE = 0,
  GR_COMBINE_FACTOR_LOCAL = 1,
  GR_COMBINE_FACTOR_OTHER_ALPHA = 2,
  GR_COMBINE_FACTOR_LOCAL_ALPHA = 3,
  GR_COMBINE_FACTOR_TEXTURE_ALPHA = 4,  // colour and alpha combine
  GR_COMBINE_FACTOR_DETAIL_FACTOR = 4,  // texture combine
  GR_COMBINE_FACTOR_LOD_FRACTION = 5,   // texture combine
  GR_COMBINE_FACTOR_ONE = 8,
  GR_COMBINE_FACTOR_ONE_MINUS_LOCAL = 9,
  GR_COMBINE_FACTOR_ONE_MINUS_OTHER_ALPHA = 0xa,
  GR_COMBINE_FACTOR_ONE_MINUS_LOCAL_ALPHA = 0xb,
  GR_COMBINE_FACTOR_ONE_MINUS_TEXTURE_ALPHA = 0xc,
  GR_COMBINE_FACTOR_ONE_MINUS_DETAIL_FACTOR = 0xc,
  GR_COMBINE_FACTOR_ONE_MINUS_LOD_FRACTION = 0xd,
};
enum : int { GR_COMBINE_LOCAL_ITERATED = 0, GR_COMBINE_LOCAL_CONSTANT = 1, GR_COMBINE_LOCAL_NONE = 1,
             GR_COMBINE_LOCAL_DEPTH = 2 };
enum : int { GR_COMBINE_OTHER_ITERATED = 0, GR_COMBINE_OTHER_TEXTURE = 1, GR_COMBINE_OTHER_CONSTANT = 2,
             GR_COMBINE_OTHER_NONE = 2 };

// Blending.
enum : int {
  GR_BLEND_ZERO = 0,
  GR_BLEND_SRC_ALPHA = 1,
  GR_BLEND_SRC_COLOR = 2,  // destination factor
  GR_BLEND_DST_COLOR = 2,  // source factor
  GR_BLEND_DST_ALPHA = 3,
  GR_BLEND_ONE = 4,
  GR_BLEND_ONE_MINUS_SRC_ALPHA = 5,
  GR_BLEND_ONE_MINUS_SRC_COLOR = 6,  // destination factor
  GR_BLEND_ONE_MINUS_DST_COLOR = 6,  // source factor
  GR_BLEND_ONE_MINUS_DST_ALPHA = 7,
  GR_BLEND_ALPHA_SATURATE = 0xf,  // source factor
  GR_BLEND_PREFOG_COLOR = 0xf,    // destination factor
};

// Comparisons (depth and alpha tests).
enum : int { GR_CMP_NEVER = 0, GR_CMP_LESS = 1, GR_CMP_EQUAL = 2, GR_CMP_LEQUAL = 3, GR_CMP_GREATER = 4,
             GR_CMP_NOTEQUAL = 5, GR_CMP_GEQUAL = 6, GR_CMP_ALWAYS = 7 };

enum : int { GR_DEPTHBUFFER_DISABLE = 0, GR_DEPTHBUFFER_ZBUFFER = 1, GR_DEPTHBUFFER_WBUFFER = 2,
             GR_DEPTHBUFFER_ZBUFFER_COMPARE_TO_BIAS = 3, GR_DEPTHBUFFER_WBUFFER_COMPARE_TO_BIAS = 4 };
enum : int { GR_DITHER_DISABLE = 0, GR_DITHER_2x2 = 1, GR_DITHER_4x4 = 2 };
enum : int { GR_FOG_DISABLE = 0, GR_FOG_WITH_ITERATED_ALPHA = 1, GR_FOG_WITH_TABLE = 2,
             GR_FOG_WITH_ITERATED_Z = 3 };
enum : int { GR_CHROMAKEY_DISABLE = 0, GR_CHROMAKEY_ENABLE = 1 };
enum : int { GR_CULL_DISABLE = 0, GR_CULL_NEGATIVE = 1, GR_CULL_POSITIVE = 2 };

// Hints.
enum : int { GR_HINT_STWHINT = 0, GR_HINT_FIFOCHECKHINT = 1, GR_HINT_FPUPRECISION = 2,
             GR_HINT_ALLOW_MIPMAP_DITHER = 3 };
enum : uint32_t {
  GR_STWHINT_W_DIFF_FBI = 0x01,
  GR_STWHINT_W_DIFF_TMU0 = 0x02,  // TMU 0 divides by its own 1/w, not the vertex's
  GR_STWHINT_ST_DIFF_TMU0 = 0x04,
  GR_STWHINT_W_DIFF_TMU1 = 0x08,  // TMU 1 divides by its own 1/w, not TMU 0's
  GR_STWHINT_ST_DIFF_TMU1 = 0x10,  // TMU 1 has its own s/w, t/w (else it takes TMU 0's)
};

// Textures.
enum : int { GR_LOD_256 = 0, GR_LOD_128 = 1, GR_LOD_64 = 2, GR_LOD_32 = 3, GR_LOD_16 = 4, GR_LOD_8 = 5,
             GR_LOD_4 = 6, GR_LOD_2 = 7, GR_LOD_1 = 8 };
enum : int { GR_ASPECT_8x1 = 0, GR_ASPECT_4x1 = 1, GR_ASPECT_2x1 = 2, GR_ASPECT_1x1 = 3,
             GR_ASPECT_1x2 = 4, GR_ASPECT_1x4 = 5, GR_ASPECT_1x8 = 6 };
enum : int {
  GR_TEXFMT_RGB_332 = 0,
  GR_TEXFMT_8BIT = 0,
  GR_TEXFMT_YIQ_422 = 1,
  GR_TEXFMT_ALPHA_8 = 2,
  GR_TEXFMT_INTENSITY_8 = 3,
  GR_TEXFMT_ALPHA_INTENSITY_44 = 4,
  GR_TEXFMT_P_8 = 5,
  GR_TEXFMT_ARGB_8332 = 8,
  GR_TEXFMT_16BIT = 8,
  GR_TEXFMT_AYIQ_8422 = 9,
  GR_TEXFMT_RGB_565 = 10,
  GR_TEXFMT_ARGB_1555 = 11,
  GR_TEXFMT_ARGB_4444 = 12,
  GR_TEXFMT_ALPHA_INTENSITY_88 = 13,
  GR_TEXFMT_AP_88 = 14,
};
enum : int { GR_MIPMAPLEVELMASK_EVEN = 1, GR_MIPMAPLEVELMASK_ODD = 2, GR_MIPMAPLEVELMASK_BOTH = 3 };
enum : int { GR_TEXTUREFILTER_POINT_SAMPLED = 0, GR_TEXTUREFILTER_BILINEAR = 1 };
enum : int { GR_TEXTURECLAMP_WRAP = 0, GR_TEXTURECLAMP_CLAMP = 1 };
enum : int { GR_MIPMAP_DISABLE = 0, GR_MIPMAP_NEAREST = 1, GR_MIPMAP_NEAREST_DITHER = 2 };
enum : int { GR_TEXTABLE_NCC0 = 0, GR_TEXTABLE_NCC1 = 1, GR_TEXTABLE_PALETTE = 2 };
enum : int { GR_NCCTABLE_NCC0 = 0, GR_NCCTABLE_NCC1 = 1 };

struct GrTexInfo {
  GrLOD_t smallLod;
  GrLOD_t largeLod;
  GrAspectRatio_t aspectRatio;
  GrTextureFormat_t format;
  void* data;  // texels of the levels, largest first
};

// NCC table: Y per 4-bit value, I and Q per 2-bit value (9-bit signed red, green, blue
// offsets). The packed words are the hardware's own form and are not read by this device.
struct GuNccTable {
  uint8_t yRGB[16];
  int16_t iRGB[4][3];
  int16_t qRGB[4][3];
  uint32_t packed_data[12];
};
static_assert(sizeof(GuNccTable) == 112);
struct GuTexPalette {
  uint32_t data[256];  // 0x00RRGGBB
};

// Linear frame buffer.
enum : int { GR_LFB_READ_ONLY = 0, GR_LFB_WRITE_ONLY = 1, GR_LFB_IDLE = 0, GR_LFB_NOIDLE = 0x10 };
enum : int { GR_LFBWRITEMODE_565 = 0, GR_LFBWRITEMODE_555 = 1, GR_LFBWRITEMODE_1555 = 2,
             GR_LFBWRITEMODE_888 = 4, GR_LFBWRITEMODE_8888 = 5, GR_LFBWRITEMODE_565_DEPTH = 0xc,
             GR_LFBWRITEMODE_ANY = 0xff };
struct GrLfbInfo_t {
  int size;  // the caller's record size; not checked
  void* lfbPtr;
  uint32_t strideInBytes;
  int writeMode;
  int origin;
};

// Boards.
enum : int { GR_SSTTYPE_VOODOO = 0, GR_SSTTYPE_SST96 = 1, GR_SSTTYPE_AT3D = 2, GR_SSTTYPE_Voodoo2 = 3 };
// clang-format on
inline constexpr int GR_MAX_NUM_SST = 4;
struct GrTMUConfig_t {
  int tmuRev;
  int tmuRam;  // MB
};
struct GrVoodooConfig_t {  // Voodoo and Voodoo2 boards
  int fbRam;               // MB
  int fbiRev;
  int nTexelfx;  // texture units
  int sliDetect;
  GrTMUConfig_t tmuConfig[GLIDE_NUM_TMU];
};
struct GrSst96Config_t {
  int fbRam;
  int nTexelfx;
  GrTMUConfig_t tmuConfig;
};
struct GrAT3DConfig_t {
  int rev;
};
struct GrSstConfig_t {
  int type;
  GrVoodooConfig_t VoodooConfig;  // for GR_SSTTYPE_VOODOO and GR_SSTTYPE_Voodoo2
  GrSst96Config_t SST96Config;
  GrAT3DConfig_t AT3DConfig;
};
struct GrHwConfiguration {
  int num_sst;
  GrSstConfig_t SSTs[GR_MAX_NUM_SST];
};

struct GrSstPerfStats_t {
  uint32_t pixelsIn, chromaFail, zFuncFail, aFuncFail, pixelsOut;
};

// The whole render state as one copy (grGlideGetState / grGlideSetState): every setting made
// by the state calls, the clip window and the texture sources; not the buffers, the texture
// memory, the palettes, the NCC tables or the fog table.
struct GrState {
  alignas(8) uint32_t words[160];
};

// 3DF files.
struct Gu3dfHeader {
  uint32_t width, height;  // of the largest level
  int small_lod, large_lod;
  GrAspectRatio_t aspect_ratio;
  GrTextureFormat_t format;
};
union GuTexTable {
  GuNccTable nccTable;
  GuTexPalette palette;
};
struct Gu3dfInfo {
  Gu3dfHeader header;
  GuTexTable table;
  void* data;             // set by the caller before gu3dfLoad: mem_required bytes
  uint32_t mem_required;  // bytes of all levels
};

// ---------------------------------------------------------------------------------------------
// Calls

// Boards and windows.
bool grSstQueryBoards(GrHwConfiguration* hw);  // number of boards (and their types); false: none
void grGlideInit();
bool grSstQueryHardware(GrHwConfiguration* hw);  // after grGlideInit; false when no board
void grSstSelect(int which);
bool grSstWinOpen(uint32_t hwnd, int resolution, int refresh, int colorFormat, int origin,
                  int numColorBuffers, int numAuxBuffers);
void grSstWinClose();  // safe when no window is open
void grGlideShutdown();
void grSstPerfStats(GrSstPerfStats_t* stats);  // all zeros
void grSstResetPerfStats();
int grSstScreenWidth();
int grSstScreenHeight();

// Buffers.
void grBufferClear(GrColor_t color, GrAlpha_t alpha, uint16_t depth);
void grBufferSwap(int swapInterval);  // 0: at once; n > 0: after n vertical retraces
int grBufferNumPending();
void grRenderBuffer(int buffer);  // GR_BUFFER_BACKBUFFER (default) or GR_BUFFER_FRONTBUFFER
void grClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy);
void grColorMask(bool rgb, bool alpha);

// Primitives.
void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c);
void grDrawLine(const GrVertex* a, const GrVertex* b);
void grAADrawLine(const GrVertex* a, const GrVertex* b);
void grDrawPoint(const GrVertex* a);
void grCullMode(int mode);
void grHints(int type, uint32_t hintMask);

// Combine units.
void grColorCombine(int function, int factor, int local, int other, bool invert);
void grAlphaCombine(int function, int factor, int local, int other, bool invert);
void grConstantColorValue(GrColor_t value);
void grTexCombine(GrChipID_t tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                  bool rgbInvert, bool alphaInvert);
void grTexDetailControl(GrChipID_t tmu, int lodBias, uint8_t detailScale, float detailMax);
void grChromakeyMode(int mode);
void grChromakeyValue(GrColor_t value);

// Blending, tests, dithering.
void grAlphaBlendFunction(int rgbSrc, int rgbDst, int alphaSrc, int alphaDst);
void grAlphaTestFunction(int function);
void grAlphaTestReferenceValue(GrAlpha_t value);
void grDitherMode(int mode);

// Fog.
void grFogMode(int mode);
void grFogColorValue(GrColor_t color);
void grFogTable(const GrFog_t table[GR_FOG_TABLE_SIZE]);
void guFogGenerateExp(GrFog_t table[GR_FOG_TABLE_SIZE], float density);
void guFogGenerateExp2(GrFog_t table[GR_FOG_TABLE_SIZE], float density);
void guFogGenerateLinear(GrFog_t table[GR_FOG_TABLE_SIZE], float nearW, float farW);
float guFogTableIndexToW(int i);

// Depth.
void grDepthBufferMode(int mode);
void grDepthBufferFunction(int function);
void grDepthMask(bool enable);
void grDepthBiasLevel(int16_t level);
void grLfbConstantDepth(uint16_t depth);
void grLfbConstantAlpha(GrAlpha_t alpha);

// Texture memory and texture units.
uint32_t grTexMinAddress(GrChipID_t tmu);
uint32_t grTexMaxAddress(GrChipID_t tmu);  // the end of the unit's memory
uint32_t grTexCalcMemRequired(GrLOD_t smallLod, GrLOD_t largeLod, GrAspectRatio_t aspect,
                              GrTextureFormat_t format);
uint32_t grTexTextureMemRequired(int evenOdd, const GrTexInfo* info);
void grTexDownloadMipMap(GrChipID_t tmu, uint32_t startAddress, int evenOdd, const GrTexInfo* info);
void grTexSource(GrChipID_t tmu, uint32_t startAddress, int evenOdd, const GrTexInfo* info);
void grTexDownloadTable(GrChipID_t tmu, int type, const void* data);
void grTexNCCTable(GrChipID_t tmu, int table);
void grTexFilterMode(GrChipID_t tmu, int minFilter, int magFilter);
void grTexClampMode(GrChipID_t tmu, int sClamp, int tClamp);
void grTexMipMapMode(GrChipID_t tmu, int mode, bool lodBlend);
void grTexLodBiasValue(GrChipID_t tmu, float bias);

// Linear frame buffer.
bool grLfbLock(int type, int buffer, int writeMode, int origin, bool pixelPipeline, GrLfbInfo_t* info);
bool grLfbUnlock(int type, int buffer);

// Whole-state copies.
void grGlideGetState(GrState* state);
void grGlideSetState(const GrState* state);

// 3DF texture files (host paths; see glide::SetFileOpener to read game paths).
bool gu3dfGetInfo(const char* filename, Gu3dfInfo* info);
bool gu3dfLoad(const char* filename, Gu3dfInfo* info);
