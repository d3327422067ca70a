// The software builds' sprite sequences: frames are 8-bit pixel blocks the scan converter draws
// directly, from the packed file "sprites\<name>.sqc" (the archives first, then the disk) or
// else from the frame bitmaps, which then write the packed file for later runs; sequences of a
// name share one frame set; glowing sequences get one glow mask per frame.

#include "render/sprite_sequence.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/render_poly.h"
#include "render/soft/atomic_file.h"
#include "render/soft/glow_masks.h"
#include "render/sprite3d.h"

namespace {

constexpr int32_t kMaxFrameSide = 256;
constexpr std::size_t kSqcHeaderSize = 16;
constexpr int kMissingFolderExitCode = int(0xDEADBEEFu);

// One set of frames, shared by the sequences of a name and counted in references. It owns its name
// copy, the pixel storage and both tables, which go with the last reference; the masks that the
// glow table points at are not freed with it.
struct FrameSet {
  FrameSet* next;
  char* name;
  int32_t frameCount, directionCount, width, height, references;
  TextureHandle** glowTable;
  void** frames;
  uint8_t* pixels;   // the packed frames, or null
  uint8_t** blocks;  // the bitmap frames' own blocks, or null
  int32_t blockCount;
};

FrameSet* gFrameSets = nullptr;

char* CopyName(const char* name) {
  const std::size_t n = std::strlen(name) + 1;
  char* copy = static_cast<char*>(MemAllocOrExit(n, "a sequence name"));
  std::memcpy(copy, name, n);
  return copy;
}

// Directions from 0 to half way round have frames of their own; the rest reuse them mirrored. With
// 8 directions 5 are stored, 0 to 4, and directions 5, 6 and 7 show 3, 2 and 1.
int StoredDirections(int count) { return count / 2 + 1; }

FrameSet* FindSequenceFrames(const char* name) {
  for (FrameSet* f = gFrameSets; f; f = f->next)
    if (std::strcmp(f->name, name) == 0) return f;
  return nullptr;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct SqcHeader {
  int32_t width, height, count, bytesPerFrame;
};

SqcHeader ParseHeader(const uint8_t* p) {
  return {int32_t(Le32(p)), int32_t(Le32(p + 4)), int32_t(Le32(p + 8)), int32_t(Le32(p + 12))};
}

// A packed file agrees with the sequence when it holds exactly its stored frames, each of the
// size its header gives, and all of them.
bool Agrees(const SqcHeader& h, int needed, long long available, const char* path) {
  // The sides are checked first: with both at most 256 the frame size below stays within 65536 and
  // cannot overflow.
  const bool sides = h.width > 0 && h.height > 0 && h.width <= kMaxFrameSide && h.height <= kMaxFrameSide;
  // Rows are padded to a multiple of 4 bytes: a frame 30 wide and 20 high takes 32 * 20 = 640
  // bytes.
  const bool frame = sides && h.bytesPerFrame == ((h.width + 3) & ~3) * h.height;
  const bool bytes = frame && h.count == needed && (long long)h.count * h.bytesPerFrame <= available;
  if (bytes) return true;
  DebugPrintf(
      "Sprite sequence file %s (%d x %d, %d frames of %d bytes, %lld bytes) does not fit %d frames; "
      "made again from the bitmaps\n",
      path, h.width, h.height, h.count, h.bytesPerFrame, available, needed);
  return false;
}

// The packed frames of the archives or of the loose file, or null.
uint8_t* ReadPacked(const char* path, int needed, SqcHeader* header) {
  int size = 0;
  // An entry that is absent or does not agree leaves block null, and the loose file of the same
  // path is tried next.
  if (auto* data = static_cast<uint8_t*>(ReadArchiveEntry(path, &size, nullptr))) {
    uint8_t* block = nullptr;
    if (size >= int(kSqcHeaderSize)) {
      *header = ParseHeader(data);
      if (Agrees(*header, needed, (long long)size - (long long)kSqcHeaderSize, path)) {
        const std::size_t bytes = std::size_t(header->count) * std::size_t(header->bytesPerFrame);
        block = static_cast<uint8_t*>(MemAllocOrExit(bytes, "a sequence's frames"));
        std::memcpy(block, data + kSqcHeaderSize, bytes);
        // Only frames from an archive are turned; the loose file, which LoadSequenceFrames writes
        // from the very blocks it draws, is used as read.
        TurnArchiveFrames(block, header->count, header->bytesPerFrame, header->width, header->height);
      }
    }
    MemFree(data);
    if (block) return block;
  }
  FILE* f = fs::Open(path, "rb");
  if (!f) return nullptr;
  uint8_t raw[kSqcHeaderSize];
  uint8_t* block = nullptr;
  if (std::fread(raw, 1, sizeof raw, f) == sizeof raw) {
    *header = ParseHeader(raw);
    std::fseek(f, 0, SEEK_END);
    const long long available = (long long)std::ftell(f) - (long long)kSqcHeaderSize;
    std::fseek(f, long(kSqcHeaderSize), SEEK_SET);
    if (Agrees(*header, needed, available, path)) {
      const std::size_t bytes = std::size_t(header->count) * std::size_t(header->bytesPerFrame);
      block = static_cast<uint8_t*>(MemAllocOrExit(bytes, "a sequence's frames"));
      // A short read gives up the block and returns null, so the caller builds the sequence from
      // the bitmaps.
      if (std::fread(block, 1, bytes, f) != bytes) {
        MemFree(block);
        block = nullptr;
      }
    }
  }
  std::fclose(f);
  return block;
}

// An existing folder counts as success. ENOENT ends the program; other errors are passed over,
// since the sequence can be drawn from its bitmaps without a packed file.
void EnsureSpritesFolder(const char* sqcPath) {
  int err = 0;
  if (fs::MakeDir("sprites", &err) || err == EEXIST) return;
  if (err == ENOENT) {
    DebugPrintf("Error creating sequence %s from frames in function Sequence::Sequence couldn't create directory\n",
                sqcPath);
    FatalExit(kMissingFolderExitCode, "Could not create the folder sprites for %s", sqcPath);
  }
}

}  // namespace

Sequence::Sequence(const SequenceDesc& desc) {
  ApplySequenceDesc(this, desc);
  // With option 14 at 0 the glow flags are cleared before loading, so this sequence makes no mask
  // table and PickFrame leaves the second texture null.
  if (GetDetailOption(14) == 0) m_flags &= uint8_t(~(kSeqGlowMasks | kSeqGlowGrows));
  LoadSequenceFrames(m_name);
}

Sequence::~Sequence() {
  ReleaseSequenceFrames(this);
  MemFree(m_name);
  m_name = nullptr;
}

namespace {

// The glow masks of a frame set of the sequence's size: growing with the frame (flag 8) or all
// of the full size.
TextureHandle** MakeGlowTable(const Sequence& s) {
  if (s.m_flags & kSeqGlowGrows) {
    char path[512];
    std::snprintf(path, sizeof path, "sprites\\%s.zmw", s.m_name);
    // The widths are read (a short file is reported) and not used: the masks grow with the
    // frame number alone.
    if (int32_t* widths = ReadZmwWidthFile(path, s.m_frameCount)) MemFree(widths);
  }
  auto** table = static_cast<TextureHandle**>(MemAllocOrExit(sizeof(TextureHandle*) * std::size_t(s.m_frameCount),
                                                             "a sequence's glow masks"));
  for (int k = 1; k <= s.m_frameCount; ++k) {
    if (s.m_flags & kSeqGlowGrows) {
      // The scale rises from just above 0.3 to 1: with 10 frames the first gets 0.37 and the last
      // 1.0, so a frame 64 wide starts with a mask 23 wide.
      const float x = 0.7f / float(s.m_frameCount) * float(k) + 0.3f;
      table[k - 1] = GetGlowMask(s.m_width, s.m_height, int32_t(float(s.m_width) * x), s.m_size * x);
    } else {
      table[k - 1] = GetGlowMask(s.m_width, s.m_height, s.m_width, s.m_size);
    }
  }
  return table;
}

}  // namespace

// Takes the frames from a set already listed under this name, or else loads them and lists a new
// set. Either way the sequence holds plain pointers into the set, valid until it calls
// ReleaseSequenceFrames.
void Sequence::LoadSequenceFrames(const char* name) {
  SetSequenceSteps(this);

  if (FrameSet* f = FindSequenceFrames(name)) {
    m_width = f->width;
    m_height = f->height;
    m_frameCount = int16_t(f->frameCount);
    m_directionCount = int16_t(f->directionCount);
    m_frames = f->frames;
    m_pixels = f->pixels;
    m_frameBlocks = f->blocks;
    // A frame set made for a sequence that did not glow gets its masks now.
    if ((m_flags & kSeqGlowMasks) && !f->glowTable) f->glowTable = MakeGlowTable(*this);
    // A sequence without glow gets the pointer too; its flags keep PickFrame from using it.
    m_glowTable = f->glowTable;
    ++f->references;
    // Keeps the frame's proportions: m_size 100 with a frame of 64 x 32 gives a height of 50. A
    // zero width gives 0 instead of a division by zero.
    m_scaledHeight = m_width ? m_size / float(m_width) * float(m_height) : 0.0f;
    return;
  }

  const int d = m_directionCount;
  const int stored = StoredDirections(d);
  const int count = stored * m_frameCount;
  // There is room for the mirrored directions as well: 8 directions of 10 frames take 80 pointers,
  // 50 of them to stored frames.
  m_frames = static_cast<void**>(MemAllocOrExit(sizeof(void*) * std::size_t(d * m_frameCount), "a sequence's frames"));
  char sqc[512];
  std::snprintf(sqc, sizeof sqc, "sprites\\%s.sqc", name);
  SqcHeader header{};
  if (uint8_t* block = ReadPacked(sqc, count, &header)) {
    m_width = header.width;
    m_height = header.height;
    m_pixels = block;
    for (int i = 0; i < stored; ++i)
      for (int j = 0; j < m_frameCount; ++j)
        m_frames[i * m_frameCount + j] = block + std::size_t(i * m_frameCount + j) * std::size_t(header.bytesPerFrame);
  } else {
    EnsureSpritesFolder(sqc);
    m_frameBlocks = static_cast<uint8_t**>(MemAllocOrExit(sizeof(uint8_t*) * std::size_t(count), "a sequence's frames"));
    for (int i = 0; i < count; ++i) m_frameBlocks[i] = nullptr;
    bool uniform = true;
    int rowBytes = 0;
    for (int i = 0; i < stored; ++i) {
      for (int j = 0; j < m_frameCount; ++j) {
        char path[512];
        std::snprintf(path, sizeof path, "sprites\\%s%02d_%04d.bmp", name, i + 1, j);
        ImageRecord image{};
        if (!LoadBitmapImage(&image, path)) {
          DebugPrintf("Error loading bitmap %s in function Sequence::Sequence\n", path);
          FatalExit(kMissingFrameExitCode, "Error loading bitmap %s in function Sequence::Sequence", path);
        }
        // The first frame has nothing to be compared with; after it each size is checked against
        // the frame before, so one different frame clears uniform.
        if ((i || j) && (image.width != m_width || image.height != m_height)) uniform = false;
        m_width = image.width;
        m_height = image.height;
        rowBytes = image.rowBytes;
        // The frame set frees the pixels through this list; m_frames holds the same pointers for
        // drawing.
        m_frameBlocks[i * m_frameCount + j] = image.pixels;
        m_frames[i * m_frameCount + j] = image.pixels;
      }
    }
    const int32_t bytesPerFrame = rowBytes * m_height;
    if (!uniform) {
      DebugPrintf("Sprite sequence %s has frames of unequal sizes; %s is not written\n", name, sqc);
    } else {
      // The values go out low byte first, in the order ParseHeader reads them back.
      const uint8_t head[kSqcHeaderSize] = {
          uint8_t(m_width), uint8_t(m_width >> 8), uint8_t(m_width >> 16), uint8_t(m_width >> 24),
          uint8_t(m_height), uint8_t(m_height >> 8), uint8_t(m_height >> 16), uint8_t(m_height >> 24),
          uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24),
          uint8_t(bytesPerFrame), uint8_t(bytesPerFrame >> 8), uint8_t(bytesPerFrame >> 16),
          uint8_t(bytesPerFrame >> 24)};
      std::vector<FileBytes> parts{{head, sizeof head}};
      for (int i = 0; i < count; ++i) parts.push_back({m_frameBlocks[i], std::size_t(bytesPerFrame)});
      if (!WriteGameFileWhole(sqc, parts)) DebugPrintf("Could not write the sprite sequence file %s\n", sqc);
    }
  }
  // The remaining directions point backwards at the stored ones: of 8, direction 5 takes 3, 6
  // takes 2 and 7 takes 1. No pixels are copied; PickFrame sets the mirror flag for them.
  for (int i = stored; i < d; ++i)
    for (int j = 0; j < m_frameCount; ++j) m_frames[i * m_frameCount + j] = m_frames[(d - i) * m_frameCount + j];
  m_scaledHeight = m_width ? m_size / float(m_width) * float(m_height) : 0.0f;
  // The masks depend on the frame size, which is known only after loading.
  if (m_flags & kSeqGlowMasks) m_glowTable = MakeGlowTable(*this);
  AddSequenceFrames(this);
}

