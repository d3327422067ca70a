// The current camera as the listener of every distance and pan decision.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_services.h"

int32_t VolumeToAttenuation(float volume) {
  // Linear in hundredths of a decibel: volume 1 gives 0, 0.5 gives -5000 and 0 gives -10000.
  return static_cast<int32_t>((1.0f - volume) * -10000.0f);
}

float ListenerDistanceSq(const Vector3& position) {
  Vector3 camera;
  int yaw;
  SoundView().ListenerView(&camera, &yaw);
  const float dx = position.x - camera.x;
  const float dz = position.z - camera.z;
  return dx * dx + dz * dz;
}

int32_t PanFromListener(const Vector3& position) {
  Vector3 camera;
  int yaw;
  SoundView().ListenerView(&camera, &yaw);
  float dx = position.x - camera.x;
  float dz = position.z - camera.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // At the camera's own spot dx and dz stay 0, which avoids a division by zero and gives the
  // centre pan 0.
  if (length != 0.0f && length != 1.0f) {
    dx /= length;
    dz /= length;
  }
  // With sine 0 and cosine 1, a direction of dx = -1 gives 10000, fully right.
  const float pan = 10000.0f * (dz * TableSin(yaw) - dx * TableCos(yaw));
  if (pan <= -10000.0f) return -10000;
  if (pan >= 10000.0f) return 10000;
  return static_cast<int32_t>(pan);
}
