#pragma once
// How a buffer's volume, pan and 3D placement become the gains of the two output channels.

#include <cstdint>

#include "platform/sound/buffer_state.h"

namespace snd {

// 10^(volume / 2000) for volume in hundredths of a decibel; -10000 and below is silence.
float VolumeToGain(int32_t volume);
// Negative pans attenuate the right channel by |pan| hundredths of a decibel, positive ones
// the left.
void PanToGains(int32_t pan, float* left, float* right);
// The software 3D placement against the listener: a distance gain (minimum distance over
// distance to the power of the roll-off factor, silent beyond the maximum distance when the
// buffer mutes there) and a pan from the side the source is on in the listener's frame
// (right = top x front; a source straight to one side is 30 dB quieter on the other).
void Placement3D(const Buffer3DParams& source, const ListenerParams& listener, float* gain,
                 int32_t* pan, bool muteAtMaxDistance);
// All of it for one buffer.
void ChannelGains(const BufferState& b, const ListenerParams& listener, float* left, float* right);

}  // namespace snd
