#include "platform/glide/texture_memory.h"

#include <cstring>
#include <optional>

#include "platform/glide/byte_hash.h"
#include "platform/glide/draw_queue.h"
#include "platform/glide/texture_formats.h"
#include "platform/os/debug.h"

namespace glide {

namespace {

constexpr int kPageShift = 12;
// Past this much of replaced decodings kept for the draw queue, the queue is flushed first.
constexpr std::size_t kRetiredLimit = std::size_t(64) << 20;
// How many freed decodings, and how many bytes of them, are kept for reuse: enough for the
// pictures of the HUD, some ninety tiles of 32 x 32 decoded a frame, and its text's glyphs.
constexpr std::size_t kSpareCount = 256;
constexpr std::size_t kSpareLimit = std::size_t(4) << 20;

std::size_t TexelBytes(const DecodedTexture& t) { return t.texels.size() * sizeof(uint32_t); }

// Sources up to this size remember their bytes with their decoding: the HUD's picture tiles and
// text glyphs, downloaded again each frame as they were the frame before.
constexpr uint32_t kRememberedSource = 4096;

bool SameSource(const DecodedTexture& t, int format, uint64_t table, uint64_t hash, const uint8_t* bytes,
                uint32_t size) {
  return t.sourceFormat == format && t.sourceTable == table && t.sourceHash == hash && t.source.size() == size &&
         std::memcmp(t.source.data(), bytes, size) == 0;
}

bool UsesPalette(int format) { return format == GR_TEXFMT_P_8 || format == GR_TEXFMT_AP_88; }
bool UsesNcc(int format) { return format == GR_TEXFMT_YIQ_422 || format == GR_TEXFMT_AYIQ_8422; }

const DecodedTexture& BlackTexel() {
  static const uint32_t kTexel = 0xFF000000u;
  static DecodedTexture t = [] {
    DecodedTexture d;
    d.count = 1;
    d.lod[0] = 0;
    d.level[0].texels = &kTexel;
    return d;
  }();
  return t;
}

}  // namespace

TextureUnit::TextureUnit() : freed_({kRetiredLimit, kSpareCount, kSpareLimit}) {}

std::size_t TextureUnit::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.address;
  h = h * 1000003u ^ uint64_t(k.evenOdd);
  h = h * 1000003u ^ uint64_t(k.smallLod);
  h = h * 1000003u ^ uint64_t(k.largeLod);
  h = h * 1000003u ^ uint64_t(k.aspect);
  h = h * 1000003u ^ uint64_t(k.format);
  h = h * 1000003u ^ uint64_t(k.ncc);
  return std::size_t(h ^ (h >> 29));
}

void TextureUnit::Reset(uint32_t bytes) {
  memory_.assign(bytes, 0);
  pageStamp_.assign((bytes >> kPageShift) + 1, 0);
  stamp_ = 1;
  std::memset(palette_, 0, sizeof palette_);
  paletteStamp_ = 0;
  std::memset(ncc_, 0, sizeof ncc_);
  nccStamp_[0] = nccStamp_[1] = 0;
  ForgetAll();
  freed_.DropSpares();
}

void TextureUnit::Retire(std::unique_ptr<DecodedTexture> texture) {
  if (!texture || DrawQueueIdle()) return;
  const std::size_t bytes = TexelBytes(*texture);
  if (freed_.Retire(std::move(texture), bytes, QueuedPrimitives())) FlushDrawQueue();  // frees them
}

void TextureUnit::ReleaseRetired() { freed_.Release(); }

void TextureUnit::ReleaseRetiredBefore(uint64_t drawn) { freed_.ReleaseBefore(drawn); }

std::unique_ptr<DecodedTexture> TextureUnit::TakeSpare(uint32_t texelCount, const Source* source, bool* decoded) {
  *decoded = false;
  // The one freed first (the later ones are likelier to be asked for again), or one decoded
  // from the same source.
  auto same = [source](const std::unique_ptr<DecodedTexture>& t) {
    return source && SameSource(*t, source->format, source->table, source->hash, source->bytes, source->size);
  };
  if (std::optional<std::unique_ptr<DecodedTexture>> t = freed_.TakeFirst(texelCount * sizeof(uint32_t), same, decoded))
    return std::move(*t);
  return std::make_unique<DecodedTexture>();
}