// Points the sprite at the frame for this heading and time and returns 1. Without a sprite, frames
// or a valid frame index it returns 0 and changes nothing on the sprite.
int Sequence::PickFrame(Sprite3D* sprite, int heading, uint32_t elapsed, float rate) {
  if (!sprite || !m_frames) return 0;
  const int f = SequenceFrameIndex(*this, elapsed, rate);
  if (f < 0) return 0;
  const int d = DirectionOf(heading);
  sprite->SetTexture(static_cast<TexRecord*>(m_frames[d * m_frameCount + f]));
  if ((m_flags & kSeqGlowMasks) && m_glowTable && m_glowTable[f]) {
    sprite->poly.flags |= kSoftDepthOffset;
    sprite->poly.secondTexture = m_glowTable[f];
  } else {
    // The flag is cleared as well as set, since the same sprite may have shown a glowing frame
    // before.
    sprite->poly.flags &= ~kSoftDepthOffset;
    sprite->poly.secondTexture = nullptr;
  }
  // True for the directions filled with mirrored pointers at loading: of 8, direction 5 gives 3 <
  // 5, while 4 gives 4 < 4 and stays as it is.
  if (m_directionCount - d < d)
    sprite->poly.flags |= kPolyMirrored;
  else
    sprite->poly.flags &= ~kPolyMirrored;
  return 1;
}

