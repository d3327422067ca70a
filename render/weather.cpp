/*
 * Keeps lists of raindrops and snowflakes and moves, recycles and draws them in the space ahead of
 * the camera. InitWeather makes the particles, AdvanceWeather shifts them in world space by the
 * elapsed ticks, and UpdateWeather takes each into camera space, wraps or respawns those that have
 * left the view and queues their triangles. The shared state sits in gWeather. Drawing starts only
 * after AdvanceWeather has found a viewport and switched the weather on, and the camera matrix and
 * projection must already be set for the frame.
 */
#include "render/weather.h"

#include <cmath>
#include <new>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "render/backend_effects.h"
#include "render/effect_shape.h"
#include "render/level_vars.h"
#include "render/pooled_list.h"
#include "render/screen_triangle.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

struct RainDrop : public WeatherParticle, public MemObject {
  ScreenTriangle* streak = nullptr;  // owned, from the manager
};

struct SnowFlake : public WeatherParticle, public MemObject {
  ScreenTriangle* halves[2] = {nullptr, nullptr};  // owned, from the manager
};

constexpr int kParticlePoolCapacity = 100;

struct Weather {
  int32_t on = 0;
  // Set by RequestWeatherReset or on switching on; the next UpdateWeather consumes it and scatters
  // the particles afresh.
  int32_t resetRequest = 0;
  PooledList* rain = nullptr;
  // Drops at or past this index are retired: they go on falling until they leave the view, then
  // wait.
  int32_t rainDrawCount = kRainDrops;
  Vector3 rainVelocity;
  Vector3 rainStreak;
  float rainNear = kWeatherNear, rainFar = 0.0f;
  // Half the view's width and height per unit of depth, so the view at depth d reaches d * tanX to
  // either side.
  float tanX = 0.0f, tanY = 0.0f;
  // windAngle drives the strength of rain kind 1; windA and windB drive the wind of kind 2.
  float windAngle = 0.0f;
  float windRate = 2.0f;
  int32_t windA = 0, windB = 0;
  float windRateA = 2.0f, windRateB = 0.0f;
  PooledList* snow = nullptr;
  int32_t snowDrawCount = kSnowFlakes;
  float snowNear = kWeatherNear, snowFar = 0.0f;
  // The snow box has one size at every depth, unlike the rain's volume, which widens with
  // distance.
  float snowHalfWidth = 0.0f, snowHalfHeight = 0.0f;
  float driftAngle = 0.0f;
  float driftRate = 5.0f;
  TexRecord* snowTexture = nullptr;
};
Weather gWeather;

// The eight drift directions of the snow.
const Vector3 kDriftAxes[8] = {{5, -10, 5}, {8, 0, 0}, {0, 0, 8}, {-8, 0, 8}, {8, 0, -8}, {10, 0, 4}, {4, 0, 10}, {-15, 0, 4}};

// Camera space of gWorldToCamera: R w + t; back to the world: R^T (p - t).
Vector3 ToCamera(const Vector3& w) {
  const Matrix34& m = gWorldToCamera;
  return {m.m[0][0] * w.x + m.m[0][1] * w.y + m.m[0][2] * w.z + m.m[0][3],
          m.m[1][0] * w.x + m.m[1][1] * w.y + m.m[1][2] * w.z + m.m[1][3],
          m.m[2][0] * w.x + m.m[2][1] * w.y + m.m[2][2] * w.z + m.m[2][3]};
}

Vector3 ToWorld(const Vector3& p) {
  const Matrix34& m = gWorldToCamera;
  // The translation comes off first, then the transposed rotation is applied. The transpose is the
  // inverse only while the matrix holds a pure rotation, without scale.
  const float x = p.x - m.m[0][3], y = p.y - m.m[1][3], z = p.z - m.m[2][3];
  return {m.m[0][0] * x + m.m[1][0] * y + m.m[2][0] * z, m.m[0][1] * x + m.m[1][1] * y + m.m[2][1] * z,
          m.m[0][2] * x + m.m[1][2] * y + m.m[2][2] * z};
}

