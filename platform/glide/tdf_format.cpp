/*
 * Builds 3DF texture files in memory and compresses images to NCC codes. Encode3df checks an image
 * against the layout from ComputeLayout, then appends header, table or palette, and texels to one
 * byte vector, turning 16-bit values big-endian. EncodeNcc makes the table and the 8-bit codes
 * that a yiq image carries, choosing codes through DecodeNcc so that they suit the decoder. The
 * small lookups translate between the header's words and numbers and the format, aspect and LOD
 * codes.
 */
#include "platform/glide/tdf_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/glide/texture_formats.h"

namespace glide {

namespace {

struct FormatName {
  int format;
  const char* name;
};
// Both name lookups scan this table, so one row serves both directions. Names must be lower case,
// because TdfFormatFromName folds only its argument.
constexpr FormatName kFormats[] = {
    {GR_TEXFMT_RGB_332, "rgb332"},
    {GR_TEXFMT_YIQ_422, "yiq"},
    {GR_TEXFMT_ALPHA_8, "a8"},
    {GR_TEXFMT_INTENSITY_8, "i8"},
    {GR_TEXFMT_ALPHA_INTENSITY_44, "ai44"},
    {GR_TEXFMT_P_8, "p8"},
    {GR_TEXFMT_ARGB_8332, "argb8332"},
    {GR_TEXFMT_AYIQ_8422, "ayiq8422"},
    {GR_TEXFMT_RGB_565, "rgb565"},
    {GR_TEXFMT_ARGB_1555, "argb1555"},
    {GR_TEXFMT_ARGB_4444, "argb4444"},
    {GR_TEXFMT_ALPHA_INTENSITY_88, "ai88"},
    {GR_TEXFMT_AP_88, "ap88"},
};

// Indexed by aspect code: 0 is 8:1, 3 is square and 6 is 1:8.
constexpr int kRatios[7][2] = {{8, 1}, {4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}};

void Put16(std::vector<uint8_t>* out, int v) {
  out->push_back(uint8_t((v >> 8) & 0xFF));
  out->push_back(uint8_t(v & 0xFF));
}

}  // namespace

const char* TdfFormatName(int format) {
  for (const FormatName& f : kFormats)
    if (f.format == format) return f.name;
  return nullptr;
}

int TdfFormatFromName(const char* name) {
  if (!name) return -1;
  for (const FormatName& f : kFormats) {
    size_t n = std::strlen(f.name);
    // Equal lengths keep name[i] in bounds below and refuse a longer name that merely begins with
    // a known one, such as "p8x".
    if (std::strlen(name) != n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == f.name[i];
    if (same) return f.format;
  }
  return -1;
}

// The pair must equal a row exactly and isn't reduced, so 2:2 gives -1.
int TdfAspectFromRatio(int w, int h) {
  for (int i = 0; i < 7; ++i)
    if (kRatios[i][0] == w && kRatios[i][1] == h) return i;
  return -1;
}

void TdfRatioOfAspect(int aspect, int* w, int* h) {
  // An unknown code falls back to square, so both outputs are set for any input.
  if (aspect < 0 || aspect > 6) aspect = GR_ASPECT_1x1;
  *w = kRatios[aspect][0];
  *h = kRatios[aspect][1];
}

int TdfLodFromSize(int size) {
  // Each code halves the side: 256 gives 0, 64 gives 2 and 1 gives 8, while 100 matches no shift.
  for (int lod = 0; lod <= 8; ++lod)
    if ((256 >> lod) == size) return lod;
  return -1;
}

std::vector<uint8_t> Encode3df(const TdfImage& image) {
  std::vector<uint8_t> out;
  const char* name = TdfFormatName(image.format);
  TexLayout layout;
  // ComputeLayout must run before the size test, which reads the total it fills in. Both level
  // parities are asked for, so the texels must cover the whole LOD range without gaps.
  if (!name || !ComputeLayout(image.smallLod, image.largeLod, image.aspect, image.format, GR_MIPMAPLEVELMASK_BOTH, &layout) ||
      image.texels.size() != layout.total)
    return out;
  int rw, rh;
  TdfRatioOfAspect(image.aspect, &rw, &rh);
  char header[160];
  int n = std::snprintf(header, sizeof header, "3df v1.1\n%s\nlod range: %d %d\naspect ratio: %d %d\n", name,
                        256 >> image.smallLod, 256 >> image.largeLod, rw, rh);
  out.assign(header, header + n);
  if (image.format == GR_TEXFMT_YIQ_422 || image.format == GR_TEXFMT_AYIQ_8422) {
    for (int i = 0; i < 16; ++i) Put16(&out, image.ncc.yRGB[i]);
    // The mask keeps the 9-bit two's complement form: -1 is written as 01 FF, and Sign9 in the
    // decoder restores it.
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) Put16(&out, image.ncc.iRGB[i][k] & 0x1FF);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) Put16(&out, image.ncc.qRGB[i][k] & 0x1FF);
  } else if (image.format == GR_TEXFMT_P_8 || image.format == GR_TEXFMT_AP_88) {
    for (uint32_t w : image.palette) {
      Put16(&out, int(w >> 16));
      Put16(&out, int(w & 0xFFFF));
    }
  }
  if (layout.bytes == 1) {
    out.insert(out.end(), image.texels.begin(), image.texels.end());
  } else {
    // Texels are held low byte first, so each pair is swapped for the file.
    for (size_t i = 0; i + 1 < image.texels.size(); i += 2) {
      out.push_back(image.texels[i + 1]);
      out.push_back(image.texels[i]);
    }
  }
  return out;
}

