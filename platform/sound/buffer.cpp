// Sound buffers: lock regions, play and stop, cursors, volume, pan and frequency.

#include <algorithm>
#include <cstring>

#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"
#include "platform/sound/mixer_core.h"

namespace snd {
namespace {

using core::MixerGuard;

// Drops the 32-bit fraction, so the result lies on a frame boundary: position 2.5 frames at 4
// bytes a frame gives byte 8.
uint32_t PlayByte(const BufferState& s) {
  return static_cast<uint32_t>(s.position >> 32) * s.format.blockAlign;
}

// The write cursor runs 10 ms ahead of a playing buffer's play cursor.
uint32_t WriteByte(const BufferState& s) {
  const uint32_t play = PlayByte(s);
  // The zero check also protects the modulo below; a primary buffer has no bytes of its own.
  if (!s.playing || s.bytes == 0) return play;
  uint32_t lead = s.format.avgBytesPerSec / 100;
  // Keeps the cursor on a whole frame: at 44100 bytes a second the lead is 441 bytes, which 2-byte
  // frames cut to 440.
  lead -= lead % s.format.blockAlign;
  return (play + lead) % s.bytes;
}

}  // namespace

// The reference keeps the device alive for as long as any of its buffers exists.
Buffer::Buffer(Device* device, BufferState* state) : device_(device), state_(state) {
  device_->AddRef();
}

Buffer::~Buffer() {
  {
    // The record leaves the mixer under the lock before it is deleted, so no mixing pass can meet
    // freed memory. The scope ends the lock before the device is released, since that may destroy
    // the device and release the output.
    std::lock_guard<std::mutex> guard(core::Lock());
    core::RemoveBuffer(state_);
  }
  delete state_;
  device_->Release();
}

uint32_t Buffer::AddRef() { return ++refs_; }
uint32_t Buffer::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Play and Lock refuse the buffer until Restore. Restore clears only the lost mark, so the owner
// has to call Play again.
void Buffer::MarkLost() {
  MixerGuard guard;
  state_->lost = true;
  state_->playing = false;
}

Result Buffer::Restore() {
  MixerGuard guard;
  state_->lost = false;
  return DS_OK;
}

// Hands out staging copies of the region, not the live samples: the mixer goes on reading the old
// bytes until Unlock copies the new ones in. Only one region can be locked at a time.
Result Buffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                    uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  MixerGuard guard;
  BufferState& s = *state_;
  if (s.primary) return DSERR_INVALIDCALL;
  if (s.lost) return DSERR_BUFFERLOST;
  if (s.locked) return DSERR_INVALIDCALL;
  // The flags replace the caller's values before the range check, so an ignored offset or size
  // cannot make the call fail.
  if (flags & DSBLOCK_FROMWRITECURSOR) offset = WriteByte(s);
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = s.bytes;
  if (offset >= s.bytes || bytes == 0 || bytes > s.bytes) return DSERR_INVALIDPARAM;
  // A region running past the end wraps to the start: 300 bytes at offset 900 of a 1000-byte
  // buffer become 100 bytes at 900 and 200 at 0.
  const uint32_t first = std::min(bytes, s.bytes - offset);
  const uint32_t second = bytes - first;
  // Refused before anything is copied or marked, so the buffer stays unlocked.
  if (second > 0 && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  const uint8_t* data = s.data->bytes.data();
  s.lock1.assign(data + offset, data + offset + first);
  s.lock2.assign(data, data + second);
  s.lockOffset1 = offset;
  s.lockOffset2 = 0;
  s.locked = true;
  *part1 = s.lock1.data();
  *bytes1 = first;
  if (second > 0) {
    *part2 = s.lock2.data();
    *bytes2 = second;
  }
  return DS_OK;
}

// The pointers must be the ones Lock gave out. The sizes may be smaller than the locked ones: only
// that many bytes are written back and the rest of the copy is dropped. A failed call leaves the
// lock in place.
Result Buffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  MixerGuard guard;
  BufferState& s = *state_;
  if (!s.locked || part1 != s.lock1.data() || bytes1 > s.lock1.size() ||
      (part2 && (part2 != s.lock2.data() || bytes2 > s.lock2.size()))) {
    return DSERR_INVALIDPARAM;
  }
  uint8_t* data = s.data->bytes.data();
  std::memcpy(data + s.lockOffset1, s.lock1.data(), bytes1);
  if (part2 && bytes2) std::memcpy(data + s.lockOffset2, s.lock2.data(), bytes2);
  s.locked = false;
  s.lock1.clear();
  s.lock2.clear();
  return DS_OK;
}

