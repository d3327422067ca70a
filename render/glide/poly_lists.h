#pragma once
// The Glide back-end's polygon list renderers (besides the operations of render/backend.h).

struct RenderPoly;

// The one-unit and the two-unit renderer; DrawPolyList picks one (two units only while the
// detail texture is in TMU 1).
void DrawPolyListOneTmu(RenderPoly* list);
void DrawPolyListTwoTmu(RenderPoly* list);
// The depth-sorted translucent list of this frame, farthest first.
RenderPoly* SortedPolyList();
// Once per frame: the frame counter and the NCC table forgotten (called by BeginFrame).
void CountFrame();
