/*
 * Fills a caller's triangle array with sprites, fans, bands or bursts and prepares them for
 * colouring. Most builders place the vertices and record a ring number for them in m_rings; the
 * colour setters go through Colour, which finds vertices by that number. ApplyTexture works from
 * the finished positions, so it has to follow the geometry. Angles run at 2048 steps to a turn,
 * and circles, tori and spheres take their z from a unit dome.
 */
#include "render/effect_shape_template.h"

#include <cmath>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "app/files/settings_parser.h"

namespace {

constexpr int32_t kGivenFlags = kTriGiven;
constexpr int32_t kBurstFlags = kTriGiven | kTriLine;

// Template angles accumulate as floats and are looked up at their integer part.
float SinAt(float angle) { return TableSin(int(angle)); }
float CosAt(float angle) { return TableCos(int(angle)); }

// The height of a rim of radius r on the unit dome (0 beyond it).
float DomeHeight(float r) {
  // With r = 0.707 this leaves 0.5 and a height of 0.707; r = 1 gives 0. Beyond 1 the difference
  // is negative and must not reach the square root.
  const float h2 = 1.0f - r * r;
  return h2 > 0.0f ? std::sqrt(h2) : 0.0f;
}

void SetPoint(ScreenVertex* v, float x, float y, float z) {
  v->x = x;
  v->y = y;
  v->z = z;
  v->oow = 1.0f;
}

}  // namespace

// The triangles stay the caller's; m_rings is what the template owns and frees. A negative count
// becomes 0 before the size is worked out, and the extra byte keeps the request above zero for an
// empty template.
PolyTemplate::PolyTemplate(Kind kind, ScreenTriangle* triangles, int count)
    : m_kind(kind), m_triangles(triangles), m_count(count > 0 ? count : 0) {
  m_rings = static_cast<uint8_t*>(MemAllocOrExit(std::size_t(m_count) * 3 + 1, "a shape template"));
  std::memset(m_rings, kNoRing, std::size_t(m_count) * 3 + 1);
}

PolyTemplate::~PolyTemplate() { MemFree(m_rings); }

// Leaves the triangles as they are and marks no rings, which is why the colour setters refuse this
// kind.
PolyTemplate* PolyTemplate::MakeList(ScreenTriangle* triangles, int count) {
  return new PolyTemplate(Kind::kList, triangles, count);
}

PolyTemplate* PolyTemplate::MakeSprite(ScreenTriangle* triangles, int count) {
  PolyTemplate* t = new PolyTemplate(Kind::kSprite, triangles, count < 2 ? count : 2);
  // Two halves of the square from -1 to 1, sharing the diagonal from (1, -1) to (-1, 1). A count
  // of 1 builds just the first half.
  static const float kCorners[2][3][2] = {{{-1, -1}, {1, -1}, {-1, 1}}, {{1, -1}, {1, 1}, {-1, 1}}};
  for (int i = 0; i < t->m_count; ++i) {
    triangles[i].flags = kGivenFlags;
    for (int k = 0; k < 3; ++k) {
      SetPoint(&triangles[i].v[k], kCorners[i][k][0], kCorners[i][k][1], 0.0f);
      t->Mark(i, k, kCorners[i][k][1] < 0.0f ? kInnerRing : kOuterRing);
    }
  }
  return t;
}

PolyTemplate* PolyTemplate::MakeCircle(ScreenTriangle* triangles, int count, float radius) {
  PolyTemplate* t = new PolyTemplate(Kind::kCircle, triangles, count);
  t->BuildCircle(0, t->m_count, radius, kInnerRing, kOuterRing);
  return t;
}

PolyTemplate* PolyTemplate::MakeBurst(ScreenTriangle* triangles, int count, float length, float spreadDegrees) {
  PolyTemplate* t = new PolyTemplate(Kind::kBurst, triangles, count);
  // 2048 / 360 = 5.688889 turns degrees into table steps: 45 degrees become 256.
  const int16_t spread = int16_t(SettingsInt(spreadDegrees * 5.688889f));
  for (int i = 0; i < t->m_count; ++i) {
    const int theta = os::Rand() & 2047;
    // The random part is cut to hundredths: 0.375 gives 37, so with length 1 f is 0.37, the near
    // vertex lies at radius 0.185 and the far two at 0.37.
    const float f = float(int(NextRandom() * 100.0f)) * 0.01f * length;
    ScreenTriangle& tri = triangles[i];
    tri.flags = kBurstFlags;
    SetPoint(&tri.v[0], TableCos(theta) * f / 2.0f, TableSin(theta) * f / 2.0f, f / 2.0f);
    SetPoint(&tri.v[1], f * TableCos(theta + spread), f * TableSin(theta + spread), f);
    SetPoint(&tri.v[2], f * TableCos(theta), f * TableSin(theta), f);
    t->Mark(i, 0, kInnerRing);
    t->Mark(i, 1, kOuterRing);
    t->Mark(i, 2, kOuterRing);
  }
  return t;
}

PolyTemplate* PolyTemplate::MakeTorus(ScreenTriangle* triangles, int count, float inner, float middle) {
  PolyTemplate* t = new PolyTemplate(Kind::kTorus, triangles, count);
  // An odd count gives the spare triangle to the outer band: 25 splits into 12 and 13. Both bands
  // use the middle radius and the centre ring at their seam, so they meet in height and colour.
  const int half = t->m_count / 2;
  t->BuildRing(0, half, inner, middle, kInnerRing, kCentreRing);
  t->BuildRing(half, t->m_count - half, middle, 1.0f, kCentreRing, kOuterRing);
  return t;
}