// Leaves the translation out, since a direction such as the rain streak does not depend on where
// the camera stands.
Vector3 RotateToCamera(const Vector3& v) {
  const Matrix34& m = gWorldToCamera;
  return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
          m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

// A random whole number in 0 .. span - 1 (a span below 1 counts as 1, never a division by 0).
int RandomBelow(float span) {
  // A span of 5.9 becomes 5 and gives 0 to 4. NaN and spans too large for an int also count as 1,
  // as their conversion would be undefined.
  const int n = (span >= 1.0f && span < 2147483647.0f) ? int(span) : 1;
  return os::Rand() % n;
}

// v brought into [-half, half) by whole steps of 2 half; false when it was inside already.
bool Wrap(float* v, float half) {
  // With half 10, a value of 23 becomes 3 and -12 becomes 8. A half of 0 or less leaves the value
  // alone, which avoids dividing by a zero width.
  if (!(half > 0.0f) || (*v >= -half && *v <= half)) return false;
  const float width = 2.0f * half;
  *v -= std::floor((*v + half) / width) * width;
  return true;
}

float ViewDepthHalf() { return float(*GetViewDistance()) / 2.0f; }

void TangentsFromViewport() {
  const ViewProjection& view = gViewProjection;
  if (view.scale > 0.0f) {
    // Bounds 640 pixels apart at a scale of 320 give a tangent of 1.
    gWeather.tanX = (view.right - view.left) / 2.0f / view.scale;
    gWeather.tanY = (view.bottom - view.top) / 2.0f / view.scale;
  } else {
    gWeather.tanX = gWeather.tanY = 0.0f;
  }
}

// When far is not beyond near, the random part is 0 and the result is nearDepth.
float RandomDepth(float nearDepth, float farDepth) { return float(RandomBelow(farDepth - nearDepth)) + nearDepth; }

void RespawnDropInView(RainDrop* drop) {
  // The depth is drawn first because it sets how wide and high the view is at that place.
  const float d = RandomDepth(gWeather.rainNear, gWeather.rainFar);
  const float hx = d * gWeather.tanX, hy = d * gWeather.tanY;
  const float x = float(RandomBelow(2.0f * hx)) - hx;
  const float y = float(RandomBelow(2.0f * hy)) - hy;
  drop->position = ToWorld(Vector3{x, y, d});
}

void RespawnDropAtTop(RainDrop* drop) {
  const float d = RandomDepth(gWeather.rainNear, gWeather.rainFar);
  const float hx = d * gWeather.tanX, hy = d * gWeather.tanY;
  const float x = float(RandomBelow(2.0f * hx)) - hx;
  drop->position = ToWorld(Vector3{x, -2.0f * hy, d});
}

void RespawnFlakeInBox(SnowFlake* flake, bool atTop) {
  const float d = RandomDepth(gWeather.snowNear, gWeather.snowFar);
  const float hw = gWeather.snowHalfWidth, hh = gWeather.snowHalfHeight;
  const float x = float(RandomBelow(2.0f * hw)) - hw;
  const float y = atTop ? -2.0f * hh : float(RandomBelow(2.0f * hh)) - hh;
  flake->position = ToWorld(Vector3{x, y, d});
}

ScreenTriangle* NewStreak() {
  ScreenTriangle* t = AllocScreenTriangle();
  // A drop without a triangle still moves and wraps; UpdateRainDrop just skips drawing it.
  if (!t) return nullptr;
  *t = ScreenTriangle{};
  t->flags = kTriLine;
  for (ScreenVertex& v : t->v) {
    v.r = 200.0f;
    v.g = 200.0f;
    v.b = 250.0f;
  }
  // Vertex 0 takes the tail and the other two the head, so the streak fades out towards its tail.
  t->v[0].a = 0.0f;
  t->v[1].a = 200.0f;
  t->v[2].a = 200.0f;
  return t;
}

ScreenTriangle* NewFlakeHalf() {
  ScreenTriangle* t = AllocScreenTriangle();
  if (!t) return nullptr;
  *t = ScreenTriangle{};
  t->flags = kTriTextured;
  t->texture = gWeather.snowTexture;
  return t;
}

// The rain flag must match what the list holds, as the node values are cast without a check. The
// pointer is taken by reference so that the caller's copy becomes null.
void FreeList(PooledList*& list, bool rain) {
  if (!list) return;
  for (ListNode* n = list->Begin(); n != list->End(); n = n->next) {
    if (rain) {
      RainDrop* drop = static_cast<RainDrop*>(n->value);
      FreeScreenTriangle(drop->streak);
      // Only the particle goes here; the node stays until the list is deleted, so n->next can
      // still be read.
      delete drop;
    } else {
      SnowFlake* flake = static_cast<SnowFlake*>(n->value);
      FreeScreenTriangle(flake->halves[0]);
      FreeScreenTriangle(flake->halves[1]);
      delete flake;
    }
  }
  delete list;  // the list's private pool goes with it
  list = nullptr;
}

// Moves every particle of a list by the vector of its place (drift k for i mod count).
template <class T>
void MoveAll(PooledList* list, const Vector3* by, int count) {
  if (!list) return;
  int i = 0;
  for (ListNode* n = list->Begin(); n != list->End(); n = n->next, ++i) {
    T* p = static_cast<T*>(n->value);
    // Rain passes a single vector for all drops. Snow passes eight, so flake 9 takes vector 1.
    const Vector3& d = by[i % count];
    p->position.x += d.x;
    p->position.y += d.y;
    p->position.z += d.z;
  }
}

// Clips the segment a-b (screen x, y, depth, 1/depth) to the viewport; false when nothing
// of it is left.
struct ScreenPoint {
  float x, y, z, w;
};
// Liang-Barsky clipping: the segment is a parameter range 0..1 that each viewport edge may
// shorten. With left at 0, a segment from x = -100 to x = 100 has p = -200 and q = -100, so t0
// rises to 0.5 and the segment now starts at x = 0.
bool ClipSegment(ScreenPoint* a, ScreenPoint* b) {
  const ViewProjection& view = gViewProjection;
  float t0 = 0.0f, t1 = 1.0f;
  const float dx = b->x - a->x, dy = b->y - a->y;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {a->x - view.left, view.right - a->x, a->y - view.top, view.bottom - a->y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it lies wholly inside or wholly outside, and a
    // division would be by zero.
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float r = q[i] / p[i];
    // A negative p means the segment enters across this edge, which can raise t0; a positive one
    // means it leaves, which can lower t1. Once the two cross, nothing is left.
    if (p[i] < 0.0f) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  // Both ends are needed for each new point, so they are copied before a and b are overwritten.
  const ScreenPoint from = *a, to = *b;
  auto at = [&](float t) {
    return ScreenPoint{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z),
                       from.w + t * (to.w - from.w)};
  };
  *a = at(t0);
  *b = at(t1);
  return true;
}

// Camera x points to the screen's left and y up, hence the subtractions. The depth must not be 0;
// UpdateRainDrop brings head and tail into the rain's depth range first.
ScreenPoint Project(const Vector3& c) {
  const ViewProjection& view = gViewProjection;
  return {view.centreX - view.scale * c.x / c.z, view.centreY - view.scale * view.aspect * c.y / c.z, c.z,
          1.0f / c.z};
}

void PutVertex(ScreenVertex* v, const ScreenPoint& p) {
  v->x = p.x;
  v->y = p.y;
  v->z = p.z;
  v->oow = p.w;
}

void UpdateRainDrop(RainDrop* drop, bool retired) {
  drop->retired = retired ? 1 : 0;
  // A finished drop stays undrawn until the draw count rises past its index again.
  if (drop->finished) {
    if (retired) return;
    RespawnDropAtTop(drop);
    drop->finished = 0;
  }
  Vector3 head = ToCamera(drop->position);
  // A drop outside the depth range gets a new random place instead of being wrapped, and its
  // camera position has to be worked out again.
  if (head.z < gWeather.rainNear || head.z > gWeather.rainFar) {
    RespawnDropInView(drop);
    head = ToCamera(drop->position);
  }
  const float d = head.z;
  const float halfW = d * gWeather.tanX, halfH = d * gWeather.tanY;
  // Sideways the drop re-enters at the opposite border, measured at its own depth.
  bool moved = Wrap(&head.x, halfW);
  const Vector3 streak = RotateToCamera(gWeather.rainStreak);
  // Covers head and tail whichever way the streak points, so the drop counts as gone only when its
  // whole streak is above or below the view.
  const float top = std::fmax(head.y, head.y + streak.y), bottom = std::fmin(head.y, head.y + streak.y);
  if (top < -halfH || bottom > halfH) {
    // Retired drops end here, out of sight, so a falling draw count thins the rain gradually.
    if (retired) {
      drop->finished = 1;
      return;
    }
    const bool leftAtTop = bottom > halfH;
    // Wrap stands before the || so that it runs even when x has already moved.
    moved = Wrap(&head.y, halfH) || moved;
    // A drop that left over the top comes back in a random column instead of its old one.
    if (leftAtTop) head.x = float(RandomBelow(2.0f * halfW)) - halfW;
  }
  // Unmoved drops skip the trip back to world space and so pick up no rounding error from it.
  if (moved) drop->position = ToWorld(head);
  if (!drop->streak) return;

  // The streak, cut to the near and far depths.
  Vector3 tail{head.x + streak.x, head.y + streak.y, head.z + streak.z};
  const float limit = tail.z < gWeather.rainNear ? gWeather.rainNear : tail.z > gWeather.rainFar ? gWeather.rainFar
                                                                                                 : tail.z;
  // With the head at depth 100, the tail at 20 and the near limit at 40, t is 0.75 and the tail is
  // cut three quarters of the way along. Equal depths are left out because the division would be
  // by zero.
  if (limit != tail.z && tail.z != head.z) {
    const float t = (limit - head.z) / (tail.z - head.z);
    tail = Vector3{head.x + t * (tail.x - head.x), head.y + t * (tail.y - head.y), limit};
  }
  ScreenPoint a = Project(tail), b = Project(head);
  if (!ClipSegment(&a, &b)) return;
  ScreenTriangle* t = drop->streak;
  PutVertex(&t->v[0], a);
  PutVertex(&t->v[1], b);
  // Vertices 1 and 2 coincide at the head, which reduces the triangle to the line that kTriLine
  // asks for.
  PutVertex(&t->v[2], b);
  QueueScreenTriangle(t);
}

void UpdateSnowFlake(SnowFlake* flake, bool retired) {
  flake->retired = retired ? 1 : 0;
  if (flake->finished) {
    if (retired) return;
    RespawnFlakeInBox(flake, true);
    flake->finished = 0;
  }
  Vector3 c = ToCamera(flake->position);
  bool moved = false;
  const float span = gWeather.snowFar - gWeather.snowNear;
  if (span > 0.0f && (c.z < gWeather.snowNear || c.z > gWeather.snowFar)) {
    // Depth wraps by whole spans, keeping x and y: with near 10 and far 110, a depth of 125
    // becomes 25.
    c.z -= std::floor((c.z - gWeather.snowNear) / span) * span;
    moved = true;
  }
  moved = Wrap(&c.x, gWeather.snowHalfWidth) || moved;
  // Tested before wrapping because a retired flake must stop at the border instead of coming round
  // again.
  if (c.y < -gWeather.snowHalfHeight || c.y > gWeather.snowHalfHeight) {
    if (retired) {
      flake->finished = 1;
      return;
    }
    moved = Wrap(&c.y, gWeather.snowHalfHeight) || moved;
  }
  if (moved) flake->position = ToWorld(c);
  // The projection below divides by the depth, and a flake is drawn only when both its triangles
  // exist.
  if (!(c.z > 0.0f) || !flake->halves[0] || !flake->halves[1]) return;

  const ViewProjection& view = gViewProjection;
  const float f = view.scale / c.z, w = 1.0f / c.z;
  const float h = kSnowFlakeHalfSize;
  float s = 0.0f, t = 0.0f;
  if (gWeather.snowTexture) EffectTextureExtents(gWeather.snowTexture, &s, &t);
  const float xs[4] = {c.x - h, c.x + h, c.x + h, c.x - h};
  const float ys[4] = {c.y + h, c.y + h, c.y - h, c.y - h};
  const float ss[4] = {0.0f, s, s, 0.0f};
  const float ts[4] = {0.0f, 0.0f, t, t};
  ScreenVertex corner[4];
  for (int k = 0; k < 4; ++k) {
    corner[k].x = view.centreX - f * xs[k];
    corner[k].y = view.centreY - f * ys[k];
    corner[k].z = c.z;
    corner[k].oow = w;
    // Texture coordinates are stored divided by depth, beside 1/depth itself: a coordinate of 64
    // at depth 4 is stored as 16.
    corner[k].sow0 = ss[k] * w;
    corner[k].tow0 = ts[k] * w;
    corner[k].oow0 = w;
  }
  // The two triangles share the diagonal from corner 0 to corner 2.
  const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int half = 0; half < 2; ++half) {
    ScreenTriangle* tri = flake->halves[half];
    // Flags, texture and corners are written again each frame, so what the last clip did to them
    // does not matter.
    tri->flags = kTriTextured;
    tri->texture = gWeather.snowTexture;
    for (int k = 0; k < 3; ++k) tri->v[k] = corner[order[half][k]];
    ClipAndQueueTriangle(tri);
  }
}

}  // namespace

