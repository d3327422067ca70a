/*
 * Runs one search of the shared planner to its end within a single call and turns the cells found
 * into world points. The unit's own path steps are touched only after the result has passed every
 * check, so a busy or failed request leaves them in place, though points has already been emptied
 * by then.
 */
#include "units/unit_path_plan.h"

#include "units/ai_object.h"
#include "units/path.h"
#include "units/path_planner.h"

namespace {
constexpr float kNoHeight = 32768.0f;
}

UnitPlan PlanUnitPath(AIObject* unit, float goalX, float goalZ, std::vector<Vector3>* points, int calls,
                      bool straighten) {
  points->clear();
  if (gPathPlanner.IsBusy()) return UnitPlan::kBusy;
  const Vector3& own = unit->m_placement.position;
  Path path;
  int32_t search = gPathPlanner.StartSearch(goalX, goalZ, own.x, own.z, &path, -1.0f);
  bool failed = false;
  for (int made = 0; search;) {
    search = gPathPlanner.ContinueSearch(search, &path);
    if (++made == calls) {
      // Out of calls: a failure even when this call finished; a search still running is
      // given up, so that no search outlives its request.
      failed = true;
      if (search && gPathPlanner.IsBusy() == search) gPathPlanner.Abandon(search);
      break;
    }
  }
  if (failed || path.m_remaining > 1.0f || path.WaypointCount() == 0) return UnitPlan::kFailed;
  unit->DropPathSteps();
  if (straighten) path.Straighten(0);
  const int n = path.WaypointCount();
  points->reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    int x = 0, z = 0;
    path.Waypoint(i, &x, &z);
    // Cells are 512 units wide and the 256 reaches the middle: cell 3 gives 512 * 3 + 256 = 1792.
    points->push_back(Vector3{512.0f * float(x) + 256.0f, kNoHeight, 512.0f * float(z) + 256.0f});
  }
  return UnitPlan::kFound;
}
