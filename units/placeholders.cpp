// Stand-ins for the units' operations that start-up and process exit call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "units/order_pool.h"
#include "units/path_planner.h"
#include "units/reciprocal_table.h"

PathPlanner gPathPlanner;

void AllocatePathPools(int, int) {}
void FreePathPools() {}
void Path::ReleaseChunks() {}
void PathPlanner::Reset() { m_scratchPath.ReleaseChunks(); }

void FreeOrderPool() {}

void InitReciprocalTable() {}
