#pragma once
// The memory of one texture unit with its palette and NCC tables, and the decoded forms of
// the textures drawn from it. A texture source is decoded to ARGB8888 levels when it is first
// drawn and decoded again only after the memory under it, or the table it uses, has changed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/glide/glide.h"
#include "platform/raster/raster_texture.h"
#include "platform/raster/retired_pool.h"
#include "platform/glide/render_state.h"
#include "platform/glide/texture_formats.h"

namespace glide {

struct DecodedTexture {
  int count = 0;    // levels present
  int lod[9] = {};  // their LOD codes, largest first
  raster::MipLevel level[9];
  std::vector<uint32_t> texels;
  // What a small source's texels were decoded from (its format, the stamp of the table it
  // used, its bytes), so that a spare decoding serves the same bytes downloaded again.
  int sourceFormat = -1;  // -1: nothing remembered
  uint64_t sourceTable = 0;
  uint64_t sourceHash = 0;
  std::vector<uint8_t> source;
  // The level to sample for a LOD code: the present level with the largest code not above it
  // (the first level when none is).
  const raster::MipLevel& ForLod(int code) const {
    int i = 0;
    while (i + 1 < count && lod[i + 1] <= code) ++i;
    return level[i];
  }
};

class TextureUnit {
 public:
  static constexpr uint32_t kBoundary = 0x200000;  // levels may not cross a multiple of 2 MB

  TextureUnit();
  void Reset(uint32_t bytes);
  uint32_t Size() const { return uint32_t(memory_.size()); }
  const uint8_t* Memory() const { return memory_.data(); }

  // Writes the levels of info at address. Refused (nothing written) when the texture would run
  // past the end of memory or cross a 2 MB boundary, or the description is not valid; unchanged
  // when memory held those bytes already, which then makes no decoded form stale.
  enum class Written { kRefused,
                       kUnchanged,
                       kChanged };
  Written Download(uint32_t address, int evenOdd, const GrTexInfo& info, uint32_t* bytes);
  void SetPalette(const uint32_t words[256]);
  void SetNccTable(int which, const GuNccTable& table);

  // Whether the bytes address ... address + bytes - 1 lie on a page of memory that the source's
  // bytes lie on (wrapping at the end of memory as its decoding reads them): a write there makes
  // its decoded form stale. False for a source that decodes to no texels of memory.
  bool SharesPages(const TmuState& source, uint32_t address, uint32_t bytes) const;

  // The decoded form of the unit's current source. Never null: an unusable source gives a
  // single black texel.
  const DecodedTexture* Resolve(const TmuState& source);

  // Forgets decoded textures when they take more than the limit (called between frames).
  void Trim(std::size_t limitBytes);
  // Frees the decoded textures that were replaced or forgotten while queued triangles could
  // still read them (called once the draw queue is idle).
  void ReleaseRetired();
  // The same for those let go of before the draw queue's position `drawn`, once every queued
  // primitive before it is drawn.
  void ReleaseRetiredBefore(uint64_t drawn);
  std::size_t RetiredBytes() const { return freed_.RetiredBytes(); }
  std::size_t DecodedBytes() const { return cacheBytes_; }
  uint64_t Decodes() const { return decodes_; }

 private:
  struct Key {
    uint32_t address;
    int32_t evenOdd, smallLod, largeLod, aspect, format, ncc;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::unique_ptr<DecodedTexture> texture;
    uint64_t decodedAt = 0;
  };
  // Keeps a decoded texture alive until the draw queue is idle, else frees it now.
  void Retire(std::unique_ptr<DecodedTexture> texture);
  void ForgetAll();
  uint64_t NewestWrite(uint32_t address, uint32_t bytes) const;
  void Decode(const Key& key, const TexLayout& layout, Entry* entry);
  // A spare decoding of this many texels, else a new one; one that was decoded from the same
  // source (SameSource) where there is one, with *decoded set.
  struct Source {
    int format;
    uint64_t table, hash;
    const uint8_t* bytes;
    uint32_t size;
  };
  std::unique_ptr<DecodedTexture> TakeSpare(uint32_t texelCount, const Source* source, bool* decoded);

  std::vector<uint8_t> memory_;
  std::vector<uint64_t> pageStamp_;  // the write stamp of each 4 KB page
  uint64_t stamp_ = 1;
  uint32_t palette_[256] = {};
  uint64_t paletteStamp_ = 0;
  GuNccTable ncc_[2] = {};
  uint64_t nccStamp_[2] = {0, 0};
  std::unordered_map<Key, Entry, KeyHash> cache_;
  std::size_t cacheBytes_ = 0;
  // Decodings replaced while the draw queue may read them, and freed ones kept for the next
  // ones of their size: a texture downloaded again and again in one place (the HUD's picture
  // tiles) is decoded into storage of the same size each time, and a small source whose bytes
  // and table are those a spare was decoded from takes that one as it is (the same tiles, frame
  // after frame).
  raster::RetiredPool<std::unique_ptr<DecodedTexture>> freed_;
  uint64_t decodes_ = 0;
  std::vector<uint8_t> scratch_;
};

}  // namespace glide
