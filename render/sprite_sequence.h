#pragma once
// Sprite sequences: animated sprites with 1, 2, 4 or 8 viewing directions, shown on a
// camera-facing Sprite3D. Frames come from per-frame texture files, else from one packed
// "sprites\<name>.sqc" file, else from per-frame bitmaps; sequences of the same name, frame
// count and direction count share their frames through a reference-counted cache.
// Directions beyond half a turn are not stored: they reuse the frames of the mirrored
// direction and are drawn mirrored.
//
// .sqc file (little-endian): int32 width, int32 height, int32 frame count N, int32 bytes per
// frame B, then N x B bytes: the 8-bit frames of the stored directions, frame k of stored
// direction d at index d x frame count + k, each frame's rows padded to 4 bytes as bitmaps
// give them (bottom row first); frames from the archives are turned top row first when they
// become textures.

#include <cstdint>

#include "app/memory/memory.h"

struct Sprite3D;
struct TextureHandle;

// Sequence flag bits (low byte of the descriptor's flags).
constexpr uint8_t kSeqLoop = 0x01;
constexpr uint8_t kSeqHoldLast = 0x02;
constexpr uint8_t kSeqTranslucent = 0x04;
constexpr uint8_t kSeqDetail = 0x08;  // cleared with 0x04 when detail option 15 is 0
// In the software builds bits 0x04 and 0x08 mean glow masks and glows that grow with the frame,
// cleared when detail option 14 is 0.
constexpr uint8_t kSeqGlowMasks = 0x04;
constexpr uint8_t kSeqGlowGrows = 0x08;
constexpr uint8_t kSeqAlphaFromBrightness = 0x10;
constexpr uint8_t kSeqAlphaFromDarkness = 0x20;

// The exit code of a frame found in no source.
constexpr int kMissingFrameExitCode = 131313;

// What the code that makes a sequence gives.
struct SequenceDesc {
  const char* name = nullptr;
  int32_t frames = 1;
  int32_t directions = 1;  // 1, 2, 4 or 8
  int32_t length = 1;      // ticks for the whole animation
  float size = 0.0f;       // world width of the quad (0 when the user sets it)
  int32_t flags = 0;
};

class Sequence : public MemObject {
 public:
  // Copies the descriptor (flags 4 and 8 cleared when detail option 15 is 0) and loads the
  // frames. A direction count other than 1, 2, 4 or 8 is taken as 1 and a frame count below
  // 1 as 1, with a diagnostic. A frame found in no source ends the program (131313).
  explicit Sequence(const SequenceDesc& desc);
  ~Sequence();
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // Chooses the frame for the elapsed ticks (all ones counts as 0) at the rate (0: the
  // sequence's own) and the direction for the heading, and sets the sprite's texture, its
  // translucency and mirror flags. 0 when the animation is over.
  int PickFrame(Sprite3D* sprite, int heading, uint32_t elapsed, float rate);

  // The direction (0 .. count - 1) of a heading, and whether it is drawn mirrored.
  int DirectionOf(int heading) const;
  bool IsMirrored(int direction) const { return 2 * direction > m_directionCount; }
  // The entry of frame k of direction d (a TexRecord, or the 8-bit pixels without textures).
  void* Frame(int direction, int frame) const;

  void** m_frames = nullptr;
  int16_t m_frameCount = 0;
  int16_t m_directionCount = 0;
  int32_t m_length = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_scaledHeight = 0.0f;
  float m_size = 0.0f;
  float m_rate = 0.0f;  // frames per tick
  uint8_t m_directionShift = 11;
  int16_t m_directionOffset = 0;
  uint8_t m_flags = 0;
  uint8_t* m_pixels = nullptr;        // the packed frames (frames kept as pixels)
  uint8_t** m_frameBlocks = nullptr;  // one block per bitmap frame (frames kept as pixels)
  // Software builds: one glow-mask texture per frame (sequences with kSeqGlowMasks), or null.
  TextureHandle** m_glowTable = nullptr;
  char* m_name = nullptr;

 private:
  void LoadSequenceFrames(const char* name);
  bool LoadFromTextureFiles(const char* name, int stored);
  bool LoadFromPacked(const char* name, int stored);
  void LoadFromBitmaps(const char* name, int stored);
  void CopyMirroredDirections();
};

// What every build's sequence does alike: the descriptor copied into the sequence (the name
// copied; a frame count below 1 and a direction count other than 1, 2, 4 or 8 taken as 1, with a
// diagnostic), the direction steps and the rate set from the counts, and the frame index for
// the elapsed ticks at a rate (0: the sequence's own), -1 when the animation is over.
void ApplySequenceDesc(Sequence* sequence, const SequenceDesc& desc);
void SetSequenceSteps(Sequence* sequence);
int SequenceFrameIndex(const Sequence& sequence, uint32_t elapsed, float rate);
// The frames of a packed file from the archives hold their rows bottom first, as the bitmaps
// do; while images become textures (gTextureImages) each of the `count` frames of the block is
// turned top row first, as a bitmap loaded then would be. Loose packed files, which the game
// writes from frames already loaded, are taken as they are.
void TurnArchiveFrames(uint8_t* block, int count, int bytesPerFrame, int width, int height);

// The frame cache (the sequence's frames array is the cache entry's).
void AddSequenceFrames(Sequence* sequence);
void ReleaseSequenceFrames(Sequence* sequence);
// Entries in the cache (for diagnostics and tests).
int SequenceCacheSize();
