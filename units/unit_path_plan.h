#pragma once
// The one way the computer units plan a path: a search of the shared planner from a goal to
// the unit, given at most 20 continuations, counted a success only when the path ends in the
// unit's cell. The waypoints come out as cell centres from the goal (0) to the unit's cell.

#include <vector>

#include "app/core/orientation.h"

class AIObject;

enum class UnitPlan {
  kBusy,    // the planner runs another search: try again on a later tick
  kFailed,  // no path (or the calls ran out)
  kFound,
};

// The continuations one request may use.
constexpr int kUnitPlanCalls = 20;

// Plans from the goal to the unit with at most calls continuations. On success the unit's path
// steps are dropped and the waypoints fill points: straightened (only where the step changes),
// or every cell of the path.
UnitPlan PlanUnitPath(AIObject* unit, float goalX, float goalZ, std::vector<Vector3>* points,
                      int calls = kUnitPlanCalls, bool straighten = true);
