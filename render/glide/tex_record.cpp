/*
 * Checks and measures Glide texture descriptions and converts texture records and colour tables to
 * and from their stored bytes. The byte form is little-endian and is put together one byte at a
 * time, so host byte order and alignment do not matter. Readers and writers come in pairs that
 * must keep the same offsets. None of the functions checks a buffer's length, so callers have to
 * supply the full size.
 */
#include "render/glide/tex_record.h"

namespace {

// The top byte is widened before the shift; as a plain int, a value of 128 or more shifted by 24
// would overflow.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

bool ValidTextureCodes(int smallLod, int largeLod, int aspect, int format) {
  // Glide's level codes run backwards, from 0 for 256 texels to 8 for 1, so the largest level must
  // have the lower or equal code.
  if (largeLod < GR_LOD_256 || smallLod > GR_LOD_1 || largeLod > smallLod) return false;
  if (aspect < GR_ASPECT_8x1 || aspect > GR_ASPECT_1x8) return false;
  switch (format) {
    case GR_TEXFMT_RGB_332:
    case GR_TEXFMT_YIQ_422:
    case GR_TEXFMT_ALPHA_8:
    case GR_TEXFMT_INTENSITY_8:
    case GR_TEXFMT_ALPHA_INTENSITY_44:
    case GR_TEXFMT_P_8:
    case GR_TEXFMT_ARGB_8332:
    case GR_TEXFMT_AYIQ_8422:
    case GR_TEXFMT_RGB_565:
    case GR_TEXFMT_ARGB_1555:
    case GR_TEXFMT_ARGB_4444:
    case GR_TEXFMT_ALPHA_INTENSITY_88:
    case GR_TEXFMT_AP_88:
      return true;
    default:
      return false;
  }
}

// Expects codes that ValidTextureCodes accepts. Level code 2 gives a = 6, a longer side of 64:
// aspect 1x4 (code 5) yields 16 x 64 and 4x1 (code 1) yields 64 x 16. The shorter side never falls
// below 1.
void TextureDimensions(const TexRecord& tex, int* width, int* height) {
  const int a = 8 - tex.largeLod;
  if (tex.aspect > GR_ASPECT_2x1) {
    // Taller than wide, or square (aspect 3 gives 2^a x 2^a).
    const int shift = a - tex.aspect + 3;
    *width = shift >= 0 ? 1 << shift : 1;
    *height = 1 << a;
  } else {
    const int shift = a + tex.aspect - 3;
    *width = 1 << a;
    *height = shift >= 0 ? 1 << shift : 1;
  }
}

// Uses the first 20 bytes; the remaining fields keep the values the constructor gives them.
TexRecord ReadTexRecordBytes(const uint8_t* bytes) {
  TexRecord tex;
  tex.flags = Get32(bytes);
  tex.lastUsed = Get32(bytes + 4);
  tex.address = Get32(bytes + 8);
  tex.size = Get32(bytes + 12);
  tex.smallLod = bytes[16];
  tex.largeLod = bytes[17];
  tex.aspect = bytes[18];
  tex.format = bytes[19];
  return tex;
}

// Fills 32 bytes. The last use and the address describe a running session, so zeros are stored and
// a record read back does not regain them.
void WriteTexRecordBytes(const TexRecord& tex, uint8_t* bytes) {
  Put32(bytes, tex.flags);
  Put32(bytes + 4, 0);
  Put32(bytes + 8, 0);
  Put32(bytes + 12, tex.size);
  bytes[16] = tex.smallLod;
  bytes[17] = tex.largeLod;
  bytes[18] = tex.aspect;
  bytes[19] = tex.format;
  for (int i = 20; i < 32; ++i) bytes[i] = 0;
}

void ReadNccTableBytes(const uint8_t* bytes, GuNccTable* table) {
  for (int i = 0; i < 16; ++i) table->yRGB[i] = bytes[i];
  const uint8_t* p = bytes + 16;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c, p += 2) table->iRGB[i][c] = int16_t(uint16_t(p[0] | p[1] << 8));
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c, p += 2) table->qRGB[i][c] = int16_t(uint16_t(p[0] | p[1] << 8));
  for (int i = 0; i < 12; ++i, p += 4) table->packed_data[i] = Get32(p);
}

void WriteNccTableBytes(const GuNccTable& table, uint8_t* bytes) {
  for (int i = 0; i < 16; ++i) bytes[i] = table.yRGB[i];
  uint8_t* p = bytes + 16;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c, p += 2) {
      // Going through uint16_t keeps the bit pattern of negative values: -2 is stored as fe ff and
      // ReadNccTableBytes turns it back into -2.
      p[0] = uint8_t(uint16_t(table.iRGB[i][c]));
      p[1] = uint8_t(uint16_t(table.iRGB[i][c]) >> 8);
    }
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c, p += 2) {
      p[0] = uint8_t(uint16_t(table.qRGB[i][c]));
      p[1] = uint8_t(uint16_t(table.qRGB[i][c]) >> 8);
    }
  for (int i = 0; i < 12; ++i, p += 4) Put32(p, table.packed_data[i]);
}
