#pragma once
// The screen polygons that the UI hands the back-end's DrawPolyList (the head-up display's health
// bar): their corners come in the layout every back-end takes from the UI, screen x, screen y,
// 1/z and shade, and the software build draws them as its other 2D quads, without depths.

struct RenderPoly;
struct RenderVertex;

// The corner as the scan converter reads it: screen x and y, the view depth z and w = 1/z
// (0 for a corner at no depth). The UI's shade is not read: textured screen polygons are drawn
// unshaded.
RenderVertex SoftScreenCorner(const RenderVertex& corner);