void InitWeather() {
  // Makes a repeated call start over without leaking the previous particles.
  FreeWeather();
  gWeather.rain = new PooledList(kParticlePoolCapacity);
  for (int i = 0; i < kRainDrops; ++i) {
    RainDrop* drop = new RainDrop();
    drop->streak = NewStreak();
    // A refused drop is in no list, so FreeList would not reach it and it must be freed here.
    if (!gWeather.rain->PushBack(drop)) {
      FreeScreenTriangle(drop->streak);
      delete drop;
    }
  }
  gWeather.rainDrawCount = kRainDrops;
  gWeather.rainVelocity = Vector3{};
  gWeather.rainStreak = Vector3{};
  // The weather stays off until AdvanceWeather sees a viewport; the reset requested then gives the
  // particles their first places.
  gWeather.on = 0;
  CreateSnowFlakes(kSnowFlakes);
}

void CreateSnowFlakes(int count) {
  // The texture is loaded once and kept when the flakes are made anew; FreeWeather clears the
  // pointer, so the next call loads it again.
  if (!gWeather.snowTexture) {
    const char* name = "bitmaps\\effects\\snow.3df";
    gWeather.snowTexture = LoadTexture(name);
    if (!gWeather.snowTexture) {
      DebugPrintf("Error: Texture '%s' not found for snowflakes", name);
      DebugPrintf("\nCALLING MR. YUK MAN !!!\n");
      gWeather.snowTexture = LoadTexture("bitmaps\\mryukman.bmp");
    }
  }
  FreeList(gWeather.snow, false);
  gWeather.snow = new PooledList(kParticlePoolCapacity);
  // A request for 150 flakes makes 101.
  if (count > kParticlePoolCapacity + 1) count = kParticlePoolCapacity + 1;
  for (int i = 0; i < count; ++i) {
    SnowFlake* flake = new SnowFlake();
    flake->halves[0] = NewFlakeHalf();
    flake->halves[1] = NewFlakeHalf();
    gWeather.snow->PushBack(flake);
  }
  // Taken from the list itself, so the draw count matches the flakes it really holds.
  gWeather.snowDrawCount = gWeather.snow->Count();
}

