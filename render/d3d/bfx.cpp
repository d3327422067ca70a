// Reading and decoding the cached texture form.

#include "render/d3d/bfx.h"

#include <algorithm>

#include "platform/os/debug.h"

namespace {

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 9-bit signed adjustment from its 16-bit little-endian slot.
int Adjustment(const uint8_t* p) {
  const int v = (p[0] | p[1] << 8) & 0x1FF;
  // Bit 8 is the sign: 0x0FF stays 255, 0x100 becomes -256 and 0x1FF becomes -1.
  return (v & 0x100) ? v - 0x200 : v;
}

}  // namespace

bool ReadBfxHeader(const uint8_t* bytes, BfxHeader* out) {
  BfxHeader h;
  h.flags = Get32(bytes);
  h.texelBytes = Get32(bytes + 12);
  h.lod = bytes[17];
  h.aspect = bytes[18];
  h.format = bytes[19];
  // These limits keep the shift below within 256 >> 8 = 1 and the aspect code within the
  // seven-entry tables.
  if (h.lod > 8 || h.aspect > 6) return false;
  static constexpr int kWidthShift[7] = {0, 0, 0, 0, 1, 2, 3};
  static constexpr int kHeightShift[7] = {3, 2, 1, 0, 0, 0, 0};
  // The level of detail sets the longer side and the aspect code shortens one side. With lod 2 and
  // aspect 1 the side is 64 and the size 64 x 16; with lod 8 and aspect 0 the height 1 >> 3 = 0 is
  // raised to 1.
  const int side = 256 >> h.lod;
  h.width = std::max(1, side >> kWidthShift[h.aspect]);
  h.height = std::max(1, side >> kHeightShift[h.aspect]);
  *out = h;
  return true;
}

int BfxTexelBytes(int format) {
  switch (format) {
    case kBfxFormatNcc:
    case kBfxFormatAlpha: return 1;
    case kBfxFormatAlphaNcc: return 2;
    default: return 0;
  }
}

bool ParseBfx(const uint8_t* data, std::size_t size, const char* name, BfxSource* out) {
  BfxSource s;
  if (!data || size < kBfxHeaderBytes || !ReadBfxHeader(data, &s.header)) {
    DebugPrintf("LoadTexture: %s has no valid header\n", name);
    return false;
  }
  const BfxHeader& h = s.header;
  // A format that BfxTexelBytes does not know needs 0 bytes here, so it can pass this check and
  // the caller has to look at header.format.
  const std::size_t level = std::size_t(h.width) * std::size_t(h.height) * std::size_t(BfxTexelBytes(h.format));
  const std::size_t texels = h.texelBytes;
  const bool ncc = h.format == kBfxFormatNcc || h.format == kBfxFormatAlphaNcc;
  // The order matters because the sizes are unsigned: texels is first shown to fit behind the
  // header, so the subtraction for the table cannot wrap.
  if (texels < level || texels > size - kBfxHeaderBytes ||
      (ncc && size - kBfxHeaderBytes - texels < kNccTableSize)) {
    DebugPrintf("LoadTexture: %s is cut short or its texel size does not fit its shape\n", name);
    return false;
  }
  s.texels = data + kBfxHeaderBytes;
  // The table follows all texelBytes bytes, which may hold smaller levels too, not just the
  // largest level.
  s.ncc = ncc ? s.texels + texels : nullptr;
  *out = s;
  return true;
}

void DecodeNccPalette(uint32_t out[256], const uint8_t* table) {
  const uint8_t* y = table;
  const uint8_t* iq = table + 16;  // 4 I entries then 4 Q entries of three 16-bit slots
  for (int i = 0; i < 256; ++i) {
    const uint8_t* ie = iq + 6 * ((i >> 2) & 3);
    const uint8_t* qe = iq + 24 + 6 * (i & 3);
    const int base = y[i >> 4];
    int c[3];
    // The sum can leave the byte range: 200 + 100 - 20 = 280 is stored as 255.
    for (int k = 0; k < 3; ++k) c[k] = std::clamp(base + Adjustment(ie + 2 * k) + Adjustment(qe + 2 * k), 0, 255);
    out[i] = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
  }
}

// Needs a source that ParseBfx accepted with an NCC format, as ncc is null otherwise. The alpha
// flag must match the format, because it makes the loop read two bytes per texel.
void DecodeNccTexture(const BfxSource& source, PaletteImage* out, bool alpha) {
  out->width = source.header.width;
  out->height = source.header.height;
  DecodeNccPalette(out->palette, source.ncc);
  const std::size_t n = std::size_t(out->width) * std::size_t(out->height);
  out->indices.resize(n);
  if (alpha) {
    out->alpha.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      out->indices[i] = source.texels[2 * i];
      out->alpha[i] = source.texels[2 * i + 1];
    }
  } else {
    // DecodeNccPalette leaves the alpha byte 0; with no alpha plane the palette itself has to
    // carry full opacity.
    for (uint32_t& c : out->palette) c |= 0xFF000000u;
    std::copy(source.texels, source.texels + n, out->indices.begin());
    out->alpha.clear();
  }
}
