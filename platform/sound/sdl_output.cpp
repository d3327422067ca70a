// The mixer's SDL2 output: 44100 Hz signed 16-bit stereo, pulled by SDL's audio thread.

#include <SDL.h>

#include <mutex>

#include "platform/os/debug.h"
#include "platform/sound/mixer.h"
#include "platform/sound/mixer_core.h"

namespace snd::core {
namespace {

SDL_AudioDeviceID gDevice = 0;

void Callback(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> guard(Lock());
  Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / (2 * kMixChannels));
}

}  // namespace

bool OpenSdlOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugPrintf("sound: SDL audio unavailable: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kMixRate);
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioSpec have{};
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gDevice == 0) {
    DebugPrintf("sound: cannot open the SDL audio device: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

void CloseSdlOutput() {
  // Never with the mixer held: closing waits for the callback, which takes it.
  if (gDevice) SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace snd::core
