/*
 * Collects blended screen polygons in three linked lists and draws them through Glide.
 * AddBatchPolygon cuts records, corners, pointers and values from four fixed buffers, which
 * AllocEffectBatches must have made first. ResetEffectBatches rewinds the buffers and empties the
 * lists together, so a batch polygon is good only until the next reset. Each draw routine sets the
 * device state and hands DrawBatch a callback that fills in its own alpha or texture values. The
 * flat polygon list and the reciprocal table share no state with the batches.
 */
#include "render/effect_batches.h"

#include <cstring>

#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/glide/glide.h"
#include "render/backend_effects.h"
#include "render/render_poly.h"
#include "render/screen_space.h"
#include "render/screen_triangle.h"

namespace {

// The four buffers and what each holds: the polygon records, their corners, the corner
// pointers and the value pairs (their sizes in bytes as the batches were laid out for 32-bit
// records).
constexpr std::size_t kPolygonBytes = 8400;
constexpr std::size_t kVertexBytes = 13440;
constexpr std::size_t kPointerBytes = 3360;
constexpr std::size_t kValueBytes = 6720;
// Capacities come from the 32-bit record sizes while Alloc multiplies by sizeof, so wider pointers
// cost more bytes but change no count. Each corner takes one pointer and one value pair, so 840
// corners are the real limit: 280 triangles or 210 quads, before polygons or vertices run out.
constexpr std::size_t kPolygonCapacity = kPolygonBytes / 20;  // 420
constexpr std::size_t kVertexCapacity = kVertexBytes / 12;    // 1120
constexpr std::size_t kPointerCapacity = kPointerBytes / 4;   // 840
constexpr std::size_t kValueCapacity = kValueBytes / 8;       // 840 pairs

// The most corners a batch polygon may have to be drawn.
constexpr int kMaxBatchCorners = 32;

// A block with a cursor: Take moves the cursor on, and setting used to 0 gives everything back at
// once. The memory is raw or holds old records, so whoever takes elements must assign them.
template <class T>
struct Buffer {
  T* start = nullptr;
  std::size_t used = 0;
  std::size_t capacity = 0;

  bool Alloc(std::size_t n) {
    // A buffer already made is kept with its contents and cursor, which lets AllocEffectBatches be
    // called again after a partial failure.
    if (start) return true;
    start = static_cast<T*>(MemAlloc(sizeof(T) * n));
    capacity = start ? n : 0;
    used = 0;
    return start != nullptr;
  }
  void Free() {
    MemFree(start);
    start = nullptr;
    capacity = used = 0;
  }
  T* Take(std::size_t n) {
    // used never passes capacity, so the subtraction can't wrap. With 838 of 840 used, a request
    // for 3 is refused and the cursor stays.
    if (!start || n > capacity - used) return nullptr;
    T* taken = start + used;
    used += n;
    return taken;
  }
};

Buffer<BatchPolygon> gPolygons;
Buffer<BatchVertex> gVertices;
Buffer<BatchVertex*> gPointers;
Buffer<float> gValues;  // two per corner

// Indexed by the EffectBatch value, so a new batch kind needs a new entry here.
BatchPolygon* gHeads[3] = {nullptr, nullptr, nullptr};

TexRecord* gSpotTexture = nullptr;
int32_t* gReciprocals = nullptr;
constexpr int kReciprocalCount = 1024;

RenderPoly* gFlatList = nullptr;
int gFlatCount = 0;

// Alpha is taken from the vertices, which is why every fill callback sets it. The polygons are
// tested against depth but don't write it. The depth bias set here has to be put back to 0 by
// whoever draws.
void BeginBatchState() {
  grFogMode(GR_FOG_DISABLE);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grDepthMask(false);
  grCullMode(GR_CULL_DISABLE);
  grDepthBiasLevel(-100);
}

// Draws every polygon of a batch; fill gives each device vertex the batch's own values.
template <class Fill>
void DrawBatch(const BatchPolygon* list, Fill&& fill) {
  ScreenVertex corners[kMaxBatchCorners];
  for (const BatchPolygon* p = list; p; p = p->next) {
    const int n = p->vertexCount;
    // The corners array on the stack has kMaxBatchCorners places, so a larger count must not get
    // past this test.
    if (n < 3 || n > kMaxBatchCorners || !p->vertices) continue;
    for (int i = 0; i < n; ++i) {
      const BatchVertex& v = *p->vertices[i];
      ScreenVertex& out = corners[i];
      // Clearing first keeps values of the polygon before out of the fields that fill leaves
      // alone.
      out = ScreenVertex{};
      out.x = SnapToSubpixel(v.x);
      out.y = SnapToSubpixel(v.y);
      out.oow = v.oow;
      // Two values per corner: corner 3 reads values[6] and values[7].
      fill(&out, p->values ? p->values + 2 * i : nullptr);
    }
    if (n == 3) {
      GrVertex tri[3];
      static_assert(sizeof(GrVertex) == sizeof(ScreenVertex), "the device's vertex record");
      // The assertion covers the size alone; the fields of both vertex types must also keep the
      // same order.
      std::memcpy(tri, corners, sizeof tri);
      grDrawTriangle(&tri[0], &tri[1], &tri[2]);
    } else {
      DrawConvexPoly(n, corners);
    }
  }
  grDepthBiasLevel(0);
}

}  // namespace

int AllocEffectBatches() {
  if (!gPolygons.Alloc(kPolygonCapacity)) return 0;
  if (!gVertices.Alloc(kVertexCapacity)) return 0;
  if (!gPointers.Alloc(kPointerCapacity)) return 0;
  if (!gValues.Alloc(kValueCapacity * 2)) return 0;
  ResetEffectBatches();
  return 1;
}

