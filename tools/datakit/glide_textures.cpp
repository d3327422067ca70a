/*
 * Turns true-colour pictures into texture bytes. Encode does the shared work: it maps the size to
 * LOD and aspect codes, settles the number of levels, then alternates EncodeLevel and Halve, so
 * the texels run from the largest level to the smallest in one buffer. Both file encoders start
 * from that result, differ only in the container they put round it, and return an empty vector
 * when Encode refuses the picture. PalettePicture works the other way, from palette indices to the
 * ARGB texels the encoders take.
 */
#include "tools/datakit/glide_textures.h"

#include <algorithm>
#include <cstring>

#include "platform/glide/glide.h"
#include "platform/glide/tdf_format.h"
#include "tools/datakit/byte_writer.h"
#include "tools/datakit/kit_output.h"

namespace datakit {

namespace {

constexpr int kTransparentIndex = 254;

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// The LOD code of a long side, or -1.
int LodOf(int side) {
  // Only powers of two from 256 down to 1 match: 64 is 256 >> 2 and gives 2, while 48 matches
  // nothing and ends at -1.
  for (int lod = 0; lod <= 8; ++lod)
    if ((256 >> lod) == side) return lod;
  return -1;
}

// The picture halved in both directions (a side of 1 stays 1), by averaging.
ArgbPicture Halve(const ArgbPicture& p) {
  const int w = p.width > 1 ? p.width / 2 : 1, h = p.height > 1 ? p.height / 2 : 1;
  ArgbPicture out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int dy = 0; dy < (p.height > 1 ? 2 : 1); ++dy)
        for (int dx = 0; dx < (p.width > 1 ? 2 : 1); ++dx) {
          // A side of 1 has a step of 1 and a single sample, so a 4 x 1 level averages pairs along
          // x and never reads a second row.
          const uint32_t c = p.texels[std::size_t(y * (p.height > 1 ? 2 : 1) + dy) * p.width +
                                      std::size_t(x * (p.width > 1 ? 2 : 1) + dx)];
          // The shifts run 24, 16, 8, 0, so sum holds alpha, red, green, blue in the order Argb
          // takes them.
          for (int k = 0; k < 4; ++k) sum[k] += Channel(c, 24 - 8 * k);
          ++n;
        }
      // Argb truncates, hence the 0.5 to round. Two clear and two opaque texels give alpha 510 / 4
      // + 0.5 = 128, which ARGB_1555 still counts as opaque.
      out.At(x, y) = Argb(sum[0] / n + 0.5, sum[1] / n + 0.5, sum[2] / n + 0.5, sum[3] / n + 0.5);
    }
  return out;
}

// Linear search by squared RGB distance over (blue, green, red, reserved) entries. The transparent
// index is passed over so that a visible colour can't turn into a hole; on a tie the lower index
// wins.
uint8_t Nearest(const std::vector<uint8_t>& palette, int r, int g, int b) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    if (i == kTransparentIndex) continue;
    const int dr = palette[4 * i + 2] - r, dg = palette[4 * i + 1] - g, db = palette[4 * i] - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint8_t(best);
}

bool IsNcc(int format) { return format == GR_TEXFMT_YIQ_422 || format == GR_TEXFMT_AYIQ_8422; }

