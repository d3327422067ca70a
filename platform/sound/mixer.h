#pragma once
// The output side of the sound layer: the one mixer that sums every playing buffer and the
// music bus into 44100 Hz 16-bit stereo, its output (SDL2 audio or the null device), the two
// bus gains that stand in for the machine's wave-out and CD volumes, the main-thread service,
// and a capture of the mixed output for tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace snd {

constexpr uint32_t kMixRate = 44100;
constexpr int kMixChannels = 2;

// Something that plays on the music bus: fills up to `frames` stereo frames at kMixRate and
// answers how many it gave; fewer than asked means it has ended. Called with the mixer held
// (from the mixer's thread with SDL output, from the main thread with the null device).
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  virtual size_t Pull(int16_t* stereo, size_t frames) = 0;
};

// The output is opened by the first user (a device, the music bus) and closed with the last.
void AcquireOutput();
void ReleaseOutput();
// Whether the output is SDL audio (false: the null device, or none open).
bool OutputIsSdl();

// Replaces the music source (null: none). The mixer never deletes it; once this returns the
// previous source is no longer called.
void SetMusicSource(MusicSource* source);
// True once after the current source has ended (and been taken off the bus).
bool TakeMusicEnded();
// Frames the music bus has played since the source was set.
uint64_t MusicFramesPlayed();

// Linear gains 0 to 1 of the buses.
void SetMusicGain(float gain);
float MusicGain();
void SetEffectsGain(float gain);
float EffectsGain();

// Brings the null device up to the clock and runs the service hooks (the CD's end-of-track
// check). Called once per frame by the game (through the streamed-sound service) and by every
// buffer call.
void Service();
using ServiceHook = void (*)();
void AddServiceHook(ServiceHook hook);
void RemoveServiceHook(ServiceHook hook);

// While set, every mixed frame is appended (left, right) to the vector.
void SetOutputCapture(std::vector<int16_t>* capture);

// Mixes frames into out without an output (the benchmark); the null device does this too.
void MixForTest(int16_t* stereo, size_t frames);

}  // namespace snd
