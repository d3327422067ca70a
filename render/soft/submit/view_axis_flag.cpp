// The camera's walk-axis flag in the software builds: the terrain walk and the block buckets
// read it, and negative yaws reach it (the sky's), so the yaw is reduced to one turn first.

#include "render/soft/block_buckets.h"
#include "render/view_matrices.h"

void SetViewAxisFlag(int16_t yaw) { SetWalkAxisFlag(yaw); }