// The texels of one level in the format (16-bit texels little-endian); the NCC formats take
// the codes given.
void EncodeLevel(const ArgbPicture& p, int format, const std::vector<uint8_t>& palette, const std::vector<uint8_t>& yiq,
                 std::vector<uint8_t>* out) {
  for (std::size_t i = 0; i < p.texels.size(); ++i) {
    const uint32_t c = p.texels[i];
    const int a = Channel(c, 24), r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
    // The weights add up to 256, so white stays 255 after the shift.
    const int intensity = (r * 77 + g * 150 + b * 29) >> 8;
    // Only a fully clear texel takes the transparent index; a partly clear one from averaging gets
    // its nearest colour.
    const int index = a == 0 ? kTransparentIndex : Nearest(palette, r, g, b);
    const int rgb332 = (r >> 5) << 5 | (g >> 5) << 2 | (b >> 6);
    uint32_t v = 0;
    // Cleared by the one-byte formats; the others write a second byte.
    bool wide = true;
    switch (format) {
      case GR_TEXFMT_RGB_332: v = uint32_t(rgb332), wide = false; break;
      case GR_TEXFMT_YIQ_422: v = yiq[i], wide = false; break;
      case GR_TEXFMT_ALPHA_8: v = uint32_t(a), wide = false; break;
      case GR_TEXFMT_INTENSITY_8: v = uint32_t(intensity), wide = false; break;
      case GR_TEXFMT_ALPHA_INTENSITY_44: v = uint32_t((a >> 4) << 4 | intensity >> 4), wide = false; break;
      case GR_TEXFMT_P_8: v = uint32_t(index), wide = false; break;
      case GR_TEXFMT_ARGB_8332: v = uint32_t(a << 8 | rgb332); break;
      case GR_TEXFMT_AYIQ_8422: v = uint32_t(a << 8 | yiq[i]); break;
      case GR_TEXFMT_RGB_565: v = uint32_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
      case GR_TEXFMT_ARGB_1555: v = uint32_t((a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
      case GR_TEXFMT_ARGB_4444: v = uint32_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
      case GR_TEXFMT_ALPHA_INTENSITY_88: v = uint32_t(a << 8 | intensity); break;
      case GR_TEXFMT_AP_88: v = uint32_t(a << 8 | index); break;
      default: break;
    }
    out->push_back(uint8_t(v));
    if (wide) out->push_back(uint8_t(v >> 8));
  }
}

// ok stays false until Encode has filled in the whole image, so check it before using image.
struct Encoded {
  glide::TdfImage image;
  bool ok = false;
};

Encoded Encode(const ArgbPicture& picture, int format, const std::vector<uint8_t>& palette, int levels) {
  Encoded e;
  const int longSide = std::max(picture.width, picture.height);
  const int largeLod = LodOf(longSide);
  const int aspect = glide::TdfAspectFromRatio(picture.width >= picture.height ? picture.width / picture.height : 1,
                                               picture.height > picture.width ? picture.height / picture.width : 1);
  // The palette must hold 256 four-byte entries whatever the format, because the loop below copies
  // it into every image.
  if (largeLod < 0 || aspect < 0 || palette.size() < 1024) return e;
  // How many levels the shape allows: the short side reaches 1 first, then the long side goes on.
  const int available = 8 - largeLod + 1;
  // A long side of 64 has LOD 2 and so allows 8 - 2 + 1 = 7 levels, 64 down to 1; a request for 0
  // or for 10 becomes 7.
  if (levels <= 0 || levels > available) levels = available;
  // An NCC table serves one level here: the codes of smaller levels would need the same table.
  if (IsNcc(format)) levels = 1;
  e.image.format = format;
  e.image.largeLod = largeLod;
  e.image.smallLod = largeLod + levels - 1;
  e.image.aspect = aspect;
  for (int i = 0; i < 256; ++i)
    e.image.palette[i] = uint32_t(palette[4 * i + 2]) << 16 | uint32_t(palette[4 * i + 1]) << 8 | palette[4 * i];
  std::vector<uint8_t> codes;
  if (IsNcc(format)) {
    // One code per texel in texel order, since EncodeLevel looks them up by texel index.
    codes.resize(picture.texels.size());
    glide::EncodeNcc(picture.texels.data(), int(picture.texels.size()), &e.image.ncc, codes.data());
  }
  ArgbPicture level = picture;
  for (int k = 0; k < levels; ++k) {
    EncodeLevel(level, format, palette, codes, &e.image.texels);
    level = Halve(level);
  }
  e.ok = true;
  return e;
}

}  // namespace

// Clamps before the cast and drops the fraction; callers that want rounding add 0.5 themselves.
uint32_t Argb(double a, double r, double g, double b) {
  auto c = [](double v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255
                                                              : int(v)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

std::vector<uint8_t> Encode3dfPicture(const ArgbPicture& picture, int format, const std::vector<uint8_t>& palette,
                                      int levels) {
  Encoded e = Encode(picture, format, palette, levels);
  if (!e.ok) return {};
  return glide::Encode3df(e.image);
}

ArgbPicture PalettePicture(const std::vector<uint8_t>& indices, int width, int height,
                           const std::vector<uint8_t>& palette, IndexAlpha alpha) {
  ArgbPicture picture(width, height);
  // Stops at the shorter of the two; texels without an index keep 0, which is clear black.
  for (std::size_t i = 0; i < picture.texels.size() && i < indices.size(); ++i) {
    const int k = indices[i];
    const int b = palette[4 * k], g = palette[4 * k + 1], r = palette[4 * k + 2];
    int a = 255;
    if (alpha != IndexAlpha::kOpaque && k == 254) a = 0;
    else if (alpha == IndexAlpha::kBrightness) a = std::min(255, (r * r + g * g + b * b) / 510);
    picture.texels[i] = Argb(a, r, g, b);
  }
  return picture;
}

// The field order and widths below make up the fixed 32-byte record: four 32-bit values, four
// single bytes, three more 32-bit values. The texels must follow it directly.
std::vector<uint8_t> EncodeBfxPicture(const ArgbPicture& picture, int format, const std::vector<uint8_t>& palette,
                                      int levels) {
  Encoded e = Encode(picture, format, palette, levels);
  if (!e.ok) return {};
  const bool ncc = IsNcc(format);
  std::vector<uint8_t> out;
  // This flag is set under the same condition that appends the NCC table at the end; keep the two
  // in step.
  Put32(out, ncc ? 0x40000000u : 0u);  // flags
  Put32(out, 0);                       // lastUsed
  Put32(out, 0);                       // address
  Put32(out, uint32_t(e.image.texels.size()));
  out.push_back(uint8_t(e.image.smallLod));
  out.push_back(uint8_t(e.image.largeLod));
  out.push_back(uint8_t(e.image.aspect));
  out.push_back(uint8_t(format));
  Put32(out, 0);  // data
  Put32(out, 0);  // NCC table
  Put32(out, 0);  // next
  out.insert(out.end(), e.image.texels.begin(), e.image.texels.end());
  if (ncc) {
    const GuNccTable& t = e.image.ncc;
    // The table goes out field by field, 16 + 24 + 24 + 48 = 112 bytes.
    out.insert(out.end(), t.yRGB, t.yRGB + 16);
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) Put16(out, uint16_t(t.iRGB[i][c]));
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) Put16(out, uint16_t(t.qRGB[i][c]));
    for (int i = 0; i < 12; ++i) Put32(out, t.packed_data[i]);
  }
  return out;
}

uint8_t NearestPaletteIndex(const std::vector<uint8_t>& palette, int r, int g, int b) { return Nearest(palette, r, g, b); }

}  // namespace datakit