void FreeWeather() {
  FreeList(gWeather.rain, true);
  FreeList(gWeather.snow, false);
  gWeather.snowTexture = nullptr;
  gWeather.on = 0;
  gWeather.resetRequest = 0;
}

void RequestWeatherReset() { gWeather.resetRequest = 1; }

void AdvanceWeather(int ticks) {
  if (!gWeather.on) {
    // A right bound of 0 means that no viewport has been set up. The call that switches the
    // weather on moves nothing.
    if (gViewProjection.right != 0.0f) {
      gWeather.on = 1;
      gWeather.resetRequest = 1;
    }
    return;
  }
  const float elapsed = float(ticks);
  if (gLevelVars.rain == 1) {
    // The angle gains 0.2 steps per tick, so a full turn of 2048 steps takes 10240 ticks.
    gWeather.windAngle += elapsed * gWeather.windRate * 0.1f;
    while (gWeather.windAngle > 2048.0f) gWeather.windAngle -= 2048.0f;
    const float s = TableSin(int(gWeather.windAngle));
    // The count swings with the sine: 50 drops at 1, 10 at 0, and none from -0.25 downwards, where
    // the shower pauses.
    const int count = int(s * 40.0f) + 10;
    gWeather.rainDrawCount = count > 0 ? count : 0;
    gWeather.rainVelocity = Vector3{0.0f, -40.0f, 0.0f};
    // The streak leads from head to tail and is the velocity times -2, so the tail trails above
    // the falling drop.
    gWeather.rainStreak = Vector3{0.0f, 80.0f, 0.0f};
  } else if (gLevelVars.rain == 2) {
    // Keeps the angle at 2048 or below by removing whole turns: 2049 becomes 1, while 2048 stays.
    auto advance = [ticks](int32_t* angle, float rate) {
      *angle += int32_t(float(ticks) * rate);
      if (*angle >= 2049) *angle -= 2048 * ((*angle - 1) >> 11);
    };
    advance(&gWeather.windA, gWeather.windRateA);
    advance(&gWeather.windB, gWeather.windRateB);
    const float u = TableSin(gWeather.windA), v = TableSin(gWeather.windB);
    // With both sines at 0 the velocity is (20, -50, 0) and the streak (-40, 100, 0).
    const Vector3 velocity{20.0f + 40.0f * u + 20.0f * v, -50.0f, 20.0f * u + 40.0f * v};
    gWeather.rainVelocity = velocity;
    gWeather.rainStreak = Vector3{-2.0f * velocity.x, -2.0f * velocity.y, -2.0f * velocity.z};
  }
  if (gLevelVars.rain == 1 || gLevelVars.rain == 2) {
    const Vector3 step{elapsed * gWeather.rainVelocity.x, elapsed * gWeather.rainVelocity.y,
                       elapsed * gWeather.rainVelocity.z};
    MoveAll<RainDrop>(gWeather.rain, &step, 1);
  }
  gWeather.driftAngle += elapsed * gWeather.driftRate;
  Vector3 drift[8];
  for (int k = 0; k < 8; ++k) {
    // The eight phases lie 30 degrees apart, and the factor is 2048 / 360 steps per degree: k = 3
    // is 90 degrees, or 512 steps.
    const float m = TableSin(int(gWeather.driftAngle) + int16_t(float(30 * k) * 5.688889f));
    // A steady drift of (5, -10, 5) per tick plus a swing along the axis: for k = 0 a sine of 1
    // doubles it and -1 cancels it.
    drift[k] = Vector3{(5.0f + m * kDriftAxes[k].x) * elapsed, (-10.0f + m * kDriftAxes[k].y) * elapsed,
                       (5.0f + m * kDriftAxes[k].z) * elapsed};
  }
  MoveAll<SnowFlake>(gWeather.snow, drift, 8);
}