int FreeEffectBatches() {
  gPolygons.Free();
  gVertices.Free();
  gPointers.Free();
  gValues.Free();
  // The heads point into the buffers just freed. The spot texture is merely forgotten, since its
  // record belongs to the texture table.
  for (BatchPolygon*& head : gHeads) head = nullptr;
  gSpotTexture = nullptr;
  return 1;
}

int LoadSpotTexture() {
  ImageRecord image{};
  if (!LoadSpriteTexture(&image, "data\\spot3dfx.bmp", 0)) {
    gSpotTexture = nullptr;
    return 0;
  }
  gSpotTexture = ImageTexture(image);
  return 1;
}

TexRecord* SpotTexture() { return gSpotTexture; }

int BuildReciprocalTable() {
  if (!gReciprocals) gReciprocals = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * kReciprocalCount));
  if (!gReciprocals) return 0;
  gReciprocals[0] = 0;
  // Reciprocals in 16.16 fixed point, rounded down: entry 3 is 21845.
  for (int i = 1; i < kReciprocalCount; ++i) gReciprocals[i] = 65536 / i;
  return 1;
}

int FreeReciprocalTable() {
  MemFree(gReciprocals);
  gReciprocals = nullptr;
  return 1;
}

int32_t ReciprocalTableEntry(int i) {
  return (gReciprocals && i >= 0 && i < kReciprocalCount) ? gReciprocals[i] : 0;
}

void ResetEffectBatches() {
  gPolygons.used = gVertices.used = gPointers.used = gValues.used = 0;
  for (BatchPolygon*& head : gHeads) head = nullptr;
}

BatchPolygon* AddBatchPolygon(EffectBatch batch, int count) {
  if (count < 3 || count > kMaxBatchCorners) return nullptr;
  // The cursors are saved so that the four takes succeed or fail together. If the pointers run out
  // after a polygon and its corners were taken, all of them go back and the list is untouched.
  const std::size_t polys = gPolygons.used, verts = gVertices.used, ptrs = gPointers.used, vals = gValues.used;
  BatchPolygon* p = gPolygons.Take(1);
  BatchVertex* corners = gVertices.Take(std::size_t(count));
  BatchVertex** pointers = gPointers.Take(std::size_t(count));
  float* values = gValues.Take(std::size_t(count) * 2);
  if (!p || !corners || !pointers || !values) {
    gPolygons.used = polys;
    gVertices.used = verts;
    gPointers.used = ptrs;
    gValues.used = vals;
    return nullptr;
  }
  *p = BatchPolygon{};
  p->vertexCount = count;
  p->vertices = pointers;
  p->values = values;
  for (int i = 0; i < count; ++i) {
    corners[i] = BatchVertex{};
    pointers[i] = &corners[i];
    values[2 * i] = values[2 * i + 1] = 0.0f;
  }
  BatchPolygon*& head = gHeads[int(batch)];
  // Added at the front, so a batch is drawn newest first.
  p->next = head;
  head = p;
  return p;
}

BatchPolygon* EffectBatchHead(EffectBatch batch) { return gHeads[int(batch)]; }

void DrawShadowBatch() {
  BeginBatchState();
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  grConstantColorValue(0);
  // Black at alpha 128 of 255 darkens what lies below by about half.
  DrawBatch(gHeads[int(EffectBatch::kShadow)], [](ScreenVertex* v, const float*) { v->a = 128.0f; });
}

void DrawSpotBatch() {
  BeginBatchState();
  const BatchPolygon* list = gHeads[int(EffectBatch::kSpot)];
  if (list && gSpotTexture) {
    grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                   GR_COMBINE_OTHER_TEXTURE, false);
    BindTexture(gSpotTexture);
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    DrawBatch(list, [](ScreenVertex* v, const float* values) {
      v->a = 128.0f;
      const float s = values ? values[0] : 0.0f, t = values ? values[1] : 0.0f;
      // Glide wants texture coordinates already multiplied by 1/w: s = 100 at oow = 0.5 is passed
      // as 50.
      v->sow0 = v->oow * s;
      v->tow0 = v->oow * t;
      v->oow0 = v->oow;
    });
    // Bilinear filtering is put back for whatever is drawn next.
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  } else {
    // BeginBatchState has set the bias, and DrawBatch, which would clear it, doesn't run on this
    // path.
    grDepthBiasLevel(0);  // nothing to draw without the spot texture
  }
}

void DrawLightBatch() {
  BeginBatchState();
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  grConstantColorValue(0xFFFFFFFFu);
  DrawBatch(gHeads[int(EffectBatch::kLight)], [](ScreenVertex* v, const float* values) {
    // A quarter of the sum is half the mean of the two: 255 and 255 give alpha 127.5.
    v->a = values ? (values[0] + values[1]) * 0.25f : 0.0f;
  });
}

RenderPoly* FlatPolyList() { return gFlatList; }
bool FlatPolyListEmpty() { return gFlatList == nullptr; }
int FlatPolyCount() { return gFlatCount; }

void AddFlatPoly(RenderPoly* poly) {
  if (!poly) return;
  // The link lies in the polygon itself, so it must not be added twice before a reset: adding the
  // head again would make it point to itself.
  poly->next = gFlatList;
  gFlatList = poly;
  ++gFlatCount;
}

void ResetFlatPolyList() {
  // Drops the links without freeing the polygons.
  gFlatList = nullptr;
  gFlatCount = 0;
}
