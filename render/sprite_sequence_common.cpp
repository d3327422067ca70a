// The parts of a sprite sequence that every build shares: the descriptor's checks, the
// direction steps, the frame for the elapsed ticks and the frame lookup.

#include <climits>
#include <cstring>

#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "platform/os/debug.h"
#include "render/sprite_sequence.h"

void ApplySequenceDesc(Sequence* s, const SequenceDesc& desc) {
  // The narrowing comes first and the checks below read the descriptor's full values, so 65537
  // frames, which would narrow to 1 unnoticed, still gets the diagnostic.
  s->m_frameCount = int16_t(desc.frames);
  s->m_directionCount = int16_t(desc.directions);
  s->m_length = desc.length;
  s->m_size = desc.size;
  s->m_flags = uint8_t(desc.flags);
  const char* name = desc.name ? desc.name : "";
  const std::size_t n = std::strlen(name) + 1;
  s->m_name = static_cast<char*>(MemAllocOrExit(n, "a sequence name"));
  std::memcpy(s->m_name, name, n);
  if (desc.frames < 1 || desc.frames > SHRT_MAX) {
    DebugPrintf("Warning: sprite sequence %s has %d frames; taken as 1\n", name, desc.frames);
    s->m_frameCount = 1;
  }
  if (desc.directions != 1 && desc.directions != 2 && desc.directions != 4 && desc.directions != 8) {
    DebugPrintf("Warning: sprite sequence %s has %d directions; taken as 1\n", name, desc.directions);
    s->m_directionCount = 1;
  }
}

// A full turn is 2048 heading units: the shift divides by one direction's span, and the offset of
// half a span centres each direction on its heading. With 8 directions, heading 2000 gives (2000 +
// 128) & 2047 = 80, then 80 >> 8 = 0.
void SetSequenceSteps(Sequence* s) {
  switch (s->m_directionCount) {
    case 2: s->m_directionShift = 10, s->m_directionOffset = 512; break;
    case 4: s->m_directionShift = 9, s->m_directionOffset = 256; break;
    case 8: s->m_directionShift = 8, s->m_directionOffset = 128; break;
    default: s->m_directionShift = 11, s->m_directionOffset = 0; break;
  }
  s->m_rate = s->m_length > 0 ? float(s->m_frameCount) / float(s->m_length) : 0.0f;
}

int SequenceFrameIndex(const Sequence& s, uint32_t elapsed, float rate) {
  if (rate == 0.0f) rate = s.m_rate;
  const double x = double(rate) * double(elapsed == 0xFFFFFFFFu ? 0u : elapsed);
  // Pinned before the cast, since converting a value that int cannot hold is undefined. With 8
  // frames over 40 ticks, tick 50 gives 10: frame 2 when looping, 7 when holding the last, else
  // -1.
  int f = (x >= 0.0 && x < double(INT_MAX)) ? int(x) : (x < 0.0 ? 0 : INT_MAX);
  // The modulo needs a frame count of at least 1, which ApplySequenceDesc ensures.
  if (s.m_flags & kSeqLoop) return f % s.m_frameCount;
  if (f < s.m_frameCount) return f;
  return (s.m_flags & kSeqHoldLast) ? s.m_frameCount - 1 : -1;
}

int Sequence::DirectionOf(int heading) const {
  return ((heading + m_directionOffset) & 2047) >> m_directionShift;
}

void* Sequence::Frame(int direction, int frame) const {
  if (!m_frames || direction < 0 || direction >= m_directionCount || frame < 0 || frame >= m_frameCount)
    return nullptr;
  return m_frames[direction * m_frameCount + frame];
}

void TurnArchiveFrames(uint8_t* block, int count, int bytesPerFrame, int width, int height) {
  const int rowBytes = (width + 3) & ~3;
  // Rows are padded to 4 bytes (width 30 takes 32), and a frame too small for all its rows is left
  // alone.
  if (!gTextureImages || !block || width <= 0 || height <= 0 || rowBytes * height > bytesPerFrame) return;
  for (int i = 0; i < count; ++i) FlipImageRows(block + std::size_t(i) * std::size_t(bytesPerFrame), rowBytes, height);
}
