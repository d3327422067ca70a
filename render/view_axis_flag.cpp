// The walk-axis flag of the generic builds, alone in this file so that a build may link a form
// of its own in its place.

#include "render/view_matrices.h"

void SetViewAxisFlag(int16_t yaw) {
  const bool nearerX = (yaw > 256 && yaw < 768) || (yaw > 1280 && yaw < 1792);
  gViewAxisFlag = nearerX ? 0 : 1;
}