void TextureUnit::ForgetAll() {
  for (auto& [key, entry] : cache_) Retire(std::move(entry.texture));
  cache_.clear();
  cacheBytes_ = 0;
}

TextureUnit::Written TextureUnit::Download(uint32_t address, int evenOdd, const GrTexInfo& info, uint32_t* bytes) {
  TexLayout layout;
  *bytes = 0;
  if (!info.data || !ComputeLayout(info.smallLod, info.largeLod, info.aspectRatio, info.format, evenOdd,
                                   &layout)) {
    DebugPrintf("glide: texture download with an invalid description refused\n");
    return Written::kRefused;
  }
  if (layout.total == 0) return Written::kUnchanged;
  uint64_t end = uint64_t(address) + layout.total;
  if (end > memory_.size()) {
    DebugPrintf("glide: texture download at 0x%x of %u bytes runs past texture memory (%zu)\n", address,
                layout.total, memory_.size());
    return Written::kRefused;
  }
  if ((address / kBoundary) != ((end - 1) / kBoundary)) {
    DebugPrintf("glide: texture download at 0x%x of %u bytes crosses a 2 MB boundary\n", address,
                layout.total);
    return Written::kRefused;
  }
  *bytes = layout.total;
  // A texture downloaded again where it lies, as it was (the HUD's tiles of one colour), leaves
  // the decoded forms and the prepared jobs over it as they are.
  if (std::memcmp(memory_.data() + address, info.data, layout.total) == 0) return Written::kUnchanged;
  std::memcpy(memory_.data() + address, info.data, layout.total);
  ++stamp_;
  for (uint64_t p = address >> kPageShift; p <= (end - 1) >> kPageShift; ++p) pageStamp_[p] = stamp_;
  return Written::kChanged;
}

void TextureUnit::SetPalette(const uint32_t words[256]) {
  std::memcpy(palette_, words, sizeof palette_);
  paletteStamp_ = ++stamp_;
}

void TextureUnit::SetNccTable(int which, const GuNccTable& table) {
  if (which < 0 || which > 1) return;
  ncc_[which] = table;
  nccStamp_[which] = ++stamp_;
}

uint64_t TextureUnit::NewestWrite(uint32_t address, uint32_t bytes) const {
  uint64_t newest = 0;
  uint32_t size = Size();
  if (size == 0 || bytes == 0) return 0;
  if (bytes >= size) {
    for (uint64_t s : pageStamp_) newest = s > newest ? s : newest;
    return newest;
  }
  uint32_t start = address % size;
  uint64_t last = uint64_t(start) + bytes - 1;
  auto scan = [&](uint64_t from, uint64_t to) {
    for (uint64_t p = from >> kPageShift; p <= to >> kPageShift; ++p)
      newest = pageStamp_[p] > newest ? pageStamp_[p] : newest;
  };
  if (last < size) {
    scan(start, last);
  } else {
    scan(start, size - 1);
    scan(0, last - size);
  }
  return newest;
}

bool TextureUnit::SharesPages(const TmuState& s, uint32_t address, uint32_t bytes) const {
  const uint32_t size = Size();
  TexLayout layout;
  if (size == 0 || bytes == 0 ||
      !ComputeLayout(s.smallLod, s.largeLod, s.aspect, s.format, s.evenOdd, &layout) || layout.count == 0)
    return false;
  if (layout.total >= size) return true;
  // Pages as NewestWrite counts them: the source from its start to the end of memory, then on
  // from address 0.
  const uint64_t first = address >> kPageShift, last = (uint64_t(address) + bytes - 1) >> kPageShift;
  auto meets = [&](uint64_t from, uint64_t to) { return (from >> kPageShift) <= last && (to >> kPageShift) >= first; };
  const uint32_t start = s.address % size;
  const uint64_t end = uint64_t(start) + layout.total - 1;
  if (end < size) return meets(start, end);
  return meets(start, size - 1) || meets(0, end - size);
}