// Starts from the current position, which Stop leaves alone, so Stop followed by Play resumes. On
// a buffer already playing, only the looping choice changes.
Result Buffer::Play(uint32_t, uint32_t, uint32_t flags) {
  MixerGuard guard;
  BufferState& s = *state_;
  if (s.lost) return DSERR_BUFFERLOST;
  s.playing = true;
  s.looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

Result Buffer::Stop() {
  MixerGuard guard;
  state_->playing = false;
  return DS_OK;
}

Result Buffer::GetStatus(uint32_t* status) {
  if (!status) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  const BufferState& s = *state_;
  *status = 0;
  // Looping is reported only together with playing, though the flag itself survives a Stop.
  if (s.playing) *status |= DSBSTATUS_PLAYING | (s.looping ? DSBSTATUS_LOOPING : 0);
  if (s.lost) *status |= DSBSTATUS_BUFFERLOST;
  return DS_OK;
}

Result Buffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  MixerGuard guard;
  if (state_->primary) return DSERR_INVALIDCALL;
  if (play) *play = PlayByte(*state_);
  if (write) *write = WriteByte(*state_);
  return DS_OK;
}

Result Buffer::SetCurrentPosition(uint32_t play) {
  MixerGuard guard;
  BufferState& s = *state_;
  if (s.primary) return DSERR_INVALIDCALL;
  if (play >= s.bytes) return DSERR_INVALIDPARAM;
  // Rounds down to a whole frame and clears the fraction: byte 1001 with 4-byte frames becomes
  // frame 250, byte 1000.
  s.position = static_cast<uint64_t>(play / s.format.blockAlign) << 32;
  return DS_OK;
}

Result Buffer::SetVolume(int32_t volume) {
  MixerGuard guard;
  // Controls are fixed by the flags given at creation; without the flag even a valid value is
  // refused.
  if (!(state_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  state_->volume = volume;
  return DS_OK;
}

Result Buffer::GetVolume(int32_t* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  if (!(state_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = state_->volume;
  return DS_OK;
}

Result Buffer::SetPan(int32_t pan) {
  MixerGuard guard;
  // A buffer with 3D control refuses a pan even if it was created with pan control too.
  if (!(state_->flags & DSBCAPS_CTRLPAN) || (state_->flags & DSBCAPS_CTRL3D)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  state_->pan = pan;
  return DS_OK;
}

Result Buffer::GetPan(int32_t* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  if (!(state_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = state_->pan;
  return DS_OK;
}

Result Buffer::SetFrequency(uint32_t frequency) {
  MixerGuard guard;
  if (!(state_->flags & DSBCAPS_CTRLFREQUENCY) || state_->primary) return DSERR_CONTROLUNAVAIL;
  // DSBFREQUENCY_ORIGINAL is let through apart from the range, as it stands for the format's own
  // rate and not for a frequency.
  if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) {
    return DSERR_INVALIDPARAM;
  }
  state_->frequency = frequency;
  return DS_OK;
}

Result Buffer::GetFrequency(uint32_t* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  if (!(state_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = state_->frequency ? state_->frequency : state_->format.samplesPerSec;
  return DS_OK;
}

Result Buffer::GetFormat(WaveFormat* format, uint32_t size, uint32_t* written) {
  MixerGuard guard;
  // A null format is a query for the size alone, so it needs somewhere to write it.
  if (!format) {
    if (!written) return DSERR_INVALIDPARAM;
    *written = 18;
    return DS_OK;
  }
  if (size < 18) return DSERR_INVALIDPARAM;
  *format = state_->format;
  if (written) *written = 18;
  return DS_OK;
}

Result Buffer::Get3DBuffer(Buffer3D** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (state_->primary || !(state_->flags & DSBCAPS_CTRL3D)) return DSERR_NOINTERFACE;
  // The 3D face is a member of this buffer and has no count of its own: the reference taken here
  // is given back through the face's Release. The listener and the property set work the same way.
  AddRef();
  *out = &face3d_;
  return DS_OK;
}

Result Buffer::GetListener(Listener** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // The listener belongs to the primary buffer, the 3D face and property set to the others.
  if (!state_->primary || !(state_->flags & DSBCAPS_CTRL3D) || GetDeviceConfig().failListener) {
    return DSERR_NOINTERFACE;
  }
  AddRef();
  *out = &listener_;
  return DS_OK;
}

Result Buffer::GetPropertySet(PropertySet** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (state_->primary || !(state_->flags & DSBCAPS_CTRL3D) || !GetDeviceConfig().propertySets) {
    return DSERR_NOINTERFACE;
  }
  AddRef();
  *out = &propertySet_;
  return DS_OK;
}

}  // namespace snd
