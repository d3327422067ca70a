/*
 * Answers whether collision shapes, rays and single spheres touch, with the contact point and
 * normal or the distance along the ray. The shape entry points turn each shape into a kind index
 * and call the matching routine from a table, which InitCollisionTests must install first; until
 * then they report no hit. The sphere and face primitives further down need no table, and the
 * table routines are built on them. Results are 1 for a hit and 0 for none, and outputs mean
 * something only after a 1.
 */
#include "world/collision_tests.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "app/core/vec_math.h"

namespace {

constexpr float kFarDistance = 10000000.0f;
// Stands in where no direction can be derived: nearly coinciding centres, or a centre inside a
// hull.
const Vector3 kDefaultNormal{1.0f, 0.0f, 0.0f};

// Shape kind index: 0 sphere set, 1 hull, -1 any other shape.
int KindOf(const CollisionShape* shape) {
  // A null shape gets -1 like an unknown type, so the entry points need no null check of their
  // own.
  if (!shape) return -1;
  switch (shape->GetType()) {
    case kClassSphereSetShape: return 0;
    case kClassConvexHullShape: return 1;
    default: return -1;
  }
}

using PairTest = int (*)(CollisionShape* a, CollisionShape* b, bool swapped, Vector3* point, Vector3* normal);
using RayTest = int (*)(const Ray& ray, CollisionShape* shape);
using RayDistanceTest = int (*)(const Ray& ray, CollisionShape* shape, float* distance);
using SphereTest = int (*)(float r, const Vector3& c, CollisionShape* shape, Vector3* point, Vector3* normal);

// A nonzero swap means the test takes the two shapes in exchanged order.
struct PairEntry {
  int swap;
  PairTest test;
};
struct RayEntry {
  RayTest hit;
  RayDistanceTest nearest;
};
struct SphereEntry {
  SphereTest contact;
};

// Every index here is a KindOf result, so the rows must keep its order: sphere set, then hull.
struct Tables {
  PairEntry pairs[2][2];
  RayEntry rays[2];
  SphereEntry spheres[2];
};
const Tables* gTables = nullptr;

// These casts are unchecked; they hold because KindOf has already selected the table entry for
// that type.
SphereSetShape* AsSpheres(CollisionShape* s) { return static_cast<SphereSetShape*>(s); }
ConvexHullShape* AsHull(CollisionShape* s) { return static_cast<ConvexHullShape*>(s); }

// P lies strictly inside the face.
bool InsideFace(const ConvexFace& face, const Vector3& p) {
  for (int32_t i = 0; i < face.vertexCount; ++i) {
    // Edge normals point into the face, and normal i belongs to vertex i. With a vertex at x = 0
    // and normal (1, 0, 0), a point at x = 2 gives -2 and passes, while x = 0 gives 0 and is
    // rejected.
    if (Dot(Sub(face.vertices[i], p), face.edgeNormals[i]) >= 0.0f) return false;
  }
  return true;
}

// Sphere - face contact: the foot of the centre on the plane, inside the face, with the centre
// in front of the plane no farther than the radius.
bool SphereTouchesFace(float r, const Vector3& c, const ConvexFace& face, Vector3* p) {
  // The signed distance from the plane, which is comparable with the radius only if the face
  // normal has unit length. For radius 2, a centre 1.5 or 2 in front passes, while 2.1 in front or
  // 0.1 behind fails.
  const float s = Dot(face.normal, c) + face.d;
  if (s > r || s < 0.0f) return false;
  const Vector3 foot = Sub(c, Scale(face.normal, s));
  if (!InsideFace(face, foot)) return false;
  *p = foot;
  return true;
}

// The centre lies behind every face plane of the hull.
bool InsideHull(const ConvexHullShape* hull, const Vector3& c) {
  // A hull without faces would pass this loop as containing everything, so callers check the face
  // count first.
  for (int32_t f = 0; f < hull->m_faceCount; ++f) {
    const ConvexFace& face = hull->m_worldFaces[f];
    if (Dot(face.normal, c) + face.d > 0.0f) return false;
  }
  return true;
}

int SpheresVsSpheres(CollisionShape* a, CollisionShape* b, bool, Vector3* point, Vector3* normal) {
  const SphereSetShape* sa = AsSpheres(a);
  const SphereSetShape* sb = AsSpheres(b);
  for (int32_t i = 0; i < sa->m_sphereCount; ++i) {
    const CollisionSphere& x = sa->m_worldSpheres[i];
    for (int32_t j = 0; j < sb->m_sphereCount; ++j) {
      const CollisionSphere& y = sb->m_worldSpheres[j];
      // The first overlapping pair in array order is reported, not the deepest one.
      if (SphereContact(x.radius, x.centre, y.radius, y.centre, point, normal)) return 1;
    }
  }
  return 0;
}

// The sphere set is a, the hull b; swapped when the caller's pair was (hull, sphere set).
int SpheresVsHull(CollisionShape* a, CollisionShape* b, bool swapped, Vector3* point, Vector3* normal) {
  const SphereSetShape* set = AsSpheres(a);
  const ConvexHullShape* hull = AsHull(b);
  for (int32_t i = 0; i < set->m_sphereCount; ++i) {
    const CollisionSphere& s = set->m_worldSpheres[i];
    for (int32_t f = 0; f < hull->m_faceCount; ++f) {
      const ConvexFace& face = hull->m_worldFaces[f];
      Vector3 p;
      if (!SphereTouchesFace(s.radius, s.centre, face, &p)) continue;
      *point = p;
      // The normal points from the caller's second shape towards its first. Unswapped, that is out
      // of the hull to the sphere; swapped, it runs from the sphere's centre to the foot on the
      // face.
      if (!swapped) {
        *normal = face.normal;
      } else {
        const Vector3 n = Sub(p, s.centre);
        const float length = std::sqrt(LengthSquared(n));
        *normal = length != 0.0f ? Scale(n, 1.0f / length) : n;
      }
      return 1;
    }
    // A centre deep inside the hull is behind every plane, so no face test accepts it; this
    // catches that case.
    if (hull->m_faceCount > 0 && InsideHull(hull, s.centre)) {
      *point = s.centre;
      *normal = kDefaultNormal;
      return 1;
    }
  }
  return 0;
}

int HullVsHull(CollisionShape*, CollisionShape*, bool, Vector3*, Vector3*) { return 0; }

// The ray test of one sphere or one face, in one form.
int RayElementDistance(const Ray& ray, const CollisionSphere& s, float* d) {
  return RayHitSphereDistance(ray, s.radius, s.centre, d);
}
int RayElementDistance(const Ray& ray, const ConvexFace& f, float* d) { return RayHitConvexFaceDistance(ray, f, d); }

// Overloading on the element type lets one loop serve both spheres and faces.
template <class Element>
int RayHitsAny(const Ray& ray, const Element* items, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    float d;
    if (RayElementDistance(ray, items[i], &d)) return 1;
  }
  return 0;
}

