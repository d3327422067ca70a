#include "platform/display/background_drawing.h"

#include <algorithm>

namespace dd {
namespace {

// The most surfaces drawn from at once: a blit from another is done at once.
constexpr int kMaxSources = 4;

struct Pending {
  const Surface* target = nullptr;
  const Surface* depth = nullptr;
  void (*finish)() = nullptr;
  bool (*copy)(const BackgroundCopy&) = nullptr;
  const Surface* sources[kMaxSources] = {};
  int sourceCount = 0;
};
Pending gPending;

}  // namespace

void CopyRows(const BackgroundCopy& c, int y0, int y1) {
  const Rect rows{c.clip.left, std::max(c.clip.top, y0), c.clip.right, std::min(c.clip.bottom, y1)};
  if (rows.Empty()) return;
  CopyRect(c.dstView, c.dst, rows, c.srcView, c.src, c.srcKeyed ? &c.srcKey : nullptr,
           c.dstKeyed ? &c.dstKey : nullptr);
}

void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)(),
                          bool (*copy)(const BackgroundCopy&)) {
  Pending next{target, depth, finish, copy};
  if (gPending.finish == finish) {  // the same drawing: what it draws from is still read
    std::copy(gPending.sources, gPending.sources + gPending.sourceCount, next.sources);
    next.sourceCount = gPending.sourceCount;
  }
  gPending = next;
}

bool QueueBackgroundCopy(const Surface* target, const Surface* source, const BackgroundCopy& copy) {
  Pending& p = gPending;
  if (!p.copy || !target || target != p.target || !source || source == p.target || source == p.depth) return false;
  const bool named = std::find(p.sources, p.sources + p.sourceCount, source) != p.sources + p.sourceCount;
  if (!named && p.sourceCount == kMaxSources) return false;
  if (!p.copy(copy)) return false;
  if (!named) p.sources[p.sourceCount++] = source;
  return true;
}

void FinishBackgroundDrawing(const Surface* surface) {
  if (!gPending.finish || !surface) return;
  if (surface != gPending.target && surface != gPending.depth &&
      std::find(gPending.sources, gPending.sources + gPending.sourceCount, surface) ==
          gPending.sources + gPending.sourceCount)
    return;
  void (*finish)() = gPending.finish;
  gPending = Pending{};
  finish();
}

}  // namespace dd