PolyTemplate* PolyTemplate::MakeSphere(ScreenTriangle* triangles, int count) {
  PolyTemplate* t = new PolyTemplate(Kind::kSphere, triangles, count);
  // A band segment takes two triangles, so a third for the cap and the rest for the band give
  // equal angle steps: 24 splits into 8 and 16, both with steps of 256, and the seam at 0.707
  // lines up.
  const int cap = t->m_count / 3;
  t->BuildCircle(0, cap, 0.707f, kInnerRing, kCentreRing);
  t->BuildRing(cap, t->m_count - cap, 0.707f, 1.0f, kCentreRing, kOuterRing);
  return t;
}

void PolyTemplate::BuildCircle(int first, int count, float radius, uint8_t centreRing, uint8_t rimRing) {
  if (count <= 0) return;
  const float h = DomeHeight(radius);
  const float step = 2048.0f / float(count);
  float theta = 0.0f;
  for (int i = 0; i < count; ++i) {
    ScreenTriangle& tri = m_triangles[first + i];
    tri.flags = kGivenFlags;
    const float next = theta + step;
    SetPoint(&tri.v[0], 0.0f, 0.0f, 1.0f);
    SetPoint(&tri.v[1], radius * CosAt(theta), radius * SinAt(theta), h);
    SetPoint(&tri.v[2], radius * CosAt(next), radius * SinAt(next), h);
    Mark(first + i, 0, centreRing);
    Mark(first + i, 1, rimRing);
    Mark(first + i, 2, rimRing);
    theta = next;
  }
  // The summed float angle can end just under 2048 and be cut to 2047, leaving a sliver open. Both
  // vertices carry the rim ring, so later colours agree too.
  m_triangles[first + count - 1].v[2] = m_triangles[first].v[1];  // the fan closes exactly
}

void PolyTemplate::BuildRing(int first, int count, float inner, float outer, uint8_t innerRing,
                             uint8_t outerRing) {
  // Fewer than 3 segments cannot enclose an area, yet this is a report and not a refusal: 2 to 5
  // triangles are still built. The last triangle of an odd count is not written.
  if (count < 6)
    DebugPrintf("Need at least 6 polys for a Ring in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
  const int segments = count / 2;
  if (segments <= 0) return;
  const float he = DomeHeight(inner), hg = DomeHeight(outer);
  const float step = 2048.0f / float(segments);
  float theta = 0.0f;
  for (int s = 0; s < segments; ++s) {
    const float next = theta + step;
    ScreenTriangle& a = m_triangles[first + 2 * s];
    ScreenTriangle& b = m_triangles[first + 2 * s + 1];
    a.flags = kGivenFlags;
    b.flags = kGivenFlags;
    SetPoint(&a.v[0], inner * CosAt(theta), inner * SinAt(theta), he);
    SetPoint(&a.v[1], outer * CosAt(theta), outer * SinAt(theta), hg);
    SetPoint(&a.v[2], inner * CosAt(next), inner * SinAt(next), he);
    SetPoint(&b.v[0], inner * CosAt(next), inner * SinAt(next), he);
    SetPoint(&b.v[1], outer * CosAt(theta), outer * SinAt(theta), hg);
    SetPoint(&b.v[2], outer * CosAt(next), outer * SinAt(next), hg);
    const int ia = first + 2 * s, ib = ia + 1;
    Mark(ia, 0, innerRing);
    Mark(ia, 1, outerRing);
    Mark(ia, 2, innerRing);
    Mark(ib, 0, innerRing);
    Mark(ib, 1, outerRing);
    Mark(ib, 2, outerRing);
    theta = next;
  }
  // The band closes exactly on its first segment.
  ScreenTriangle& firstA = m_triangles[first];
  ScreenTriangle& lastA = m_triangles[first + 2 * segments - 2];
  ScreenTriangle& lastB = m_triangles[first + 2 * segments - 1];
  lastA.v[2] = firstA.v[0];
  lastB.v[0] = firstA.v[0];
  lastB.v[2] = firstA.v[1];
}

void PolyTemplate::Colour(uint8_t ring, const float rgba[4]) {
  for (int i = 0; i < m_count; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (m_rings[i * 3 + k] != ring) continue;
      ScreenVertex& v = m_triangles[i].v[k];
      v.r = rgba[0];
      v.g = rgba[1];
      v.b = rgba[2];
      v.a = rgba[3];
    }
  }
}

void PolyTemplate::SetInner(const float rgba[4]) {
  if (m_kind == Kind::kList) {
    DebugPrintf("Unexpected INNER command in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
    return;
  }
  Colour(kInnerRing, rgba);
}

void PolyTemplate::SetCenter(const float rgba[4]) {
  if (m_kind == Kind::kList) {
    DebugPrintf("Unexpected CENTER command in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
    return;
  }
  // Sprites, circles and bursts have no centre ring, so CENTER and INNER write the same vertices
  // there and the later word wins.
  const bool composite = m_kind == Kind::kTorus || m_kind == Kind::kSphere;
  Colour(composite ? kCentreRing : kInnerRing, rgba);
}

void PolyTemplate::SetOuter(const float rgba[4]) {
  if (m_kind == Kind::kList) {
    DebugPrintf("Unexpected OUTER command in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
    return;
  }
  Colour(kOuterRing, rgba);
}

void PolyTemplate::ApplyTexture(TexRecord* texture, float s, float t) {
  for (int i = 0; i < m_count; ++i) {
    ScreenTriangle& tri = m_triangles[i];
    tri.flags |= kTriTextured;
    tri.texture = texture;
    for (ScreenVertex& v : tri.v) {
      // Maps -1 to 1 onto 0 to s: with s = 2, x = 0 gives 1.
      v.sow0 = (v.x + 1.0f) * 0.5f * s;
      v.tow0 = (v.y + 1.0f) * 0.5f * t;
      v.oow0 = 1.0f;
    }
  }
}
