#pragma once
// The cached texture form ".bfx" and the tiles of a ".pfx" pack: a 32-byte header (texel
// size at 12, largest level of detail at 17, aspect code at 18, texel format at 19), the
// texels largest level first, and for the NCC formats a 112-byte colour table (16 Y bytes,
// 4 I and 4 Q entries of three 9-bit signed adjustments, 48 bytes unused).

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kBfxHeaderBytes = 32;
constexpr std::size_t kNccTableSize = 112;
constexpr uint32_t kBfxHasNccTable = 0x40000000u;

// Texel format codes the back-end decodes.
constexpr int kBfxFormatNcc = 1;       // 8-bit NCC index
constexpr int kBfxFormatAlpha = 2;     // 8-bit alpha, black
constexpr int kBfxFormatAlphaNcc = 9;  // 16 bits: NCC index low, alpha high

struct BfxHeader {
  uint32_t flags = 0;
  uint32_t texelBytes = 0;
  int lod = 0, aspect = 0, format = 0;
  int width = 0, height = 0;
};

// The header of 32 bytes with the size of its largest level; false for a level of detail
// above 8 or an aspect code above 6.
bool ReadBfxHeader(const uint8_t* bytes, BfxHeader* out);
// The bytes per texel of a format the back-end decodes (0 for any other).
int BfxTexelBytes(int format);

// A texture's texels and NCC table inside a file image.
struct BfxSource {
  BfxHeader header;
  const uint8_t* texels = nullptr;
  const uint8_t* ncc = nullptr;  // formats 1 and 9
};
// Checks a whole ".bfx" image: the header, texels for at least the largest level and, for
// formats 1 and 9, the NCC table after the texels. False with a message naming the file.
bool ParseBfx(const uint8_t* data, std::size_t size, const char* name, BfxSource* out);

// A decoded palette image: 256 ARGB entries, width x height indices, and an alpha plane of
// the same size or none.
struct PaletteImage {
  int width = 0, height = 0;
  uint32_t palette[256] = {};
  std::vector<uint8_t> indices;
  std::vector<uint8_t> alpha;
};
void DecodeNccPalette(uint32_t out[256], const uint8_t* table);
// With alpha (format 9) the low bytes are the indices and the high bytes the alpha plane;
// without, every palette entry is opaque and the first width x height bytes are the indices.
void DecodeNccTexture(const BfxSource& source, PaletteImage* out, bool alpha);
