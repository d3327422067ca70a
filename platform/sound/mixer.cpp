// The mixer: sums the playing buffers and the music bus into 44100 Hz stereo, for the SDL
// output's thread or for the null device, which mixes on the main thread as the clock moves.

#include "platform/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/os/clock.h"
#include "platform/os/fatal.h"
#include "platform/sound/dsound.h"
#include "platform/sound/mixer_core.h"
#include "platform/sound/mixer_gain.h"

namespace snd {
namespace {

// Guarded by core::Lock(), because with SDL output the mixer's thread runs Render while the main
// thread changes settings. The pointers are borrowed; nothing here frees what they point to.
struct MixerState {
  std::vector<BufferState*> buffers;
  ListenerParams listener;
  ListenerParams deferredListener;
  bool listenerDeferred = false;
  MusicSource* music = nullptr;
  uint64_t musicFrames = 0;
  float musicGain = 1.0f;
  float effectsGain = 1.0f;
  std::vector<int16_t>* capture = nullptr;
  std::vector<float> accumulator;
  std::vector<int16_t> musicScratch;
  // Null device.
  uint32_t lastMs = 0;
  uint64_t msRemainder = 0;
};

// The mixer's state is never destroyed: the exit clean-up still closes buffers and removes
// hooks after static destructors may have run, and must find it whole.
MixerState& State() {
  static MixerState* const state = new MixerState;
  return *state;
}

std::atomic<bool> gMusicEnded{false};
int gOutputUsers = 0;
bool gSdlOutput = false;
std::vector<ServiceHook>& Hooks() {
  static std::vector<ServiceHook>* const hooks = new std::vector<ServiceHook>;
  return *hooks;
}

// Run before the process tears down (fatal exit, exit clean-up): the SDL output's thread is
// stopped and joined, so nothing mixes while the game's buffers are freed.
void StopOutputForExit() {
  if (!gSdlOutput) return;
  core::CloseSdlOutput();
  gSdlOutput = false;
  // The null device does not take over: nothing more is mixed in this process.
  gOutputUsers = 0;
}

// One voice's frames added into the accumulator; a one-shot voice that reaches its end stops
// and goes back to the start.
template <int Bits, int Channels>
void MixVoice(BufferState& b, float gainLeft, float gainRight, float* acc, size_t frames) {
  const uint8_t* d = b.data->bytes.data();
  const uint32_t rate = b.frequency ? b.frequency : b.format.samplesPerSec;
  // Positions are fixed point, whole frames in the upper 32 bits and the fraction in the lower. A
  // 22050 Hz buffer steps by 2^31, half a source frame per output frame.
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / kMixRate;
  const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
  const uint32_t last = b.frames - 1;
  uint64_t pos = b.position;
  auto sample = [d](uint32_t frame, int channel) -> float {
    if constexpr (Bits == 8) {
      // Unsigned bytes centre on 128: 0 becomes -32768 and 255 becomes 32512, matching the 16-bit
      // scale.
      return static_cast<float>(static_cast<int>(d[frame * Channels + channel]) - 128) * 256.0f;
    } else {
      const uint8_t* p = d + (static_cast<size_t>(frame) * Channels + channel) * 2;
      return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
    }
  };
  for (size_t i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!b.looping) {
        b.playing = false;
        pos = 0;
        break;
      }
      // A remainder, not one subtraction, because a single step can pass a very short buffer more
      // than once.
      pos %= end;
    }
    const uint32_t idx = static_cast<uint32_t>(pos >> 32);
    // At the last frame a looping voice blends toward frame 0, while a one-shot holds its last
    // sample; neither reads past the data.
    const uint32_t next = idx < last ? idx + 1 : (b.looping ? 0 : idx);
    const float frac = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const float l0 = sample(idx, 0), l1 = sample(next, 0);
    const float left = l0 + (l1 - l0) * frac;
    float right = left;
    if constexpr (Channels == 2) {
      const float r0 = sample(idx, 1), r1 = sample(next, 1);
      right = r0 + (r1 - r0) * frac;
    }
    acc[2 * i] += left * gainLeft;
    acc[2 * i + 1] += right * gainRight;
    pos += step;
  }
  // The cursor never rests on the end itself.
  if (pos >= end && b.playing) {
    // The block's final step can land on the end with no further pass to notice it: a one-shot of
    // 100 frames at 44100 Hz, mixed in a block of 100, stops here.
    if (b.looping) {
      pos %= end;
    } else {
      b.playing = false;
      pos = 0;
    }
  }
  b.position = pos;
}

