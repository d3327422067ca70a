#pragma once
// An explosion flash's light for one frame. The builds that light vertices add a plain point
// light; the software builds, which have no vertex lighting, paint a glow over the finished
// frame instead (their own form of this routine, linked in its place).

#include "app/core/orientation.h"

void AddFlashLight(const Vector3& position, float radius, float intensity);
