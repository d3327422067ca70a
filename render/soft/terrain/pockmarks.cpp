// The software builds' pockmarks: small marks are crater images painted into the surface
// cache's tiles, large ones scorch the cells' light and have the cached tiles composed again.

#include "render/pockmarks.h"

#include "render/soft/terrain_marks.h"

void AddPockmark(float x, float z, int32_t size) { AddSoftPockmark(x, z, size); }