void MixBuffer(BufferState& b, const ListenerParams& listener, float effects, float* acc,
               size_t frames) {
  // An empty buffer must stop here, since MixVoice computes frames - 1 and takes a remainder by
  // the length.
  if (!b.playing || b.primary || b.lost || b.frames == 0 || !b.data) return;
  float gl = 0.0f, gr = 0.0f;
  ChannelGains(b, listener, &gl, &gr);
  gl *= effects;
  gr *= effects;
  const bool wide = b.format.channels == 2;
  if (b.format.bitsPerSample == 8) {
    wide ? MixVoice<8, 2>(b, gl, gr, acc, frames) : MixVoice<8, 1>(b, gl, gr, acc, frames);
  } else {
    wide ? MixVoice<16, 2>(b, gl, gr, acc, frames) : MixVoice<16, 1>(b, gl, gr, acc, frames);
  }
}

bool AnythingToMix(const MixerState& s) {
  if (s.music) return true;
  for (const BufferState* b : s.buffers)
    if (b->playing && !b->primary) return true;
  return false;
}

}  // namespace

namespace core {

// Not recursive: code running under it, such as a MusicSource's Pull, must not call anything that
// takes a MixerGuard.
std::mutex& Lock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

// Catching up first means elapsed time is mixed with the old settings, and the caller's change
// counts from now on.
MixerGuard::MixerGuard() {
  Lock().lock();
  CatchUpLocked();
}
MixerGuard::~MixerGuard() { Lock().unlock(); }

// Takes no lock itself; the caller must hold it, since Render walks this list. A state must be
// removed before it is freed.
void AddBuffer(BufferState* state) { State().buffers.push_back(state); }
void RemoveBuffer(BufferState* state) {
  auto& v = State().buffers;
  v.erase(std::remove(v.begin(), v.end(), state), v.end());
}
ListenerParams& ListenerState() { return State().listener; }
ListenerParams& ListenerForWrite(bool deferred) {
  MixerState& s = State();
  if (!deferred) return s.listener;
  // The first deferred write starts from the live values, so fields left unset survive when the
  // whole record is committed; later writes add to the same copy.
  if (!s.listenerDeferred) s.deferredListener = s.listener;
  s.listenerDeferred = true;
  return s.deferredListener;
}

void CommitDeferred() {
  MixerState& s = State();
  if (s.listenerDeferred) s.listener = s.deferredListener;
  s.listenerDeferred = false;
  for (BufferState* b : s.buffers) {
    if (b->has3dDeferred) b->params3d = b->deferred3d;
    b->has3dDeferred = false;
  }
}

// Sums stay in floats on the 16-bit scale and are clipped only at the end: voices at 20000, 20000
// and -15000 give 25000, not a value clipped halfway.
void Render(int16_t* stereo, size_t frames) {
  MixerState& s = State();
  if (s.accumulator.size() < frames * 2) s.accumulator.resize(frames * 2);
  float* acc = s.accumulator.data();
  std::fill(acc, acc + frames * 2, 0.0f);
  for (BufferState* b : s.buffers) MixBuffer(*b, s.listener, s.effectsGain, acc, frames);
  if (s.music) {
    if (s.musicScratch.size() < frames * 2) s.musicScratch.resize(frames * 2);
    const size_t got = s.music->Pull(s.musicScratch.data(), frames);
    for (size_t i = 0; i < got * 2; ++i) acc[i] += s.musicScratch[i] * s.musicGain;
    s.musicFrames += got;
    // A short pull ends the music: the frames it gave are still heard, the source leaves the bus,
    // and the flag waits for TakeMusicEnded.
    if (got < frames) {
      s.music = nullptr;
      gMusicEnded = true;
    }
  }
  for (size_t i = 0; i < frames * 2; ++i) {
    const float v = std::clamp(acc[i], -32768.0f, 32767.0f);
    stereo[i] = static_cast<int16_t>(std::lrint(v));
  }
  if (s.capture) s.capture->insert(s.capture->end(), stereo, stereo + frames * 2);
}

void ResetNullClock() {
  State().lastMs = os::GetTimeMs();
  State().msRemainder = 0;
}

void CatchUpLocked() {
  MixerState& s = State();
  if (gSdlOutput || gOutputUsers == 0) return;
  const uint32_t now = os::GetTimeMs();
  // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFFB to 5 is 10 ms.
  const uint32_t elapsed = now - s.lastMs;
  s.lastMs = now;
  // At most a minute of sound per step: a clock that jumps further only loses the excess.
  const uint64_t total = static_cast<uint64_t>(std::min<uint32_t>(elapsed, 60000)) * kMixRate + s.msRemainder;
  uint64_t frames = total / 1000;
  // Carrying the remainder prevents drift: 1 ms gives 44 frames with 100 left over, and ten such
  // steps give 441 frames, the same as one step of 10 ms.
  s.msRemainder = total % 1000;
  int16_t chunk[2 * 1024];
  // With nothing playing the remaining frames are dropped, but lastMs has moved on, so a buffer
  // started later does not skip ahead.
  while (frames > 0 && AnythingToMix(s)) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, 1024));
    Render(chunk, n);
    frames -= n;
  }
}

}  // namespace core

