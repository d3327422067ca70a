/*
 * Fills small polygons row by row, between a left and a right chain of edges. DrawFlatPolys turns
 * each list record into an array of short-integer corners and picks a filler from its flags. The
 * six fillers are thin wrappers around Fill, which finds the top and bottom corners, has Chain
 * build the edges down both sides and walks the two chains together. Position, value and depth
 * advance by constant steps, per row along the edges and per column along the span.
 */
#include "render/soft/flat_polys.h"

#include <cstring>

#include "render/effect_batches.h"
#include "render/soft/scan_tables.h"

FlatPoly* gFlatPolyList = nullptr;

int32_t FixedMul(int32_t a, int32_t b) { return int32_t((int64_t(a) * int64_t(b)) >> 16); }

namespace {

enum class Pixel { kFlat,
                   kGouraud,
                   kShade };

// Positions, values and depths in 16.16, held in 64 bits so that no step of any corner the
// int16 range allows can overflow.
struct Edge {
  // An edge covers rows y0 up to but not including y1, so where two edges of a chain meet, the
  // shared row belongs to the lower one.
  int y0 = 0, y1 = 0;
  int64_t x = 0, dx = 0, v = 0, dv = 0, z = 0, dz = 0;
};

// The difference is already 16.16 and so is the reciprocal, hence the shift back. MakeEdge
// multiplies whole-number differences instead and needs no shift.
int64_t Step(int64_t difference, int n) { return (difference * ReciprocalTableEntry(n)) >> 16; }

// The range is checked before the cast because converting an out-of-range float to an integer is
// undefined in C++.
int16_t ToShort(float f) {
  if (!(f > -32768.0f)) return -32768;  // NaN too
  return f < 32767.0f ? int16_t(f) : int16_t(32767);
}

// An edge from corner a to corner b stored from its upper end; false when horizontal.
bool MakeEdge(const FlatCorner& a, const FlatCorner& b, Edge* e) {
  if (a.y == b.y) return false;
  const FlatCorner& u = a.y < b.y ? a : b;
  const FlatCorner& l = a.y < b.y ? b : a;
  const int64_t r = ReciprocalTableEntry(l.y - u.y);
  e->y0 = u.y;
  e->y1 = l.y;
  e->x = int64_t(u.x) * 65536;
  e->v = int64_t(u.value) * 65536;
  e->z = int64_t(u.z) * 65536;
  e->dx = (int64_t(l.x) - u.x) * r;
  e->dv = (int64_t(l.value) - u.value) * r;
  e->dz = (int64_t(l.z) - u.z) * r;
  return true;
}

// The chain from the top corner to the bottom corner stepping by `step`; its edges in order.
int Chain(const FlatCorner* v, int count, int top, int bottom, int step, Edge out[kMaxFlatPolyCorners]) {
  int n = 0;
  for (int i = top, guard = 0; i != bottom && guard < count; ++guard) {
    // Adding count keeps the remainder from going negative when stepping backwards: from corner 0
    // of 4 with step -1 the next is (0 - 1 + 4) % 4 = 3.
    const int next = (i + step + count) % count;
    // A horizontal edge does not advance n, so the next edge reuses its slot.
    if (MakeEdge(v[i], v[next], &out[n])) ++n;
    i = next;
  }
  return n;
}

void Fill(const FlatTarget& t, const FlatCorner* v, int count, Pixel kind, bool depthTest) {
  if (!t.pixels || count < 2 || count > kMaxFlatPolyCorners) return;
  if (depthTest && !t.depth) return;
  if (kind == Pixel::kShade && !gShadeTable) return;
  int top = 0, bottom = 0;
  for (int i = 1; i < count; ++i) {
    if (v[i].y < v[top].y) top = i;
    if (v[i].y > v[bottom].y) bottom = i;
  }
  Edge left[kMaxFlatPolyCorners], right[kMaxFlatPolyCorners];
  const int nl = Chain(v, count, top, bottom, -1, left);
  const int nr = Chain(v, count, top, bottom, +1, right);
  if (nl + nr < 2 || nl == 0 || nr == 0) return;
  // The winding test: the chain walked backwards must start on the left or, from a shared top
  // corner, lean further left than the other.
  if (left[0].x > right[0].x || (left[0].x == right[0].x && left[0].dx > right[0].dx)) return;
  int li = 0, ri = 0;
  const uint8_t flatValue = v[0].value;
  for (int y = left[0].y0 < right[0].y0 ? left[0].y0 : right[0].y0;; ++y) {
    while (li < nl && y >= left[li].y1) ++li;
    while (ri < nr && y >= right[ri].y1) ++ri;
    // The fill ends as soon as either side runs out of edges, so the bottom corner's own row is
    // not drawn.
    if (li >= nl || ri >= nr) return;
    Edge& L = left[li];
    Edge& R = right[ri];
    // Rows off the target are not drawn, but the edges still step below, so a polygon starting
    // above the screen enters it at the right position.
    if (y >= L.y0 && y >= R.y0 && y >= 0 && y < t.height) {
      int xl = int(L.x >> 16), xr = int(R.x >> 16);
      // The steps come from the unclipped width, so clipping does not alter the gradient. A span
      // starting at column -3 with t.left 0 moves value and depth on by three steps before its
      // first pixel.
      const int n = xr - xl + 1;
      const int64_t dv = Step(R.v - L.v, n);
      const int64_t dz = Step(R.z - L.z, n);
      int64_t value = L.v, depth = L.z;
      if (xl < t.left) {
        value += dv * (t.left - xl);
        depth += dz * (t.left - xl);
        xl = t.left;
      }
      if (xr > t.right - 1) xr = t.right - 1;
      if (xl <= xr) {
        uint8_t* row = t.pixels + std::ptrdiff_t(y) * t.pitch;
        uint16_t* zrow = t.depth ? t.depth + std::ptrdiff_t(y) * t.depthPitch : nullptr;
        if (kind == Pixel::kFlat && !depthTest) {
          std::memset(row + xl, flatValue, std::size_t(xr - xl + 1));
        } else {
          for (int x = xl; x <= xr; ++x, value += dv, depth += dz) {
            // Nearer means smaller, and an equal depth keeps the pixel already there.
            if (depthTest && !((depth >> 16) < int64_t(zrow[x]))) continue;
            uint8_t& pixel = row[x];
            switch (kind) {
              case Pixel::kFlat: pixel = flatValue; break;
              case Pixel::kGouraud: pixel = uint8_t(value >> 16); break;
              // The value selects a row of the shade table and the pixel beneath selects the
              // entry: value 5 reads row 21. The mask wraps rows past 255 round to 0.
              case Pixel::kShade: pixel = gShadeTable[((16 + (value >> 16)) & 255) * 256 + pixel]; break;
            }
            // Shading tests depth but leaves it as it was, since it only recolours the surface
            // already there.
            if (depthTest && kind != Pixel::kShade) zrow[x] = uint16_t(depth >> 16);
          }
        }
      }
    }
    if (y >= L.y0) {
      L.x += L.dx;
      L.v += L.dv;
      L.z += L.dz;
    }
    if (y >= R.y0) {
      R.x += R.dx;
      R.v += R.dv;
      R.z += R.dz;
    }
  }
}

}  // namespace

