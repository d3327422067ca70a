/*
 * Computes a buffer's left and right output gains. ChannelGains drives the other functions: the
 * volume becomes a linear gain, a 3D buffer also gets a distance gain and a pan from Placement3D,
 * and PanToGains turns the pan into one factor per channel. The functions keep no state between
 * calls.
 */
#include "platform/sound/mixer_gain.h"

#include <cmath>

namespace snd {

float VolumeToGain(int32_t volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  if (volume >= 0) return 1.0f;
  // -600 gives about 0.501 and -2000 gives 0.1.
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

void PanToGains(int32_t pan, float* left, float* right) {
  *left = pan > 0 ? VolumeToGain(-pan) : 1.0f;
  *right = pan < 0 ? VolumeToGain(pan) : 1.0f;
}

void Placement3D(const Buffer3DParams& source, const ListenerParams& listener, float* gain,
                 int32_t* pan, bool muteAtMaxDistance) {
  *gain = 1.0f;
  *pan = 0;
  if (source.mode == DS3DMODE_DISABLE) return;
  double rx = source.position.x, ry = source.position.y, rz = source.position.z;
  // Head-relative positions are already in the listener's frame (x right, y up, z front).
  double fx = 0, fy = 0, fz = 1, tx = 0, ty = 1, tz = 0;
  if (source.mode == DS3DMODE_NORMAL) {
    rx -= listener.position.x;
    ry -= listener.position.y;
    rz -= listener.position.z;
    fx = listener.front.x, fy = listener.front.y, fz = listener.front.z;
    tx = listener.top.x, ty = listener.top.y, tz = listener.top.z;
  }
  const double distance = std::sqrt(rx * rx + ry * ry + rz * rz);
  const double minD = source.minDistance > 0 ? source.minDistance : 1.0;
  // A maximum below the minimum is raised to it, so the clamp below has a valid range.
  const double maxD = source.maxDistance > minD ? source.maxDistance : minD;
  if (muteAtMaxDistance && distance > maxD) {
    *gain = 0.0f;
    return;
  }
  const double d = std::fmin(std::fmax(distance, minD), maxD);
  // With a minimum of 1 and a distance of 4, roll-off 1 gives 0.25 and roll-off 2 gives 0.0625.
  if (listener.rolloffFactor > 0) *gain = static_cast<float>(std::pow(minD / d, listener.rolloffFactor));
  // A source at the listener has no direction; returning here keeps pan 0 and avoids dividing by
  // zero.
  if (distance <= 0) return;
  // right = top x front
  double sx = ty * fz - tz * fy, sy = tz * fx - tx * fz, sz = tx * fy - ty * fx;
  const double sl = std::sqrt(sx * sx + sy * sy + sz * sz);
  // Parallel or zero front and top vectors define no right axis, so the source stays centred.
  if (sl <= 0) return;
  const double side = (rx * sx + ry * sy + rz * sz) / (distance * sl);
  *pan = static_cast<int32_t>(side * 3000.0);
}

void ChannelGains(const BufferState& b, const ListenerParams& listener, float* left, float* right) {
  const float volume = VolumeToGain(b.volume);
  int32_t pan = b.pan;
  float gain3d = 1.0f;
  if (b.flags & DSBCAPS_CTRL3D) {
    // Placement3D overwrites pan, so a 3D buffer's own pan has no effect, while its volume still
    // multiplies in.
    Placement3D(b.params3d, listener, &gain3d, &pan, (b.flags & DSBCAPS_MUTE3DATMAXDISTANCE) != 0);
  }
  PanToGains(pan, left, right);
  *left *= volume * gain3d;
  *right *= volume * gain3d;
}

}  // namespace snd
