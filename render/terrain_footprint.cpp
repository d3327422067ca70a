/*
 * Turns the view pyramid's five points into the rows and columns of terrain cells it covers.
 * ViewOutlineEdges picks the segments that form the silhouette in the x-z plane, ScanGridEdge
 * turns a segment into a fixed-point edge, and ViewPolygonToGrid gathers and sorts the edges.
 * TerrainRowSpan then reads that table one row at a time. Rows and columns are not wrapped here
 * and may be negative or above 255.
 */
#include "render/terrain_footprint.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Coordinates are held within +-2^21 units (4096 cells) and steps within +-2^14 cells per row,
// so every 16.16 value stays well inside 32 bits.
constexpr double kCoordinateLimit = 2097152.0;
constexpr double kStepLimit = 16384.0;

double Held(float v, double limit) {
  const double d = v;
  if (!(d > -limit)) return -limit;  // NaN too
  return d < limit ? d : limit;
}

double HeldStep(double v) {
  if (!(v > -kStepLimit)) return -kStepLimit;
  return v < kStepLimit ? v : kStepLimit;
}

// Floor rather than truncation, so that -1 lies in cell -1 and not in cell 0.
int Cell(double v) { return static_cast<int>(std::floor(v / 512.0)); }

}  // namespace

// Points exactly on the line give 0, as does a NaN coordinate, because the comparison is then
// false.
int IsLeftOfLine(const Vector3& p, const Vector3& a, const Vector3& b) {
  return (p.z - a.z) * (b.x - a.x) - (p.x - a.x) * (b.z - a.z) > 0.0f ? 1 : 0;
}

int ScanGridEdge(GridEdge* out, const Vector3& a, const Vector3& b) {
  const double ax = Held(a.x, kCoordinateLimit), az = Held(a.z, kCoordinateLimit);
  const double bx = Held(b.x, kCoordinateLimit), bz = Held(b.z, kCoordinateLimit);
  const int ra = Cell(az);
  const int rb = Cell(bz);
  // Leaves before the division below, so lz - uz cannot be zero there; out is still untouched.
  if (ra == rb) return 0;
  const bool aFirst = ra < rb;
  const double ux = aFirst ? ax : bx, uz = aFirst ? az : bz;
  const double lx = aFirst ? bx : ax, lz = aFirst ? bz : az;
  out->firstRow = aFirst ? ra : rb;
  out->lastRow = aFirst ? rb : ra;
  out->startColumn = Cell(ux);
  out->endColumn = Cell(lx);
  const double step = HeldStep((lx - ux) / (lz - uz));
  // Follows the edge from u to the first row line: u = (256, 256) and l = (1280, 1280) give step 1
  // and x = (0.5 + 1 * (1 - 0.5)) * 65536 = 65536, which is column 1 at z = 512.
  const double x = (ux / 512.0 + step * (1.0 - (uz / 512.0 - out->firstRow))) * 65536.0;
  out->x = static_cast<int32_t>(x);
  out->step = static_cast<int32_t>(step * 65536.0);
  return 1;
}

// Each bit of the mask is one edge of the pyramid, and each face toggles the bits of its own edges
// when its test holds. An edge shared by two faces that both toggle it cancels out, so what
// remains is the silhouette.
int ViewOutlineEdges(const ViewPyramid& pyramid, int ends[kMaxGridEdges][2]) {
  const Vector3* p = pyramid.points;
  unsigned mask = IsLeftOfLine(p[2], p[1], p[4]) ? 0xF0u : 0u;
  // With the far face set and only this test true, 0xF0 ^ 0x13 = 0xE3: edge 1-2 drops out and the
  // edges 1-0 and 2-0 replace it, five edges in all.
  if (IsLeftOfLine(p[2], p[0], p[1])) mask ^= 0x13u;
  if (IsLeftOfLine(p[4], p[0], p[3])) mask ^= 0x4Cu;
  if (IsLeftOfLine(p[1], p[0], p[4])) mask ^= 0x89u;
  if (IsLeftOfLine(p[3], p[0], p[2])) mask ^= 0x26u;

  struct Candidate {
    unsigned bit;
    int a, b;
  };
  static constexpr Candidate kOrder[kMaxGridEdges] = {
      {0x80, 4, 1},
      {0x10, 1, 2},
      {0x20, 2, 3},
      {0x40, 4, 3},
      {0x01, 1, 0},
      {0x02, 2, 0},
      {0x04, 3, 0},
      {0x08, 4, 0},
  };
  int count = 0;
  for (const Candidate& c : kOrder) {
    if (!(mask & c.bit)) continue;
    ends[count][0] = c.a;
    ends[count][1] = c.b;
    ++count;
  }
  return count;
}

