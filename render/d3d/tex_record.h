#pragma once
// The Direct3D back-end's texture record. The game keeps pointers to it and ORs flag bits
// into its first word; the rest is the back-end's.

#include <cstddef>
#include <cstdint>

#include "render/backend.h"

namespace d3d {
class Texture;
}
namespace dd {
class Surface;
}

// Flag bits the loaders OR in besides the game's own.
constexpr uint32_t kTexTransFlag = 0x20000000u;  // loaded with the trans flag (format B)
constexpr uint32_t kTexIndex254Clear = 0x8u;     // palette index 254 transparent

struct TexRecord {
  uint32_t flags = 0;
  dd::Surface* surface = nullptr;   // null when no texture could be made
  d3d::Texture* texture = nullptr;  // what drawing binds; null with the surface
  int32_t width = 0, height = 0;
  float uScale = 0.f;  // texel units to texture coordinates
};

// The level's texture table: records handed out in order, never reused within a level.
constexpr int kTextureTableSize = 4096;
// The next free record (flags 0), or null when all are in use or there is no table.
TexRecord* NextTexRecord();
int TexRecordsInUse();

// A texture from the ".bfx" form of the name (its last three characters replaced), first
// from the resource archives, then as a loose file; trans (kTexTransFlag or 0) makes it a
// texture of format B. A record without texture when the file is missing or damaged; null
// when the table is full.
TexRecord* LoadTextureFlagged(const char* path, uint32_t trans);
// A loose file read whole (MemAlloc block, size to *size), or null.
uint8_t* ReadBfxFile(const char* name, std::size_t* size);
