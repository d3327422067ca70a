#pragma once
// Drawing that a device does into surfaces on threads of its own (the 3D device's workers).
// The device names the surfaces it draws into and the function that finishes its drawing;
// whoever else reads or writes those surfaces' pixels (locks, blits, flips, device contexts,
// the presenter, tests reading the pixels) finishes it first, so they see every primitive drawn
// before and none is drawn over what they write.
//
// The device may also take blits into its target from other surfaces, to copy in order with its
// own drawing: the source then counts as drawn from (its pixels are read) until it finishes.
//
// A device that knows how far its drawing has got (its queue positions) lets a flip go on
// without waiting: the frame's pixels, now the front's, count as drawn into until the drawing
// is past the flip, and the front is shown then. A source waits only for the copies from it.

#include <cstdint>

#include "platform/display/blit.h"

namespace dd {

class Surface;

// A blit's copy as CopyRect takes it (the keys copied, not pointed at).
struct BackgroundCopy {
  PixelView dstView, srcView;
  Rect dst, clip, src;
  bool srcKeyed = false, dstKeyed = false;
  ColorKey srcKey, dstKey;
};
// The copy's rows y0 ... y1 - 1 (those inside its clip): what CopyRect writes there.
void CopyRows(const BackgroundCopy& copy, int y0, int y1);

// Positions in the device's drawing: `queued` is the position after all it was given so far,
// `handOver` starts the drawing of all of it (which otherwise may wait for more), and
// `drawnBefore` says whether all before a position is drawn, after waiting for it if `wait`.
struct BackgroundPositions {
  uint64_t (*queued)() = nullptr;
  void (*handOver)() = nullptr;
  bool (*drawnBefore)(uint64_t position, bool wait) = nullptr;
};

// Until `finish` has run: the target and its depth buffer (either may be null) are drawn into.
// `copy`, when given, takes a copy into the target to do in order with the drawing, or answers
// false. The surfaces drawn from, and a flipped frame not drawn yet, stay named while the same
// drawing goes on.
void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)(),
                          bool (*copy)(const BackgroundCopy&) = nullptr,
                          const BackgroundPositions* positions = nullptr);
// Hands a blit from `source` into `target` to the drawing into `target`; false when there is
// none, the source is drawn into by it, or the drawing cannot take the copy now.
bool QueueBackgroundCopy(const Surface* target, const Surface* source, const BackgroundCopy& copy);
// Waits for the drawing into or from the surface: all of it for the target and its depth
// buffer (and for every surface when the device gave no positions), else what reads it or
// drew into its pixels.
void FinishBackgroundDrawing(const Surface* surface);

// A flip of the chain whose back buffer `back` is the target, about to exchange its pixels with
// the front's: the drawing so far is handed over and the front counts as drawn into until it is
// done; `shown(front)` is called once it is (by a finish, or LookAtBackgroundDrawing). False,
// and nothing changes, when `back` is not the target, `front` is drawn into or from, or the
// device gave no positions: the caller finishes the drawing then.
bool FlipBackgroundDrawing(const Surface* back, Surface* front, void (*shown)(Surface*));
// Whether the surface holds a flipped frame not drawn yet.
bool FlipPending(const Surface* surface);
// Without waiting: shows the flipped frame when it is drawn (the device calls it now and then).
void LookAtBackgroundDrawing();

}  // namespace dd
