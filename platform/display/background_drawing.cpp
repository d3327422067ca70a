#include "platform/display/background_drawing.h"

#include <algorithm>

namespace dd {
namespace {

// The most surfaces drawn from at once: a blit from another is done at once.
constexpr int kMaxSources = 4;

struct Source {
  const Surface* surface = nullptr;
  uint64_t until = 0;  // the position after its last copy
};

struct Pending {
  const Surface* target = nullptr;
  const Surface* depth = nullptr;
  void (*finish)() = nullptr;
  bool (*copy)(const BackgroundCopy&) = nullptr;
  const BackgroundPositions* positions = nullptr;
  Source sources[kMaxSources] = {};
  int sourceCount = 0;
  // The front of a chain flipped while its frame was drawn, drawn once the position `flippedAt`
  // is reached, and what shows it then.
  Surface* flipped = nullptr;
  uint64_t flippedAt = 0;
  void (*shown)(Surface*) = nullptr;
};
Pending gPending;

Source* FindSource(const Surface* surface) {
  Source* end = gPending.sources + gPending.sourceCount;
  Source* s = std::find_if(gPending.sources, end, [&](const Source& x) { return x.surface == surface; });
  return s == end ? nullptr : s;
}

// The flipped frame is drawn: it goes, and is shown.
void ShowFlipped() {
  Surface* front = gPending.flipped;
  void (*shown)(Surface*) = gPending.shown;
  gPending.flipped = nullptr;
  gPending.shown = nullptr;
  if (front && shown) shown(front);
}

// All of the drawing finished (the flipped frame with it, shown after).
void FinishAll() {
  void (*finish)() = gPending.finish;
  Surface* front = gPending.flipped;
  void (*shown)(Surface*) = gPending.shown;
  gPending = Pending{};
  finish();
  if (front && shown) shown(front);
}

}  // namespace

void CopyRows(const BackgroundCopy& c, int y0, int y1) {
  const Rect rows{c.clip.left, std::max(c.clip.top, y0), c.clip.right, std::min(c.clip.bottom, y1)};
  if (rows.Empty()) return;
  CopyRect(c.dstView, c.dst, rows, c.srcView, c.src, c.srcKeyed ? &c.srcKey : nullptr,
           c.dstKeyed ? &c.dstKey : nullptr);
}

void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)(),
                          bool (*copy)(const BackgroundCopy&), const BackgroundPositions* positions) {
  if (gPending.finish && gPending.finish != finish && gPending.flipped)
    FinishAll();  // another drawing: the flipped frame is shown first
  Pending next{target, depth, finish, copy, positions};
  if (gPending.finish == finish) {  // the same drawing: what it draws from is still read
    std::copy(gPending.sources, gPending.sources + gPending.sourceCount, next.sources);
    next.sourceCount = gPending.sourceCount;
    next.flipped = gPending.flipped;
    next.flippedAt = gPending.flippedAt;
    next.shown = gPending.shown;
  }
  gPending = next;
}

bool QueueBackgroundCopy(const Surface* target, const Surface* source, const BackgroundCopy& copy) {
  Pending& p = gPending;
  if (!p.copy || !target || target != p.target || !source || source == p.target || source == p.depth) return false;
  Source* named = FindSource(source);
  if (!named && p.sourceCount == kMaxSources) return false;
  if (!p.copy(copy)) return false;
  if (!named) {
    named = &p.sources[p.sourceCount++];
    named->surface = source;
  }
  named->until = p.positions ? p.positions->queued() : 0;
  return true;
}

void FinishBackgroundDrawing(const Surface* surface) {
  Pending& p = gPending;
  if (!p.finish || !surface) return;
  Source* source = FindSource(surface);
  const bool flipped = surface == p.flipped;
  if (surface != p.target && surface != p.depth && !source && !flipped) return;
  if (surface != p.target && surface != p.depth && p.positions) {
    // Only what reads it, or what was drawn into its pixels before a flip, is waited for.
    uint64_t until = source ? source->until : 0;
    if (flipped) until = std::max(until, p.flippedAt);
    p.positions->drawnBefore(until, true);
    if (source) {
      *source = p.sources[--p.sourceCount];
      p.sources[p.sourceCount] = Source{};
    }
    if (flipped) ShowFlipped();
    return;
  }
  FinishAll();
}

bool FlipBackgroundDrawing(const Surface* back, Surface* front, void (*shown)(Surface*)) {
  Pending& p = gPending;
  if (!p.finish || !p.positions || !back || back != p.target || !front || front == p.depth || p.flipped ||
      FindSource(front))
    return false;
  p.positions->handOver();
  p.flipped = front;
  p.flippedAt = p.positions->queued();
  p.shown = shown;
  return true;
}

bool FlipPending(const Surface* surface) { return surface && surface == gPending.flipped; }

void LookAtBackgroundDrawing() {
  if (gPending.flipped && gPending.positions->drawnBefore(gPending.flippedAt, false)) ShowFlipped();
}

}  // namespace dd
