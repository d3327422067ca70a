// The flash light of the builds that light vertices. Alone in this file so that a build may
// link a form of its own.

#include "render/flash_light.h"

#include "render/point_lights.h"

void AddFlashLight(const Vector3& position, float radius, float intensity) {
  AddPointLight(position, radius, intensity, 0, nullptr);
}
