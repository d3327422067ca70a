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

#include "units/ai_links.h"
#include "units/bomber.h"
#include "units/checkpoint_route.h"
#include "units/gate_chain.h"
#include "units/teleporter.h"

void PathPlanner::BuildWalkabilityMap() {}
void ResetBomberGlobals() {}
void LinkAIUnits(GameObject*, GameObject*) {}
void SetupTeleporter(GameObject*, int32_t, const Placement&, const Vector3&, GameObject*) {}
void SetTeleporterOwner(GameObject*, Player*) {}
void BuildGateChain(GateChain*, const Vector3*, int, const char*) {}
void CreateCheckpointRoute(CheckpointRoute*, const Vector3*, int, const char*) {}
