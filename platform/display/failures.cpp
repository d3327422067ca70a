/*
 * Keeps a countdown per operation that tests load with a result and that queries from the display
 * layer use up one at a time.
 */
#include "platform/display/failures.h"

namespace dd {
namespace {

struct Pending {
  int count = 0;
  Result result = DDERR_GENERIC;
};

Pending gPending[static_cast<int>(FailPoint::Count)];

}  // namespace

void FailNext(FailPoint point, int count, Result result) {
  Pending& p = gPending[static_cast<int>(point)];
  // Replaces whatever count was still pending; a negative count disarms the point.
  p.count = count < 0 ? 0 : count;
  p.result = result;
}

void ClearFailures() {
  for (Pending& p : gPending) p = Pending{};
}

bool TakeFailure(FailPoint point, Result* result) {
  Pending& p = gPending[static_cast<int>(point)];
  if (p.count <= 0) return false;
  --p.count;
  if (result) *result = p.result;
  return true;
}

}  // namespace dd
