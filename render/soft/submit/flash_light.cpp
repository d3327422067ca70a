// The flash light of the software builds: a glow over the finished frame, whose screen box also
// makes the terrain in front of it write its depth.

#include "render/flash_light.h"

#include "render/soft/light_points.h"

void AddFlashLight(const Vector3& position, float radius, float intensity) {
  const float at[3] = {position.x, position.y, position.z};
  AddLightPoint(at, radius, intensity, 0.0f, 0.0f);
}