void FillPolyFlat(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kFlat, false); }
void FillPolyGouraud(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kGouraud, false); }
void FillPolyShade(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kShade, false); }
void FillPolyFlatZ(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kFlat, true); }
void FillPolyGouraudZ(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kGouraud, true); }
void FillPolyShadeZ(const FlatTarget& t, const FlatCorner* v, int count) { Fill(t, v, count, Pixel::kShade, true); }

void DrawFlatPolys(const FlatTarget& t, const FlatPoly* list) {
  for (const FlatPoly* p = list; p; p = p->next) {
    if (p->count < 1 || p->count > kMaxFlatPolyCorners || !p->vertices) continue;
    bool indexed = true;
    for (int i = 0; i < p->count; ++i) indexed &= p->index[i] >= 0;
    // One negative index drops the whole polygon, because its corner would be read from before the
    // vertex array.
    if (!indexed) continue;
    FlatCorner corners[kMaxFlatPolyCorners];
    for (int i = 0; i < p->count; ++i) {
      const float* src = p->vertices + 4 * p->index[i];
      corners[i] = FlatCorner{ToShort(src[0]), ToShort(src[1]), ToShort(src[2]), p->values[i]};
    }
    const bool z = p->flags & kFlatDepthTested;
    // The interpolated flag wins when the shade flag is set too.
    if (p->flags & kFlatInterpolated) {
      (z ? FillPolyGouraudZ : FillPolyGouraud)(t, corners, p->count);
    } else if (p->flags & kFlatShade) {
      (z ? FillPolyShadeZ : FillPolyShade)(t, corners, p->count);
    } else {
      (z ? FillPolyFlatZ : FillPolyFlat)(t, corners, p->count);
    }
  }
}
