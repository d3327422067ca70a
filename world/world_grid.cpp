#include "world/world_grid.h"

void WorldGrid::BuildViewCones() {}
void WorldGrid::Clear() {}
