#pragma once
// The builders that a SHAPE block's geometry words work through while the block is parsed.
// A template writes into the shape's triangle array (or a part of it) and marks each vertex
// with a colour ring: the inner ring, the centre ring (composite templates only; the others
// colour their inner ring for CENTER) and the outer ring. Only the triangles remain when the
// template is deleted at the end of the block.

#include <cstdint>

#include "app/memory/memory.h"
#include "render/screen_triangle.h"

class PolyTemplate : public MemObject {
 public:
  enum class Kind { kList,
                    kSprite,
                    kCircle,
                    kBurst,
                    kRing,
                    kTorus,
                    kSphere };

  // A template over count triangles; no vertex belongs to a ring yet.
  PolyTemplate(Kind kind, ScreenTriangle* triangles, int count);
  ~PolyTemplate();
  PolyTemplate(const PolyTemplate&) = delete;
  PolyTemplate& operator=(const PolyTemplate&) = delete;

  // The geometry builders (each fills every triangle it can within the template's count).
  static PolyTemplate* MakeList(ScreenTriangle* triangles, int count);
  static PolyTemplate* MakeSprite(ScreenTriangle* triangles, int count);
  static PolyTemplate* MakeCircle(ScreenTriangle* triangles, int count, float radius);
  static PolyTemplate* MakeBurst(ScreenTriangle* triangles, int count, float length, float spreadDegrees);
  static PolyTemplate* MakeTorus(ScreenTriangle* triangles, int count, float inner, float middle);
  static PolyTemplate* MakeSphere(ScreenTriangle* triangles, int count);

  // The colour words (r, g, b, a on the 0 to 255 scale); the plain list reports them.
  void SetInner(const float rgba[4]);
  void SetCenter(const float rgba[4]);
  void SetOuter(const float rgba[4]);
  // Every triangle of the template textured with T, its unit 0 coordinates from the vertex
  // positions: s = (x + 1) * 0.5 * S, t = (y + 1) * 0.5 * T'.
  void ApplyTexture(TexRecord* texture, float s, float t);

  Kind GetKind() const { return m_kind; }
  int Count() const { return m_count; }

 private:
  enum Ring : uint8_t { kNoRing = 0,
                        kInnerRing = 1,
                        kCentreRing = 2,
                        kOuterRing = 3 };
  void Colour(uint8_t ring, const float rgba[4]);
  void Mark(int triangle, int vertex, uint8_t ring) { m_rings[triangle * 3 + vertex] = ring; }
  void BuildCircle(int first, int count, float radius, uint8_t centreRing, uint8_t rimRing);
  void BuildRing(int first, int count, float inner, float outer, uint8_t innerRing, uint8_t outerRing);

  Kind m_kind;
  ScreenTriangle* m_triangles;
  int m_count;
  uint8_t* m_rings;  // 3 per triangle
};