void AcquireOutput() {
  if (gOutputUsers++ > 0) return;
  const DeviceConfig& config = GetDeviceConfig();
  OutputKind kind = config.output;
  if (kind == OutputKind::kAuto) {
    const char* env = std::getenv("SARNHOLD_SOUND_OUTPUT");
    kind = env && std::strcmp(env, "null") == 0 ? OutputKind::kNull : OutputKind::kSdl;
  }
  gSdlOutput = kind == OutputKind::kSdl && core::OpenSdlOutput();
  if (gSdlOutput) os::AddThreadStopStep(StopOutputForExit);
  // A plain lock, not a MixerGuard: the user count is already 1, so a guard would first mix time
  // from before the output opened.
  std::lock_guard<std::mutex> guard(core::Lock());
  core::ResetNullClock();
}

void ReleaseOutput() {
  // Zero is tested first because StopOutputForExit clears the count; releases after it do nothing.
  if (gOutputUsers == 0 || --gOutputUsers > 0) return;
  if (gSdlOutput) {
    os::RemoveThreadStopStep(StopOutputForExit);
    core::CloseSdlOutput();
  }
  gSdlOutput = false;
}

bool OutputIsSdl() { return gSdlOutput; }

void SetMusicSource(MusicSource* source) {
  // The guard plays elapsed time from the old source and waits out a Pull in progress. Clearing
  // the flag below keeps the old source's end from being taken for the new one's.
  core::MixerGuard guard;
  State().music = source;
  State().musicFrames = 0;
  gMusicEnded = false;
}

bool TakeMusicEnded() {
  core::MixerGuard guard;
  return gMusicEnded.exchange(false);
}

uint64_t MusicFramesPlayed() {
  core::MixerGuard guard;
  return State().musicFrames;
}

void SetMusicGain(float gain) {
  core::MixerGuard guard;
  State().musicGain = std::clamp(gain, 0.0f, 1.0f);
}
float MusicGain() {
  core::MixerGuard guard;
  return State().musicGain;
}
void SetEffectsGain(float gain) {
  core::MixerGuard guard;
  State().effectsGain = std::clamp(gain, 0.0f, 1.0f);
}
float EffectsGain() {
  core::MixerGuard guard;
  return State().effectsGain;
}

// The guard is released before the hooks run, so that a hook may call functions that lock the
// mixer, such as TakeMusicEnded.
void Service() {
  { core::MixerGuard guard; }
  // A hook may remove itself.
  const std::vector<ServiceHook> hooks = Hooks();
  for (ServiceHook hook : hooks) hook();
}

void AddServiceHook(ServiceHook hook) {
  auto& h = Hooks();
  if (std::find(h.begin(), h.end(), hook) == h.end()) h.push_back(hook);
}
void RemoveServiceHook(ServiceHook hook) {
  auto& h = Hooks();
  h.erase(std::remove(h.begin(), h.end(), hook), h.end());
}

void SetOutputCapture(std::vector<int16_t>* capture) {
  core::MixerGuard guard;
  State().capture = capture;
}

void MixForTest(int16_t* stereo, size_t frames) {
  // A plain lock leaves the null device's clock out, so voices advance by exactly the frames asked
  // for.
  std::lock_guard<std::mutex> guard(core::Lock());
  core::Render(stereo, frames);
}

}  // namespace snd
