#pragma once
// Drawing that a device does into surfaces on threads of its own (the 3D device's workers).
// The device names the surfaces it draws into and the function that finishes its drawing;
// whoever else reads or writes those surfaces' pixels (locks, blits, flips, device contexts,
// the presenter, tests reading the pixels) finishes it first, so they see every primitive drawn
// before and none is drawn over what they write.
//
// The device may also take blits into its target from other surfaces, to copy in order with its
// own drawing: the source then counts as drawn from (its pixels are read) until it finishes.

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

// Until `finish` has run: the target and its depth buffer (either may be null) are drawn into.
// `copy`, when given, takes a copy into the target to do in order with the drawing, or answers
// false. The surfaces drawn from stay named while the same drawing goes on.
void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)(),
                          bool (*copy)(const BackgroundCopy&) = nullptr);
// Hands a blit from `source` into `target` to the drawing into `target`; false when there is
// none, the source is drawn into by it, or the drawing cannot take the copy now.
bool QueueBackgroundCopy(const Surface* target, const Surface* source, const BackgroundCopy& copy);
// Runs the pending finish when the surface is one being drawn into or from.
void FinishBackgroundDrawing(const Surface* surface);

}  // namespace dd