void UpdateWeather() {
  if (!gWeather.on) return;
  const bool rain = gLevelVars.rain != 0, snow = gLevelVars.snow != 0;
  if (gWeather.resetRequest) {
    gWeather.resetRequest = 0;
    // The tangents and depth ranges must be renewed before the respawns below, which read them.
    TangentsFromViewport();
    if (rain && gWeather.rain) {
      gWeather.rainNear = kWeatherNear;
      gWeather.rainFar = ViewDepthHalf();
      for (ListNode* n = gWeather.rain->Begin(); n != gWeather.rain->End(); n = n->next) {
        RainDrop* drop = static_cast<RainDrop*>(n->value);
        RespawnDropInView(drop);
        drop->finished = 0;
      }
    }
    if (snow && gWeather.snow) {
      gWeather.snowNear = kWeatherNear;
      gWeather.snowFar = ViewDepthHalf();
      // The snow box takes the view's size at the middle depth: near 10 and far 210 give 110, and
      // a tangent of 0.5 then gives a half width of 55.
      const float mid = (gWeather.snowNear + gWeather.snowFar) / 2.0f;
      gWeather.snowHalfWidth = mid * gWeather.tanX;
      gWeather.snowHalfHeight = mid * gWeather.tanY;
      for (ListNode* n = gWeather.snow->Begin(); n != gWeather.snow->End(); n = n->next) {
        SnowFlake* flake = static_cast<SnowFlake*>(n->value);
        RespawnFlakeInBox(flake, false);
        flake->finished = 0;
      }
    }
  }
  if (rain && gWeather.rain) {
    int i = 0;
    // Retired drops are still updated, so that they can fall out of view and be marked finished.
    for (ListNode* n = gWeather.rain->Begin(); n != gWeather.rain->End(); n = n->next, ++i)
      UpdateRainDrop(static_cast<RainDrop*>(n->value), i >= gWeather.rainDrawCount);
  }
  if (snow && gWeather.snow) {
    int i = 0;
    for (ListNode* n = gWeather.snow->Begin(); n != gWeather.snow->End(); n = n->next, ++i)
      UpdateSnowFlake(static_cast<SnowFlake*>(n->value), i >= gWeather.snowDrawCount);
  }
}

