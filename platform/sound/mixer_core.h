#pragma once
// Inside the sound layer: the mixer's shared state behind one lock. Every buffer call holds
// the lock (MixerGuard) and, with the null device, first brings the mix up to the clock.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/sound/buffer_state.h"

namespace snd::core {

std::mutex& Lock();

// Holds the mixer and advances the null device to the clock.
class MixerGuard {
 public:
  MixerGuard();
  ~MixerGuard();
  MixerGuard(const MixerGuard&) = delete;
  MixerGuard& operator=(const MixerGuard&) = delete;
};

// With the lock held.
void AddBuffer(BufferState* state);
void RemoveBuffer(BufferState* state);
ListenerParams& ListenerState();
// The live listener, or its deferred copy (made from the live one) until CommitDeferred.
ListenerParams& ListenerForWrite(bool deferred);
// Applies the deferred listener and 3D buffer settings.
void CommitDeferred();
// Mixes the next frames of every playing buffer and of the music bus.
void Render(int16_t* stereo, size_t frames);
// The null device's catch-up (lock held).
void CatchUpLocked();
void ResetNullClock();

// The SDL output (sdl_output.cpp): true when it opened.
bool OpenSdlOutput();
void CloseSdlOutput();

}  // namespace snd::core