// The smallest distance of a hit, starting from a far best distance.
template <class Element>
int RayNearest(const Ray& ray, const Element* items, int32_t n, float* distance) {
  float best = kFarDistance;
  bool hit = false;
  for (int32_t i = 0; i < n; ++i) {
    float d;
    // Strictly smaller, so equal distances keep the earlier element, and a hit at kFarDistance or
    // beyond is not reported.
    if (RayElementDistance(ray, items[i], &d) && d < best) {
      best = d;
      hit = true;
    }
  }
  if (hit) *distance = best;
  return hit ? 1 : 0;
}

int RayHitsSpheres(const Ray& ray, CollisionShape* shape) {
  return RayHitsAny(ray, AsSpheres(shape)->m_worldSpheres, AsSpheres(shape)->m_sphereCount);
}
int RayNearestSphere(const Ray& ray, CollisionShape* shape, float* distance) {
  return RayNearest(ray, AsSpheres(shape)->m_worldSpheres, AsSpheres(shape)->m_sphereCount, distance);
}
int RayHitsFaces(const Ray& ray, CollisionShape* shape) {
  return RayHitsAny(ray, AsHull(shape)->m_worldFaces, AsHull(shape)->m_faceCount);
}
int RayNearestFace(const Ray& ray, CollisionShape* shape, float* distance) {
  return RayNearest(ray, AsHull(shape)->m_worldFaces, AsHull(shape)->m_faceCount, distance);
}

int SphereVsSpheres(float r, const Vector3& c, CollisionShape* shape, Vector3* point, Vector3* normal) {
  const SphereSetShape* set = AsSpheres(shape);
  for (int32_t i = 0; i < set->m_sphereCount; ++i) {
    const CollisionSphere& s = set->m_worldSpheres[i];
    if (SphereContact(r, c, s.radius, s.centre, point, normal)) return 1;
  }
  return 0;
}

// Faces are tried first and containment last, as in SpheresVsHull. Point and normal are
// overwritten even when the result is 0.
int SphereVsFaces(float r, const Vector3& c, CollisionShape* shape, Vector3* point, Vector3* normal) {
  const ConvexHullShape* hull = AsHull(shape);
  for (int32_t f = 0; f < hull->m_faceCount; ++f) {
    Vector3 p;
    if (SphereTouchesFace(r, c, hull->m_worldFaces[f], &p)) {
      *point = p;
      *normal = hull->m_worldFaces[f].normal;
      return 1;
    }
  }
  *point = c;
  *normal = kDefaultNormal;
  return (hull->m_faceCount > 0 && InsideHull(hull, c)) ? 1 : 0;
}

}  // namespace

