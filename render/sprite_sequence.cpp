/*
 * Loads the frames of animated sprites seen from several directions and shares them between
 * sequences through a reference-counted list. A sequence first looks for an entry with its name
 * and counts; failing that it tries separate texture files, then one packed file, then bitmaps,
 * where a frame that cannot be loaded ends the program. Directions past the stored ones borrow
 * their mirror partner's frames, and PickFrame sets the matching flag on the sprite. The list
 * entry owns the frame arrays and pixel blocks, which are freed when its last user is released.
 * The description must be applied before loading, which reads it.
 */
#include "render/sprite_sequence.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/core/detail_settings.h"
#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/backend_effects.h"
#include "render/sprite3d.h"

namespace {

// The texture flags of frames made from pixels: alpha texture, the pixels stay ours.
constexpr int kFrameTextureFlags = 0x14;
// The largest frame side a .sqc may give.
constexpr int32_t kMaxFrameSide = 256;
// Four little-endian 32-bit values: width, height, frame count and bytes per frame. The pixels
// follow directly.
constexpr std::size_t kSqcHeaderSize = 16;

// One loaded set of frames. pixels is the single block of a packed file, frameBlocks the separate
// blocks of bitmaps; both are null when the frames are textures. The name is the entry's own copy,
// because the sequence that loaded the set may go first.
struct CacheEntry {
  CacheEntry* next;
  char* name;
  int16_t frameCount;
  int16_t directionCount;
  int32_t width;
  int32_t height;
  int32_t refCount;
  uint8_t* pixels;
  uint8_t** frameBlocks;
  int32_t frameBlockCount;
  void** frames;
};

CacheEntry* gCache = nullptr;

char* CopyName(const char* name) {
  const std::size_t n = std::strlen(name) + 1;
  char* copy = static_cast<char*>(MemAllocOrExit(n, "a sequence name"));
  std::memcpy(copy, name, n);
  return copy;
}

// Eight directions store five, 0 to 4, and the other three are mirrored. One direction stores one.
int StoredDirections(int count) { return count >= 2 ? count / 2 + 1 : 1; }

// File names count directions from 1 but frames from 0: direction 0, frame 3 of "fire" as a bmp is
// sprites\fire01_0003.bmp.
void FramePath(char* out, std::size_t size, const char* name, int direction, int frame, const char* ext) {
  std::snprintf(out, size, "sprites\\%s%02d_%04d.%s", name, direction + 1, frame, ext);
}

// The texture flags of frames made from pixels for the sequence's flags.
int FrameTextureFlags(uint8_t flags) {
  // Brightness wins when both alpha flags are set. A translucent sequence with alpha from
  // brightness gets 0x14 | 0x1 + 8 = 0x1d.
  int texFlags = kFrameTextureFlags;
  if (flags & kSeqTranslucent) texFlags |= 0x1;
  if (flags & kSeqAlphaFromBrightness)
    texFlags += 8;
  else if (flags & kSeqAlphaFromDarkness)
    texFlags += 0x20;
  return texFlags;
}

bool LooseFileReadable(const char* path) {
  FILE* f = fs::Open(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Put together byte by byte, so neither the pointer's alignment nor the machine's byte order
// matters.
uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The header of a packed file, checked against what the sequence needs and the bytes there.
struct SqcHeader {
  int32_t width, height, count, bytesPerFrame;
};

bool CheckSqcHeader(const SqcHeader& h, int needed, long long available, const char* path) {
  const bool sides = h.width > 0 && h.height > 0 && h.width <= kMaxFrameSide && h.height <= kMaxFrameSide;
  // Rows are padded to a multiple of four bytes, so a 30 x 20 frame needs at least 32 * 20 = 640.
  // The sides are checked first, which keeps this product small.
  const bool frame = sides && h.bytesPerFrame >= ((h.width + 3) & ~3) * h.height;
  const bool count = h.count >= needed && h.count >= 0;
  // Multiplied in 64 bits, because a count and frame size from a damaged file could overflow 32
  // and seem to fit.
  const bool bytes = frame && count && (long long)h.count * h.bytesPerFrame <= available;
  if (sides && frame && count && bytes) return true;
  DebugPrintf("Error: bad sprite sequence file %s (%d x %d, %d frames of %d bytes for %d, %lld bytes)\n", path,
              h.width, h.height, h.count, h.bytesPerFrame, needed, available);
  return false;
}

}  // namespace

Sequence::Sequence(const SequenceDesc& desc) {
  ApplySequenceDesc(this, desc);
  // Must come before the load, which turns these flags into texture flags.
  if (GetDetailOption(15) == 0) m_flags &= uint8_t(~(kSeqTranslucent | kSeqDetail));
  LoadSequenceFrames(m_name);
}

Sequence::~Sequence() {
  ReleaseSequenceFrames(this);
  MemFree(m_name);
  m_name = nullptr;
}

void Sequence::LoadSequenceFrames(const char* name) {
  SetSequenceSteps(this);

  for (CacheEntry* e = gCache; e; e = e->next) {
    // The counts must match as well as the name, because they fix the length and layout of the
    // frame array.
    if (std::strcmp(e->name, name) == 0 && e->frameCount == m_frameCount && e->directionCount == m_directionCount) {
      m_width = e->width;
      m_height = e->height;
      m_frames = e->frames;
      m_pixels = e->pixels;
      m_frameBlocks = e->frameBlocks;
      ++e->refCount;
      // m_size is the world width and the height follows the frame's shape: size 100 with 64 x 32
      // frames gives 50.
      m_scaledHeight = m_width ? m_size / float(m_width) * float(m_height) : 0.0f;
      return;
    }
  }

  const int total = m_directionCount * m_frameCount;
  // Has a slot for every direction, mirrored ones included; frame k of direction d is at d *
  // m_frameCount + k. The slots start null because a texture that fails to load leaves its slot
  // untouched.
  m_frames = static_cast<void**>(MemAllocOrExit(sizeof(void*) * std::size_t(total), "a sequence's frames"));
  for (int i = 0; i < total; ++i) m_frames[i] = nullptr;
  const int stored = StoredDirections(m_directionCount);
  if (!LoadFromTextureFiles(name, stored) && !LoadFromPacked(name, stored)) LoadFromBitmaps(name, stored);
  CopyMirroredDirections();
  m_scaledHeight = m_width ? m_size / float(m_width) * float(m_height) : 0.0f;
  // Comes last because the entry copies the size and the pointers as they stand now.
  AddSequenceFrames(this);
}

bool Sequence::LoadFromTextureFiles(const char* name, int stored) {
  char path[512];
  // The first pass only checks that each stored frame exists, so an incomplete set is turned down
  // before a texture has been made and the next format can be tried.
  for (int d = 0; d < stored; ++d) {
    for (int k = 0; k < m_frameCount; ++k) {
      FramePath(path, sizeof path, name, d, k, "bfx");
      if (FindArchiveEntry(path)) continue;
      FramePath(path, sizeof path, name, d, k, "3df");
      if (!LooseFileReadable(path)) return false;
    }
  }
  bool sized = false;
  for (int d = 0; d < stored; ++d) {
    for (int k = 0; k < m_frameCount; ++k) {
      FramePath(path, sizeof path, name, d, k, "3df");
      TexRecord* texture = LoadTextureTrans(path, -1);
      if (!texture) continue;
      OrTextureFlags(texture, kTexNoDepthWrites);
      // The first texture that loads gives the size for the whole sequence.
      if (!sized) {
        int16_t size[2] = {0, 0};
        GetTextureSize(texture, size);
        m_width = size[0];
        m_height = size[1];
        sized = true;
      }
      m_frames[d * m_frameCount + k] = texture;
    }
  }
  return true;
}

// The archive is asked first, and a loose file is opened only when the archive gives nothing. A
// bad archive entry fails the packed format outright, and the bitmaps are tried next.
bool Sequence::LoadFromPacked(const char* name, int stored) {
  char path[512];
  std::snprintf(path, sizeof path, "sprites\\%s.sqc", name);
  const int needed = stored * m_frameCount;
  SqcHeader header{};
  uint8_t* block = nullptr;

  int size = 0;
  if (uint8_t* data = static_cast<uint8_t*>(ReadArchiveEntry(path, &size, nullptr))) {
    bool ok = size >= int(kSqcHeaderSize);
    if (ok) {
      header = {int32_t(ReadLe32(data)), int32_t(ReadLe32(data + 4)), int32_t(ReadLe32(data + 8)),
                int32_t(ReadLe32(data + 12))};
      ok = CheckSqcHeader(header, needed, (long long)size - (long long)kSqcHeaderSize, path);
    } else {
      DebugPrintf("Error: bad sprite sequence file %s (%d bytes)\n", path, size);
    }
    if (ok) {
      const std::size_t bytes = std::size_t(header.count) * std::size_t(header.bytesPerFrame);
      block = static_cast<uint8_t*>(MemAllocOrExit(bytes ? bytes : 1, "a sequence's frames"));
      std::memcpy(block, data + kSqcHeaderSize, bytes);
      // Only the archive's copy goes through this step; pixels from a loose file are used as read.
      TurnArchiveFrames(block, header.count, header.bytesPerFrame, header.width, header.height);
    }
    MemFree(data);
    if (!ok) return false;
  } else if (FILE* file = fs::Open(path, "rb")) {
    uint8_t raw[kSqcHeaderSize];
    bool ok = std::fread(raw, 1, sizeof raw, file) == sizeof raw;
    long long available = 0;
    if (ok) {
      header = {int32_t(ReadLe32(raw)), int32_t(ReadLe32(raw + 4)), int32_t(ReadLe32(raw + 8)), int32_t(ReadLe32(raw + 12))};
      // What lies between the end of the header and the end of the file is what the frames may
      // use. The position is put back afterwards so that the read starts at the first frame.
      const long here = std::ftell(file);
      std::fseek(file, 0, SEEK_END);
      available = std::ftell(file) - here;
      std::fseek(file, here, SEEK_SET);
      ok = CheckSqcHeader(header, needed, available, path);
    } else {
      DebugPrintf("Error: bad sprite sequence file %s (no header)\n", path);
    }
    if (ok) {
      const std::size_t bytes = std::size_t(header.count) * std::size_t(header.bytesPerFrame);
      block = static_cast<uint8_t*>(MemAllocOrExit(bytes ? bytes : 1, "a sequence's frames"));
      ok = std::fread(block, 1, bytes, file) == bytes;
      if (!ok) {
        DebugPrintf("Error: sprite sequence file %s is cut short\n", path);
        MemFree(block);
        block = nullptr;
      }
    }
    std::fclose(file);
    if (!ok) return false;
  } else {
    return false;
  }

  m_width = header.width;
  m_height = header.height;
  const int texFlags = FrameTextureFlags(m_flags);
  for (int d = 0; d < stored; ++d) {
    for (int k = 0; k < m_frameCount; ++k) {
      // Frames lie direction after direction: with 4 frames each, frame 1 of direction 2 is the
      // block's frame 9.
      uint8_t* pixels = block + std::size_t(d * m_frameCount + k) * std::size_t(header.bytesPerFrame);
      if (gTextureImages) {
        ImageRecord out{};
        m_frames[d * m_frameCount + k] =
            MakeTextureFromPixels(&out, pixels, header.width, header.height, texFlags) ? ImageTexture(out) : nullptr;
      } else {
        // Points into the block, which therefore has to live as long as the frames do and is kept
        // in m_pixels.
        m_frames[d * m_frameCount + k] = pixels;
      }
    }
  }
  if (gTextureImages) {
    MemFree(block);  // the textures hold their own texels
  } else {
    m_pixels = block;
  }
  return true;
}

void Sequence::LoadFromBitmaps(const char* name, int stored) {
  char path[512];
  const int texFlags = FrameTextureFlags(m_flags);
  const int count = stored * m_frameCount;
  if (!gTextureImages) {
    // Lists each pixel block once. m_frames cannot serve for freeing, because mirrored directions
    // repeat its pointers.
    m_frameBlocks = static_cast<uint8_t**>(MemAllocOrExit(sizeof(uint8_t*) * std::size_t(count), "a sequence's frames"));
    for (int i = 0; i < count; ++i) m_frameBlocks[i] = nullptr;
  }
  for (int d = 0; d < stored; ++d) {
    for (int k = 0; k < m_frameCount; ++k) {
      FramePath(path, sizeof path, name, d, k, "bmp");
      ImageRecord image{};
      if (!LoadBitmapImage(&image, path)) {
        DebugPrintf("Error loading bitmap %s in function Sequence::Sequence\n", path);
        // The program ends here; what the sequence holds goes back first.
        if (m_frameBlocks) {
          for (int i = 0; i < count; ++i) MemFree(m_frameBlocks[i]);
          MemFree(m_frameBlocks);
          m_frameBlocks = nullptr;
        }
        MemFree(m_frames);
        m_frames = nullptr;
        MemFree(m_name);
        m_name = nullptr;
        FatalExit(kMissingFrameExitCode, "Error loading bitmap %s in function Sequence::Sequence", path);
      }
      m_width = image.width;
      m_height = image.height;
      if (gTextureImages) {
        ImageRecord out{};
        m_frames[d * m_frameCount + k] =
            MakeTextureFromPixels(&out, image.pixels, image.width, image.height, texFlags) ? ImageTexture(out) : nullptr;
        MemFree(image.pixels);
      } else {
        m_frameBlocks[d * m_frameCount + k] = image.pixels;
        m_frames[d * m_frameCount + k] = image.pixels;
      }
    }
  }
}

void Sequence::CopyMirroredDirections() {
  for (int d = StoredDirections(m_directionCount); d < m_directionCount; ++d) {
    // With eight directions, 5, 6 and 7 take the frames of 3, 2 and 1. Only pointers are copied,
    // so both directions show the same frame.
    const int partner = m_directionCount - d;
    for (int k = 0; k < m_frameCount; ++k) m_frames[d * m_frameCount + k] = m_frames[partner * m_frameCount + k];
  }
}

// Returns 0 and leaves the sprite untouched when there are no frames or the time gives a negative
// index; otherwise sets the frame and its flags and returns 1.
int Sequence::PickFrame(Sprite3D* sprite, int heading, uint32_t elapsed, float rate) {
  if (!sprite || !m_frames) return 0;
  const int f = SequenceFrameIndex(*this, elapsed, rate);
  if (f < 0) return 0;
  const int d = DirectionOf(heading);
  sprite->SetTexture(static_cast<TexRecord*>(m_frames[d * m_frameCount + f]));
  // Each flag is set or cleared, so one sprite can serve different sequences in turn. SetFlags
  // without a value also sets the polygon's constant to 0, so another constant must be given after
  // this call.
  if (m_flags & kSeqTranslucent)
    sprite->SetFlags(kPolyConstant);
  else
    sprite->ClearFlags(kPolyConstant);
  if (m_flags & (kSeqAlphaFromBrightness | kSeqAlphaFromDarkness))
    sprite->SetFlags(kPolyTranslucent);
  else
    sprite->ClearFlags(kPolyTranslucent);
  // A sequence with one direction leaves the mirror flag as the caller set it.
  if (m_directionCount > 1) {
    if (IsMirrored(d))
      sprite->poly.flags |= kPolyMirrored;
    else
      sprite->poly.flags &= ~kPolyMirrored;
  }
  return 1;
}

void AddSequenceFrames(Sequence* sequence) {
  CacheEntry* e = static_cast<CacheEntry*>(MemAllocOrExit(sizeof(CacheEntry), "a sequence cache entry"));
  e->next = gCache;
  e->name = CopyName(sequence->m_name);
  e->frameCount = sequence->m_frameCount;
  e->directionCount = sequence->m_directionCount;
  e->width = sequence->m_width;
  e->height = sequence->m_height;
  // Counts the sequence that loaded the frames.
  e->refCount = 1;
  e->pixels = sequence->m_pixels;
  e->frameBlocks = sequence->m_frameBlocks;
  // Covers the stored directions only, matching the length of the array made for the bitmaps.
  e->frameBlockCount = sequence->m_frameBlocks ? StoredDirections(sequence->m_directionCount) * sequence->m_frameCount : 0;
  e->frames = sequence->m_frames;
  gCache = e;
}

// Finds the entry by its frame array, not by name. Walking the links themselves lets the head and
// later entries be unhooked in the same way.
void ReleaseSequenceFrames(Sequence* sequence) {
  for (CacheEntry** link = &gCache; *link; link = &(*link)->next) {
    CacheEntry* e = *link;
    if (e->frames != sequence->m_frames) continue;
    if (--e->refCount <= 0) {
      *link = e->next;
      MemFree(e->name);
      MemFree(e->frames);
      MemFree(e->pixels);
      for (int i = 0; i < e->frameBlockCount; ++i) MemFree(e->frameBlocks[i]);
      MemFree(e->frameBlocks);
      MemFree(e);
    }
    break;
  }
  // Cleared whether or not the entry was freed, so a second release matches no entry and cannot
  // lower the count twice.
  sequence->m_frames = nullptr;
  sequence->m_pixels = nullptr;
  sequence->m_frameBlocks = nullptr;
}

// Counts loaded sets, not sequences: two sequences sharing frames count as one.
int SequenceCacheSize() {
  int n = 0;
  for (CacheEntry* e = gCache; e; e = e->next) ++n;
  return n;
}