int WeatherOn() { return gWeather.on; }
int RainDrawCount() { return gWeather.rainDrawCount; }
int SnowDrawCount() { return gWeather.snowDrawCount; }
Vector3 RainVelocity() { return gWeather.rainVelocity; }

// Walks the list, counting i down to 0; a negative index or one past the end gives null. The value
// is cast to the type that was stored and then converted to its base.
WeatherParticle* WeatherRainDrop(int i) {
  if (!gWeather.rain) return nullptr;
  for (ListNode* n = gWeather.rain->Begin(); n != gWeather.rain->End(); n = n->next, --i)
    if (i == 0) return static_cast<RainDrop*>(n->value);
  return nullptr;
}

WeatherParticle* WeatherSnowFlake(int i) {
  if (!gWeather.snow) return nullptr;
  for (ListNode* n = gWeather.snow->Begin(); n != gWeather.snow->End(); n = n->next, --i)
    if (i == 0) return static_cast<SnowFlake*>(n->value);
  return nullptr;
}

// Clamped to the flakes that exist: with 100 made, 500 becomes 100, and without a list the count
// is 0.
void SetSnowDrawCount(int count) {
  const int made = gWeather.snow ? gWeather.snow->Count() : 0;
  gWeather.snowDrawCount = count < 0 ? 0 : count > made ? made
                                                        : count;
}
