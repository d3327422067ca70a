#pragma once
// The Glide back-end's texture record. The game keeps pointers to it and ORs flag bits into
// its first word; everything else is the back-end's. The same 32 bytes, field by field, are
// what .bfx archive entries and .pfx tile packs store (little-endian, the pointer fields and
// lastUsed / address meaningless there).

#include <cstddef>
#include <cstdint>

#include "platform/glide/glide.h"
#include "render/backend.h"

// Flag bits of TexRecord::flags besides the game's own (kTexDepthBias, kTexPointSampled and
// kTexNoDepthWrites of render/backend.h).
constexpr uint32_t kTexResident = 0x80000000u;  // placed in TMU 0 memory
constexpr uint32_t kTexHasNcc = 0x40000000u;    // carries an NCC table
constexpr uint32_t kTexForeignData = 0x4u;      // the texels are not the record's to free

// The size of an NCC table as files and the device keep it.
constexpr uint32_t kNccTableBytes = 112;
// The size of a record in a file.
constexpr std::size_t kTexRecordFileBytes = 32;

struct TexRecord {
  uint32_t flags = 0;
  uint32_t lastUsed = 0;  // frame counter of the last frame that bound it
  uint32_t address = 0;   // start in TMU 0 memory while resident
  uint32_t size = 0;      // bytes of all mip levels
  uint8_t smallLod = 0;
  uint8_t largeLod = 0;
  uint8_t aspect = 0;
  uint8_t format = 0;
  uint8_t* data = nullptr;  // texels of all levels, largest first
  GuNccTable* nccTable = nullptr;
  TexRecord* next = nullptr;  // link of the archive-texture list
};

// The device's description of a record's texels.
inline GrTexInfo TexInfoOf(const TexRecord& tex) {
  GrTexInfo info;
  info.smallLod = tex.smallLod;
  info.largeLod = tex.largeLod;
  info.aspectRatio = tex.aspect;
  info.format = tex.format;
  info.data = tex.data;
  return info;
}

// Whether the codes of a record describe a texture the device can hold: LODs 0 to 8 with the
// small one no larger than the large one, an aspect code 0 to 6 and a format the device
// decodes.
bool ValidTextureCodes(int smallLod, int largeLod, int aspect, int format);
// Whether a format is one of the NCC formats (YIQ and alpha + YIQ).
inline bool IsNccFormat(int format) { return format == GR_TEXFMT_YIQ_422 || format == GR_TEXFMT_AYIQ_8422; }

// Width and height in texels of the largest level: with a = 8 - largeLod, an aspect above 2
// (taller than wide) gives 2^(a - aspect + 3) x 2^a, else 2^a x 2^(a + aspect - 3).
void TextureDimensions(const TexRecord& tex, int* width, int* height);

// Reads a record's 32 file bytes (the pointers come out null).
TexRecord ReadTexRecordBytes(const uint8_t* bytes);
// Writes a record's 32 file bytes (lastUsed, address and the pointers as 0).
void WriteTexRecordBytes(const TexRecord& tex, uint8_t* bytes);

// An NCC table from its 112 file bytes (little-endian 16-bit I and Q entries and 32-bit
// packed words), and back.
void ReadNccTableBytes(const uint8_t* bytes, GuNccTable* table);
void WriteNccTableBytes(const GuNccTable& table, uint8_t* bytes);
