// Triangles, lines and points through the scan converter and the pixel pipeline.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/glide/byte_hash.h"
#include "platform/glide/device.h"
#include "platform/glide/draw_queue.h"
#include "platform/glide/pixel_pipeline.h"
#include "platform/glide/recorder.h"

namespace glide {

namespace {

float ScreenY(const Device& d, float y) { return d.origin == GR_ORIGIN_LOWER_LEFT ? float(d.height) - y : y; }

// The jobs of the last few states drawn in, each kept while nothing it was made from has
// changed: the render state and fog table (compared whole), and what InvalidateJobCache stands
// for. The game draws runs of triangles in one state, often going back and forth between
// several (the terrain's tiles, the models' parts, the HUD's pictures), and preparing a job
// looks up the textures and their levels. A download under a job's sources (InvalidateJobsOver)
// leaves the job as it is but for its decoded textures, which it takes again before its next
// use: the HUD downloads each of its picture tiles in one place and draws it in one state.
struct CachedJob {
  bool valid = false;
  bool drawable = false;
  bool texelsStale = false;  // its textures are to be taken again (a drawable job's)
  uint64_t number = 0;       // the preparation's: the draw queue shares a job between triangles of one number
  uint64_t lastUse = 0;
  uint64_t key = 0;  // StateKey of what it was made from
  // The device's count of state changes when the entry was last found to match: while the
  // count stays, so does the match, and the state need not be compared again.
  uint64_t matchedAt = ~uint64_t(0);
  PixelJob job;
  RenderState state{};
  uint8_t fog[GR_FOG_TABLE_SIZE] = {};
};
constexpr int kCachedJobs = 8;
// On lines of its own: the caller writes it with every triangle, and the drawing workers must
// not share those lines with what they read.
struct alignas(64) JobCache {
  CachedJob entry[kCachedJobs];
  int current = 0;
  uint64_t preparations = 0, uses = 0;
};
JobCache gJobCache;

bool MadeFrom(const CachedJob& c, const Device& d) {
  return c.valid && std::memcmp(&c.state, &d.State(), sizeof c.state) == 0 &&
         std::memcmp(c.fog, d.FogTable(), sizeof c.fog) == 0;
}

// The render state and fog table hashed, to find a cached job without comparing every entry whole.
uint64_t StateKey(const Device& d) {
  return HashBytes(d.FogTable(), GR_FOG_TABLE_SIZE, HashBytes(&d.State(), sizeof(RenderState), 0));
}

// The prepared job for the device's current state (and its number), or null when nothing can
// be drawn.
PixelJob* CurrentJob(Device& d, uint64_t* number) {
  JobCache& cache = gJobCache;
  CachedJob* c = &cache.entry[cache.current];
  if (!(c->valid && c->matchedAt == d.StateChanges()) && !MadeFrom(*c, d)) {
    const uint64_t key = StateKey(d);
    int found = -1, oldest = 0;
    for (int k = 0; k < kCachedJobs; ++k) {
      const CachedJob& e = cache.entry[k];
      if (found < 0 && e.valid && e.key == key && MadeFrom(e, d)) found = k;
      const CachedJob& o = cache.entry[oldest];
      if (o.valid && (!e.valid || e.lastUse < o.lastUse)) oldest = k;
    }
    cache.current = found >= 0 ? found : oldest;
    c = &cache.entry[cache.current];
    if (found < 0) {
      c->drawable = PrepareJob(d, &c->job);
      c->texelsStale = false;
      c->number = ++cache.preparations;
      c->key = key;
      c->state = d.State();
      std::memcpy(c->fog, d.FogTable(), sizeof c->fog);
      c->valid = true;
    }
  }
  // New texels make a new preparation: the draw queue's copies of the job keep the old ones.
  if (c->texelsStale) {
    RefreshJobTextures(d, &c->job);
    c->texelsStale = false;
    c->number = ++cache.preparations;
  }
  c->matchedAt = d.StateChanges();
  c->lastUse = ++cache.uses;
  *number = c->number;
  return c->drawable ? &c->job : nullptr;
}

}  // namespace

void InvalidateJobCache() {
  for (CachedJob& c : gJobCache.entry) c.valid = false;
}

void InvalidateJobsOver(int tmu, uint32_t address, uint32_t bytes) {
  Device& d = Dev();
  if (tmu < 0 || tmu >= GLIDE_NUM_TMU) return;
  for (CachedJob& c : gJobCache.entry) {
    if (!c.valid) continue;
    if (!c.drawable)
      c.valid = false;
    else if (tmu < c.job.tmuCount && d.tmu[tmu].SharesPages(c.state.tmu[tmu], address, bytes))
      c.texelsStale = true;
  }
}

void DrawTriangleNow(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  Device& d = Dev();
  if (!d.Ready() || !a || !b || !c) return;
  // Twice the signed area of the triangle as the scan converter snaps it (TriangleSpans::Setup,
  // whose sign the culling takes), without the rest of its set-up, which whoever draws it does.
  // It is taken from the caller's vertices, not from a copy: reading a copy just written waits
  // for every store before it, and the last triangle's stores into the queue may be waiting on
  // the workers' cores.
  const GrVertex* const v[3] = {a, b, c};
  const float x[3] = {a->x, b->x, c->x};
  const float y[3] = {ScreenY(d, a->y), ScreenY(d, b->y), ScreenY(d, c->y)};
  int64_t area2 = 0;
  if (!raster::SnappedArea2(x, y, &area2)) return;
  if (d.origin == GR_ORIGIN_LOWER_LEFT) area2 = -area2;
  if ((d.State().cullMode == GR_CULL_NEGATIVE && area2 < 0) || (d.State().cullMode == GR_CULL_POSITIVE && area2 > 0))
    return;
  uint64_t jobNumber = 0;
  PixelJob* job = CurrentJob(d, &jobNumber);
  if (!job) return;
  ++d.stats.triangles;
  SubmitTriangle(*job, jobNumber, v, y, d.Clip());
}

void DrawLineNow(const GrVertex* a, const GrVertex* b, bool antialiased) {
  Device& d = Dev();
  if (!d.Ready() || !a || !b) return;
  PixelRun run;
  run.kind = antialiased ? PixelRun::kAntialiasedLine : PixelRun::kLine;
  if (!run.line.Setup(a->x, ScreenY(d, a->y), b->x, ScreenY(d, b->y))) return;
  uint64_t jobNumber = 0;
  const PixelJob* job = CurrentJob(d, &jobNumber);
  if (!job) return;
  VertexVaryings(*a, run.a);
  VertexVaryings(*b, run.b);
  SubmitPixels(*job, jobNumber, run, d.Clip());
}

void DrawPointNow(const GrVertex* a) {
  Device& d = Dev();
  if (!d.Ready() || !a) return;
  float fx = a->x, fy = ScreenY(d, a->y);
  if (!std::isfinite(fx) || !std::isfinite(fy)) return;
  double px = std::floor(double(fx)), py = std::floor(double(fy));
  raster::ClipRect clip = d.Clip();
  if (px < clip.x0 || px >= clip.x1 || py < clip.y0 || py >= clip.y1) return;
  uint64_t jobNumber = 0;
  const PixelJob* job = CurrentJob(d, &jobNumber);
  if (!job) return;
  PixelRun run;
  run.kind = PixelRun::kPoint;
  run.x = int(px);
  run.y = int(py);
  VertexVaryings(*a, run.a);
  SubmitPixels(*job, jobNumber, run, clip);
}

}  // namespace glide

void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  glide::CallScope scope("grDrawTriangle");
  scope.AddVertex(a);
  scope.AddVertex(b);
  scope.AddVertex(c);
  glide::DrawTriangleNow(a, b, c);
}

void grDrawLine(const GrVertex* a, const GrVertex* b) {
  glide::CallScope scope("grDrawLine");
  scope.AddVertex(a);
  scope.AddVertex(b);
  glide::DrawLineNow(a, b, false);
}

void grAADrawLine(const GrVertex* a, const GrVertex* b) {
  glide::CallScope scope("grAADrawLine");
  scope.AddVertex(a);
  scope.AddVertex(b);
  glide::DrawLineNow(a, b, true);
}

void grDrawPoint(const GrVertex* a) {
  glide::CallScope scope("grDrawPoint");
  scope.AddVertex(a);
  glide::DrawPointNow(a);
}