void EncodeNcc(const uint32_t* argb, int count, GuNccTable* table, uint8_t* yiq) {
  std::memset(table, 0, sizeof *table);
  // An empty image leaves a zeroed table and doesn't touch yiq.
  if (count <= 0) return;
  auto yOf = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
  auto iOf = [](double r, double g, double b) { return 0.596 * r - 0.275 * g - 0.321 * b; };
  auto qOf = [](double r, double g, double b) { return 0.212 * r - 0.523 * g + 0.311 * b; };
  double ymin = 1e9, ymax = -1e9, imin = 1e9, imax = -1e9, qmin = 1e9, qmax = -1e9;
  for (int n = 0; n < count; ++n) {
    double r = (argb[n] >> 16) & 0xFF, g = (argb[n] >> 8) & 0xFF, b = argb[n] & 0xFF;
    double y = yOf(r, g, b), i = iOf(r, g, b), q = qOf(r, g, b);
    ymin = y < ymin ? y : ymin, ymax = y > ymax ? y : ymax;
    imin = i < imin ? i : imin, imax = i > imax ? i : imax;
    qmin = q < qmin ? q : qmin, qmax = q > qmax ? q : qmax;
  }
  double yLevel[16], iLevel[4], qLevel[4];
  // Dividing by 15 makes the first and last levels hit both extremes: a range of 30 to 180 gives
  // steps of 10. A single-coloured image gets equal levels.
  for (int k = 0; k < 16; ++k) yLevel[k] = ymin + (ymax - ymin) * k / 15.0;
  for (int k = 0; k < 4; ++k) {
    iLevel[k] = imin + (imax - imin) * k / 3.0;
    qLevel[k] = qmin + (qmax - qmin) * k / 3.0;
  }
  // Rounds, then limits to what 9 signed bits can hold, -256 to 255.
  auto clamp9 = [](double v) {
    long r = std::lround(v);
    return int16_t(r < -256 ? -256 : (r > 255 ? 255 : r));
  };
  for (int k = 0; k < 16; ++k) {
    long y = std::lround(yLevel[k]);
    table->yRGB[k] = uint8_t(y < 0 ? 0 : (y > 255 ? 255 : y));
  }
  // The red, green and blue contributions of I and Q (inverse of the transform above).
  const double iRgb[3] = {0.956, -0.272, -1.106}, qRgb[3] = {0.621, -0.647, 1.703};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) {
      table->iRGB[k][c] = clamp9(iLevel[k] * iRgb[c]);
      table->qRGB[k][c] = clamp9(qLevel[k] * qRgb[c]);
    }
  // Each texel takes the code whose decoded colour lies nearest (squared distance).
  uint32_t decoded[256];
  // Decoding all 256 codes once spares a decode per texel and code in the search below.
  for (int code = 0; code < 256; ++code) decoded[code] = DecodeNcc(*table, code);
  for (int n = 0; n < count; ++n) {
    int r = (argb[n] >> 16) & 0xFF, g = (argb[n] >> 8) & 0xFF, b = argb[n] & 0xFF;
    int best = 0;
    long bestError = -1;
    for (int code = 0; code < 256; ++code) {
      int dr = int((decoded[code] >> 16) & 0xFF) - r, dg = int((decoded[code] >> 8) & 0xFF) - g,
          db = int(decoded[code] & 0xFF) - b;
      long e = long(dr) * dr + long(dg) * dg + long(db) * db;
      // The negative start value lets code 0 in first; the strict comparison then keeps the lowest
      // code on a tie.
      if (bestError < 0 || e < bestError) best = code, bestError = e;
    }
    yiq[n] = uint8_t(best);
  }
}

}  // namespace glide
