#pragma once
// Inside the sound layer: what the mixer knows of a buffer. Every field is read and written
// with the mixer lock held (see mixer_core.h).

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sound/dsound.h"

namespace snd {

// The sample bytes, shared by a buffer and its duplicates.
struct SampleData {
  std::vector<uint8_t> bytes;
};

struct BufferState {
  uint32_t flags = 0;
  bool primary = false;
  WaveFormat format;
  std::shared_ptr<SampleData> data;
  uint32_t bytes = 0;
  uint32_t frames = 0;  // bytes / block align
  // Play position in frames with a 32-bit fraction.
  uint64_t position = 0;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;
  Buffer3DParams params3d;
  Buffer3DParams deferred3d;
  bool has3dDeferred = false;
  // Property values by (set, id).
  std::map<std::pair<std::vector<uint8_t>, uint32_t>, std::vector<uint8_t>> properties;
  // Staging copies of the locked regions, handed back at Unlock.
  std::vector<uint8_t> lock1, lock2;
  uint32_t lockOffset1 = 0, lockOffset2 = 0;
  bool locked = false;
};

}  // namespace snd