int ViewPolygonToGrid(GridEdge edges[kGridEdgeTableSize], const ViewPyramid& pyramid) {
  const Vector3* p = pyramid.points;
  int ends[kMaxGridEdges][2];
  const int outline = ViewOutlineEdges(pyramid, ends);
  int count = 0;
  for (int i = 0; i < outline; ++i) {
    const Vector3& a = p[ends[i][0]];
    const Vector3& b = p[ends[i][1]];
    if (ScanGridEdge(&edges[count], a, b)) {
      ++count;
      continue;
    }
    // An outline edge that stays inside one row still bounds that row: kept as a flat edge
    // from its one column to the other.
    GridEdge& flat = edges[count++];
    const double ax = Held(a.x, kCoordinateLimit), bx = Held(b.x, kCoordinateLimit);
    flat.firstRow = flat.lastRow = Cell(Held(a.z, kCoordinateLimit));
    flat.startColumn = Cell(ax);
    flat.endColumn = Cell(bx);
    flat.x = flat.startColumn * 65536;
    flat.step = 0;
  }

  // Stable exchange sort by first row.
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = 0; j + 1 < count - i; ++j) {
      if (edges[j].firstRow > edges[j + 1].firstRow) {
        const GridEdge t = edges[j];
        edges[j] = edges[j + 1];
        edges[j + 1] = t;
      }
    }
  }

  // The closing entries: the end columns of the edges that reach the deepest row.
  GridEdge* closing = &edges[count];
  closing[0] = closing[1] = GridEdge{0, 0, 0, 0, 0, 0};
  int deepest = INT_MIN;
  int slot = 0;
  // The two slots are written in turn, so deeper edges push out shallower ones: last rows 5, 7, 7
  // write slot 0, slot 1, then slot 0 again, leaving both at row 7.
  for (int i = 0; i < count; ++i) {
    if (edges[i].lastRow < deepest) continue;
    deepest = edges[i].lastRow;
    GridEdge& entry = closing[slot];
    entry.firstRow = entry.lastRow = deepest;
    entry.startColumn = entry.endColumn = edges[i].endColumn;
    entry.x = edges[i].endColumn * 65536;
    entry.step = 0;
    slot ^= 1;
  }
  return count;
}

bool TerrainRowSpan(const GridEdge edges[], int edgeCount, int row, int* left, int* right) {
  bool any = false;
  int lo = 0, hi = 0;
  auto take = [&](int column) {
    if (!any) {
      lo = hi = column;
      any = true;
    }
    lo = std::min(lo, column);
    hi = std::max(hi, column);
  };
  for (int i = 0; i < edgeCount; ++i) {
    const GridEdge& e = edges[i];
    if (row < e.firstRow || row > e.lastRow) continue;
    // Crossing of line z = k * 512 (firstRow < k <= lastRow), 16.16 from the first crossing.
    auto crossing = [&](int k) {
      const int64_t x = int64_t{e.x} + int64_t{k - e.firstRow - 1} * e.step;
      return static_cast<int>(x >> 16);
    };
    // An edge is straight, so the columns where it enters and leaves the row bound everything
    // between them; an end inside the row stands in for the missing crossing.
    take(row == e.firstRow ? e.startColumn : crossing(row));
    take(row == e.lastRow ? e.endColumn : crossing(row + 1));
  }
  *left = lo;
  *right = hi;
  return any;
}