// Hands the sequence's storage to a new set, with the sequence itself as the first reference.
void AddSequenceFrames(Sequence* sequence) {
  auto* f = static_cast<FrameSet*>(MemAllocOrExit(sizeof(FrameSet), "a sequence cache entry"));
  f->next = gFrameSets;
  f->name = CopyName(sequence->m_name);
  f->frameCount = sequence->m_frameCount;
  f->directionCount = sequence->m_directionCount;
  f->width = sequence->m_width;
  f->height = sequence->m_height;
  f->references = 1;
  f->glowTable = sequence->m_glowTable;
  f->frames = sequence->m_frames;
  f->pixels = sequence->m_pixels;
  f->blocks = sequence->m_frameBlocks;
  // Counts the stored blocks only, so that release does not free a block again through its
  // mirrored pointers.
  f->blockCount = sequence->m_frameBlocks ? StoredDirections(sequence->m_directionCount) * sequence->m_frameCount : 0;
  gFrameSets = f;
}

void ReleaseSequenceFrames(Sequence* sequence) {
  for (FrameSet** link = &gFrameSets; *link; link = &(*link)->next) {
    FrameSet* f = *link;
    if (f->frames != sequence->m_frames) continue;
    if (--f->references <= 0) {
      *link = f->next;
      MemFree(f->name);
      MemFree(f->pixels);
      for (int i = 0; i < f->blockCount; ++i) MemFree(f->blocks[i]);
      MemFree(f->blocks);
      MemFree(f->glowTable);
      MemFree(f->frames);
      MemFree(f);
    }
    // The loop must end here: after the last entry is unlinked *link is null, and the step to the
    // next entry would read through it.
    break;
  }
  sequence->m_frames = nullptr;
  sequence->m_pixels = nullptr;
  sequence->m_frameBlocks = nullptr;
  sequence->m_glowTable = nullptr;
}

// Counts sets, not sequences: three sequences of one name count as one.
int SequenceCacheSize() {
  int n = 0;
  for (FrameSet* f = gFrameSets; f; f = f->next) ++n;
  return n;
}