void InitCollisionTests() {
  // Pair tests by (kind of the first shape, kind of the second): hull - sphere set runs the
  // sphere set - hull test with the shapes exchanged; two hulls never touch.
  static const Tables kTables = {
      {{{0, &SpheresVsSpheres}, {0, &SpheresVsHull}}, {{1, &SpheresVsHull}, {0, &HullVsHull}}},
      {{&RayHitsSpheres, &RayNearestSphere}, {&RayHitsFaces, &RayNearestFace}},
      {{&SphereVsSpheres}, {&SphereVsFaces}},
  };
  // The table is a constant static, so installing it again changes nothing and there is nothing to
  // release.
  gTables = &kTables;
}

void FreeCollisionTests() { gTables = nullptr; }

int CollideShapes(CollisionShape* a, CollisionShape* b, Vector3* point, Vector3* normal) {
  const int ka = KindOf(a);
  const int kb = KindOf(b);
  if (!gTables || ka < 0 || kb < 0) return 0;
  const PairEntry& entry = gTables->pairs[ka][kb];
  // For a hull a and a sphere set b, the entry is pairs[1][0] with swap 1, so SpheresVsHull
  // receives (b, a, true).
  return entry.swap ? entry.test(b, a, true, point, normal) : entry.test(a, b, false, point, normal);
}

int RayHitsShape(const Ray& ray, CollisionShape* shape) {
  const int k = KindOf(shape);
  return (gTables && k >= 0) ? gTables->rays[k].hit(ray, shape) : 0;
}

int RayHitShapeDistance(const Ray& ray, CollisionShape* shape, float* distance) {
  const int k = KindOf(shape);
  return (gTables && k >= 0) ? gTables->rays[k].nearest(ray, shape, distance) : 0;
}

int SphereHitsShape(float radius, const Vector3& centre, CollisionShape* shape, Vector3* point, Vector3* normal) {
  const int k = KindOf(shape);
  return (gTables && k >= 0) ? gTables->spheres[k].contact(radius, centre, shape, point, normal) : 0;
}

int SphereOverlap(float r1, const Vector3& c1, float r2, const Vector3& c2, Vector3* midpoint) {
  const Vector3 d = Sub(c1, c2);
  const float sum = r1 + r2;
  // Comparing squares avoids a root. Radii 2 and 3 overlap at centre distance 4 (16 < 25) but not
  // at 5, where they merely touch.
  if (!(LengthSquared(d) < sum * sum)) return 0;
  *midpoint = Scale(Add(c1, c2), 0.5f);
  return 1;
}

int SphereContact(float r1, const Vector3& c1, float r2, const Vector3& c2, Vector3* point, Vector3* normal) {
  const Vector3 d = Sub(c1, c2);
  const float sum = r1 + r2;
  const float d2 = LengthSquared(d);
  if (!(sum * sum > d2)) return 0;
  *point = Scale(Add(c1, c2), 0.5f);
  // Centres closer than 0.01 give no reliable direction, and dividing by their distance could
  // divide by zero.
  if (d2 < 0.0001f) {
    *normal = kDefaultNormal;
  } else {
    *normal = Scale(d, 1.0f / std::sqrt(d2));
  }
  return 1;
}

int RayHitsSphere(const Ray& ray, float radius, const Vector3& centre) {
  float d;
  return RayHitSphereDistance(ray, radius, centre, &d);
}

int RayHitSphereDistance(const Ray& ray, float radius, const Vector3& centre, float* distance) {
  const Vector3 w = Sub(centre, ray.origin);
  const float a = Dot(w, ray.direction);
  if (a < 0.0f) return 0;  // the centre lies behind the origin
  // With a unit direction, a is how far along the ray the centre lies, and q is the squared
  // half-length of the chord through the sphere. A centre 10 ahead and 3 aside with radius 5 gives
  // q = 25 + 100 - 109 = 16, so the distance is 10 - 4 = 6.
  const float q = radius * radius + a * a - LengthSquared(w);
  if (!(q >= 0.0f)) return 0;
  *distance = a - std::sqrt(q);
  return 1;
}

int RayHitsConvexFace(const Ray& ray, const ConvexFace& face) {
  float d;
  return RayHitConvexFaceDistance(ray, face, &d);
}

int RayHitConvexFaceDistance(const Ray& ray, const ConvexFace& face, float* distance) {
  const float facing = Dot(ray.direction, face.normal);
  if (!(facing < 0.0f)) return 0;  // met from behind or along the plane
  // Solves the plane equation for the ray parameter, which is a true distance only for a unit
  // direction. Normal (0, 1, 0) and d = -2 with an origin at height 10 looking straight down give
  // -(10 - 2) / -1 = 8. The facing test above keeps the divisor from being zero.
  const float t = -(Dot(face.normal, ray.origin) + face.d) / facing;
  if (!(t > 0.0f)) return 0;
  const Vector3 p = Add(ray.origin, Scale(ray.direction, t));
  if (!InsideFace(face, p)) return 0;
  *distance = t;
  return 1;
}
