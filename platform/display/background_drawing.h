#pragma once
// Drawing that a device does into surfaces on threads of its own (the 3D device's workers).
// The device names the surfaces it draws into and the function that finishes its drawing;
// whoever else reads or writes those surfaces' pixels (locks, blits, flips, device contexts,
// the presenter, tests reading the pixels) finishes it first, so they see every primitive drawn
// before and none is drawn over what they write.

namespace dd {

class Surface;

// Until `finish` has run: the target and its depth buffer (either may be null) are drawn into.
void SetBackgroundDrawing(const Surface* target, const Surface* depth, void (*finish)());
// Runs the pending finish when the surface is one being drawn into.
void FinishBackgroundDrawing(const Surface* surface);

}  // namespace dd
