/*
 * Keeps a frame's lights in a fixed pool filled from the front, with gLightCursor as both the
 * count and the next free slot. Adding a light works out the area it covers on the ground, counts
 * its overlaps with the lights already in the grid, registers it and then thins the grid where a
 * count has grown too high. Thinning only unlinks a light from the grid, so it keeps its pool slot
 * and PointLightAt still returns it. CreateLightPool has to succeed before a light can be added,
 * and ClearLights starts the next frame.
 */
#include "render/point_lights.h"

#include <cmath>
#include <cstring>
#include <new>

#include "app/memory/memory.h"
#include "render/light_grid.h"
#include "render/terrain_grid.h"

namespace {

PointLight* gLightPool = nullptr;
int gLightCursor = 0;

// clang-format off
constexpr uint8_t kInverseSqrtTable[64] = {
    106, 100, 95,  90,  85,  80,  76,  72,  68,  64,  60,  56,  52,  49,  46,  42,
    39,  36,  33,  31,  28,  25,  22,  20,  17,  15,  13,  10,  8,   6,   4,   2,
    255, 248, 240, 233, 226, 220, 214, 208, 202, 196, 191, 185, 180, 176, 171, 166,
    162, 158, 153, 149, 145, 142, 138, 134, 131, 127, 124, 121, 118, 115, 112, 109,
};
// clang-format on

// The squares of half-size equal to the effective radii overlap on x and on z.
bool SquaresOverlap(const PointLight& a, const PointLight& b) {
  // The comparisons are strict, so squares that merely touch do not overlap: radii 5 and 3 with
  // centres 8 apart on x give 5 < 5, which fails.
  const float ra = a.effectiveRadius, rb = b.effectiveRadius;
  return b.position.x - rb < a.position.x + ra && b.position.x + rb > a.position.x - ra &&
         b.position.z - rb < a.position.z + ra && b.position.z + rb > a.position.z - ra;
}

float Distance2(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

int QueryRange(float radius) {
  // Written as a negation so that a NaN radius also gives 0; the cap at 2^30 below keeps the
  // conversion to int in range.
  if (!(radius > 0.0f)) return 0;
  return radius >= 1073741824.0f ? (1 << 30) : static_cast<int>(radius);
}

// The lights noted as overlapped by more than six others. Each light is noted once.
class OverList {
 public:
  void Note(PointLight* light) {
    for (int i = 0; i < count_; ++i) {
      if (lights_[i] == light) return;
    }
    if (count_ < kMaxPointLights) lights_[count_++] = light;
  }
  void Remove(PointLight* light) {
    for (int i = 0; i < count_; ++i) {
      if (lights_[i] != light) continue;
      // Closing the gap keeps the order of noting, on which the tie rule of Largest rests.
      for (int j = i + 1; j < count_; ++j) lights_[j - 1] = lights_[j];
      --count_;
      return;
    }
  }
  bool Empty() const { return count_ == 0; }
  // The noted light with the largest effective radius (the first on ties).
  PointLight* Largest() const {
    // Reads the first entry unchecked, so the list must not be empty; ThinOverlaps tests that
    // before each call.
    PointLight* best = lights_[0];
    for (int i = 1; i < count_; ++i) {
      if (lights_[i]->effectiveRadius > best->effectiveRadius) best = lights_[i];
    }
    return best;
  }

 private:
  PointLight* lights_[kMaxPointLights] = {};
  int count_ = 0;
};

// Takes lights out of the grid until no noted light is overlapped by more than six others.
// Every pass takes one light out of the grid or drops one note, so the loop ends after at
// most twice the lights of the frame.
void ThinOverlaps(OverList& over) {
  for (int pass = 0; !over.Empty() && pass < 2 * kMaxPointLights; ++pass) {
    PointLight* g = over.Largest();
    PointLight* near[kMaxPointLights];
    const int n = CollectLightsNear(g->position.x, g->position.z, QueryRange(g->effectiveRadius),
                                    near, kMaxPointLights);
    // The light to take out is the nearest one overlapping g, not g itself, so the largest crowded
    // light keeps its place in this pass.
    PointLight* v = nullptr;
    float best = 0.0f;
    for (int i = 0; i < n; ++i) {
      PointLight* c = near[i];
      if (c == g || !SquaresOverlap(*g, *c)) continue;
      const float d = Distance2(c->position, g->position);
      if (!v || d < best) {
        v = c;
        best = d;
      }
    }
    if (!v) {
      // Nothing left in the grid overlaps it: its count is stale.
      g->overlaps = 0;
      over.Remove(g);
      continue;
    }
    // Unlinked before the second query, so that v is not among its own neighbours when their
    // counts are lowered.
    v->Unlink();
    if (v->overlaps > kMaxLightOverlaps) over.Remove(v);
    const int m = CollectLightsNear(v->position.x, v->position.z, QueryRange(v->effectiveRadius),
                                    near, kMaxPointLights);
    for (int i = 0; i < m; ++i) {
      PointLight* c = near[i];
      if (!SquaresOverlap(*v, *c)) continue;
      // Tested before the decrement: a count of 7 is about to become 6, which is within the limit,
      // so the note is dropped. A count of 8 becomes 7 and stays noted.
      if (c->overlaps == kMaxLightOverlaps + 1) over.Remove(c);
      --c->overlaps;
    }
  }
}

}  // namespace

int CreateLightPool() {
  if (gLightPool) return 1;
  void* block = MemAlloc(kMaxPointLights * sizeof(PointLight));
  if (!block) return 0;
  gLightPool = static_cast<PointLight*>(block);
  // MemAlloc gives raw memory, so each record is constructed in place; FreeLightPool runs the
  // matching destructors by hand.
  for (int i = 0; i < kMaxPointLights; ++i) new (&gLightPool[i]) PointLight();
  gLightCursor = 0;
  return 1;
}

void FreeLightPool() {
  if (!gLightPool) return;
  for (int i = 0; i < kMaxPointLights; ++i) {
    // Leaves the grid's lists before the memory goes, or they would keep links into a freed block.
    gLightPool[i].Unlink();
    gLightPool[i].~PointLight();
  }
  MemFree(gLightPool);
  gLightPool = nullptr;
  gLightCursor = 0;
}

void ClearLights() {
  // Slots from the cursor on were not handed out this frame, so only those below it need
  // unlinking. Their fields may stay stale because AddPointLight rewrites them all.
  for (int i = 0; i < gLightCursor; ++i) gLightPool[i].Unlink();
  gLightCursor = 0;
}

int PointLightCount() { return gLightCursor; }

PointLight* PointLightAt(int index) {
  return (index >= 0 && index < gLightCursor) ? &gLightPool[index] : nullptr;
}

int AddPointLight(const Vector3& position, float radius, float intensity, int kind,
                  const Matrix34* matrix) {
  if (!gLightPool || gLightCursor >= kMaxPointLights) return 0;
  PointLight* light = &gLightPool[gLightCursor];
  light->Unlink();
  light->inverseRadius = 1.0f / radius;
  light->overlaps = 0;
  light->position = position;
  light->radius = radius;
  light->intensity = intensity;
  light->kind = kind;
  std::memset(light->direction, 0, sizeof light->direction);
  if (kind != 0) {
    const Matrix34 m = matrix ? *matrix : IdentityMatrix34();
    // Scales the matrix terms by 127.5 / radius: with radius 100 a term of 1 becomes 1.275, which
    // times an offset of 100 gives 127.5.
    const float f = (1.0f / radius) * 127.5f;
    light->direction[0] = m.m[0][0] * f;
    light->direction[1] = m.m[2][0] * f;
    light->direction[2] = m.m[0][2] * f;
    light->direction[3] = m.m[2][2] * f;
    light->effectiveRadius = radius;
    light->inverseEffectiveRadius = 1.0f / radius;
  } else {
    // The ground cuts the sphere in a circle whose radius follows from Pythagoras: radius 5 at
    // height 3 gives sqrt(25 - 9) = 4. A light below the ground by less than its radius works the
    // same way; beyond that either way it covers nothing.
    const float h = position.y - GroundHeight(position.x, position.z);
    if (-radius < h && h < radius) {
      light->effectiveRadius = std::sqrt(radius * radius - h * h);
      light->inverseEffectiveRadius = 1.0f / light->effectiveRadius;
    } else {
      light->effectiveRadius = 0.0f;
      light->inverseEffectiveRadius = 0.0f;
    }
  }
  ++gLightCursor;
  const float r = light->effectiveRadius;
  // A footprint under 0.1, or a NaN one, is registered without counting overlaps.
  if (!(r >= 0.1f)) {
    LightGrid::Register(light);
    return 1;
  }

  OverList over;
  PointLight* near[kMaxPointLights];
  // Runs before the light is registered, so it cannot meet itself here. Each overlapping pair
  // raises both counts, and either light may end up noted.
  const int n = CollectLightsNear(position.x, position.z, QueryRange(r), near, kMaxPointLights);
  for (int i = 0; i < n; ++i) {
    PointLight* c = near[i];
    if (!SquaresOverlap(*light, *c)) continue;
    ++c->overlaps;
    ++light->overlaps;
    if (c->overlaps > kMaxLightOverlaps) over.Note(c);
  }
  if (light->overlaps > kMaxLightOverlaps) over.Note(light);
  LightGrid::Register(light);
  // May take the new light itself out of the grid again; the result is still 1, since it remains a
  // light of the frame.
  ThinOverlaps(over);
  return 1;
}

float FastInverseSqrt(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  const uint32_t exponent = ((0xBE7FFFFFu - u) >> 1) & 0x7F800000u;
  // The index is the lowest exponent bit followed by the top five mantissa bits; the exponent bit
  // picks the table half, as halving the exponent depends on its parity. For x = 4 the exponent
  // part is 0.25 and the index 32, whose entry 255 gives 0.25 * (1 + 255/256), about 0.499.
  const uint32_t mantissa = static_cast<uint32_t>(kInverseSqrtTable[(u >> 18) & 63]) << 15;
  const uint32_t bits = exponent | mantissa;
  float result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}
