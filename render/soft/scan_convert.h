#pragma once
// The scan converter: draws a list of projected, screen-clipped polygons (render/render_poly.h,
// with the software meanings of the flag bits listed there) one horizontal span at a time into
// an 8-bit frame and its 16-bit depth buffer (smaller is nearer, 0xFFFF the farthest).
//
// Vertices run down the left boundary from the topmost one and up the right boundary (the
// winding CullBackFacesScreen keeps). A pixel (x, y) is drawn when y_top < y <= y_bottom and
// x_left < x <= x_right, so polygons that share an edge never both draw a pixel of it. Each
// vertex is screen x, screen y, view depth z and w = 1/z; with kSoftPerspective the (u, v) are
// already u/z and v/z and depth is interpolated as 1/z.
//
// Polygons with kSoftPointList or kSoftPointListAlt are point lists (render/soft/point_list.h).
// Without a depth buffer (null), the depth bits are ignored. Whatever the coordinates, no read
// leaves a texture and no write leaves the frame, its depth buffer or the span lines.

#include <cstdint>

#include "render/render_poly.h"

// Draws the list in order; every polygon taken from it adds one to gPolygonCounter.
// depthPitch is in depth values per row (the screen width).
void DrawPolyList(uint8_t* dest, int destPitch, uint16_t* depth, int depthPitch, RenderPoly* list);

// The size of the frame DrawPolyList and the point lists draw into: columns and rows beyond it
// are never written. Both at most kSpanLineSize − 16 columns (render/soft/scan_tables.h).
void SetScanTargetSize(int width, int height);
int ScanTargetWidth();
int ScanTargetHeight();