const DecodedTexture* TextureUnit::Resolve(const TmuState& s) {
  if (memory_.empty()) return &BlackTexel();
  Key key{s.address, s.evenOdd, s.smallLod, s.largeLod, s.aspect, s.format, UsesNcc(s.format) ? s.nccTable : 0};
  TexLayout layout;
  if (!ComputeLayout(key.smallLod, key.largeLod, key.aspect, key.format, key.evenOdd, &layout) ||
      layout.count == 0)
    return &BlackTexel();
  auto [it, inserted] = cache_.try_emplace(key);
  Entry& e = it->second;
  bool stale = inserted || NewestWrite(key.address, layout.total) > e.decodedAt ||
               (UsesPalette(key.format) && paletteStamp_ > e.decodedAt) ||
               (UsesNcc(key.format) && nccStamp_[key.ncc & 1] > e.decodedAt);
  if (stale) Decode(key, layout, &e);
  return e.texture.get();
}

void TextureUnit::Decode(const Key& key, const TexLayout& layout, Entry* e) {
  uint32_t size = Size();
  // The bytes under the source, wrapping at the end of memory: read where they lie unless they
  // wrap.
  const uint32_t start = key.address % size;
  const uint8_t* bytes = memory_.data() + start;
  if (uint64_t(start) + layout.total > size) {
    scratch_.resize(layout.total);
    for (uint32_t done = 0; done < layout.total;) {
      uint32_t at = uint32_t((uint64_t(start) + done) % size);
      uint32_t n = size - at;
      if (n > layout.total - done) n = layout.total - done;
      std::memcpy(scratch_.data() + done, memory_.data() + at, n);
      done += n;
    }
    bytes = scratch_.data();
  }
  uint32_t texelCount = layout.total / uint32_t(layout.bytes);
  uint64_t table = 0;  // the stamp of the table the texels are decoded through
  if (UsesPalette(key.format)) table = paletteStamp_;
  if (UsesNcc(key.format)) table = nccStamp_[key.ncc & 1];
  const bool remember = layout.total <= kRememberedSource;
  const Source source{key.format, table, remember ? HashBytes(bytes, layout.total, layout.total) : 0, bytes, layout.total};
  // Queued triangles may still read the texture decoded before: it is replaced, not rewritten.
  if (e->texture && !DrawQueueIdle()) {
    cacheBytes_ -= TexelBytes(*e->texture);
    Retire(std::move(e->texture));
  }
  bool decoded = false;
  if (!e->texture) {
    e->texture = TakeSpare(texelCount, remember ? &source : nullptr, &decoded);
    cacheBytes_ += TexelBytes(*e->texture);
  }
  DecodedTexture& t = *e->texture;
  if (!decoded) {
    cacheBytes_ -= TexelBytes(t);
    t.texels.resize(texelCount);
    cacheBytes_ += TexelBytes(t);
    DecodeTexels(key.format, bytes, int(texelCount), t.texels.data(), palette_, &ncc_[key.ncc & 1]);
    t.sourceFormat = remember ? key.format : -1;
    t.sourceTable = table;
    t.sourceHash = source.hash;
    if (remember)
      t.source.assign(bytes, bytes + layout.total);
    else
      t.source.clear();
  }
  t.count = layout.count;
  for (int i = 0; i < layout.count; ++i) {
    t.lod[i] = layout.lod[i];
    t.level[i].texels = t.texels.data() + layout.offset[i] / uint32_t(layout.bytes);
    t.level[i].width = layout.width[i];
    t.level[i].height = layout.height[i];
  }
  e->decodedAt = stamp_;
  ++decodes_;
}

void TextureUnit::Trim(std::size_t limitBytes) {
  if (cacheBytes_ <= limitBytes) return;
  ForgetAll();
}

}  // namespace glide
