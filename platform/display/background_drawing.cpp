#include "platform/display/background_drawing.h"

namespace dd {
namespace {

struct Pending {
  const Surface* target = nullptr;
  const Surface* depth = nullptr;
  void (*finish)() = nullptr;
};
Pending gPending;

}  // namespace

void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)()) {
  gPending = Pending{target, depth, finish};
}

void FinishBackgroundDrawing(const Surface* surface) {
  if (!gPending.finish || !surface || (surface != gPending.target && surface != gPending.depth)) return;
  void (*finish)() = gPending.finish;
  gPending = Pending{};
  finish();
}

}  // namespace dd
