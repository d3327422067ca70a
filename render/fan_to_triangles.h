#pragma once
// Splitting a polygon into triangles, for renderers that draw triangles only.

#include "render/render_pools.h"
#include "render/render_poly.h"

// Makes the triangles (0, i + 1, i + 2) of the polygon in consecutive records of the polygon
// pool, each with its own three corner pointers and, with kPolyTextured, its three corners'
// pairs of every set (or with kPolyColourIndexed their three colours) from the pools, and
// flags, texture, colour and shade tables and layer count copied. Each triangle's next points
// at the record after it; the last one's is null, for the caller to link. Returns the number of triangles (count - 2), or 0 when the polygon has fewer
// than three corners or the pools cannot hold them (the drop is counted and nothing is taken).
int FanToTriangles(const RenderPoly& poly, const ClipPools& pools);
