#pragma once
// The footprint of the view pyramid on the ground: the outline, in the x-z plane, of the eye
// and the four far corners, as an edge table over the rows of 512-unit terrain cells.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/view_pyramid.h"

// One edge of the footprint, from its end u in the smaller row to its end l.
struct GridEdge {
  int32_t firstRow;
  int32_t lastRow;
  int32_t startColumn;  // the column of u
  int32_t endColumn;    // the column of l
  int32_t x;            // 16.16 cells where the edge crosses z = (firstRow + 1) * 512
  int32_t step;         // 16.16 cells per row
};

// Eight edges at most, then two closing entries.
constexpr int kMaxGridEdges = 8;
constexpr int kGridEdgeTableSize = kMaxGridEdges + 2;

// 1 when (p.z - a.z)(b.x - a.x) - (p.x - a.x)(b.z - a.z) > 0.
int IsLeftOfLine(const Vector3& p, const Vector3& a, const Vector3& b);

// Writes the edge from a to b when it crosses at least one row boundary (1), else 0.
// Coordinates far outside the world are held to a range where the fixed-point values stay
// finite.
int ScanGridEdge(GridEdge* out, const Vector3& a, const Vector3& b);

// The edges of the pyramid's ground outline, as pairs of point indexes (from, to) in the order
// the footprint takes them; returns their number (at most kMaxGridEdges).
int ViewOutlineEdges(const ViewPyramid& pyramid, int ends[kMaxGridEdges][2]);

// The footprint's edges sorted by first row, followed by the two closing entries (the end
// columns of the edges that reach the last row); returns the number of edges. An outline
// edge that crosses no row boundary is kept as a flat edge of one row (first row = last row)
// from its start column to its end column, so that it still bounds its row.
int ViewPolygonToGrid(GridEdge edges[kGridEdgeTableSize], const ViewPyramid& pyramid);

// The cells of one row that the footprint covers: from the smallest to the largest column at
// which an edge meets the row (its crossings of the row's two lines and its ends inside the
// row). False when no edge reaches the row.
bool TerrainRowSpan(const GridEdge edges[], int edgeCount, int row, int* left, int* right);
