#pragma once
// The front end's 2D screen: the depth-sorted display list of shown elements, its redraw into
// the back buffer and the presentation, and the UI draw mode.

#include <cstdint>

#include "render/ui_draw_mode.h"

class ScreenElement;

// Once set (a restored primary, a failed picture blit, screens drawing on both buffers) every
// later redraw presents by flipping. Nothing clears it.
extern int32_t gUiFullFlip;

// Called only by Show and Hide. A new element goes before the first element of equal or
// greater depth (among equal depths the newest is drawn first), and is invalidated.
int AddToDisplayList(ScreenElement* element);
int RemoveFromDisplayList(ScreenElement* element);
ScreenElement* FirstDisplayElement();
ScreenElement* LastDisplayElement();

// Draws every listed element that lies on the 640 x 480 screen into the back buffer and
// presents it; 1 when a frame was composed, 0 in draw mode 2 or without the two surfaces.
int RedrawDisplayList();
