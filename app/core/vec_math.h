#pragma once
// Small vector arithmetic of the world code.

#include "app/core/orientation.h"

inline Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 Negate(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float LengthSquared(const Vector3& a) { return Dot(a, a); }

// The rotation part of m applied to v.
inline Vector3 Rotate(const Matrix34& m, const Vector3& v) {
  return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
          m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
          m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}
// m applied to the point p (rotation, then translation).
inline Vector3 Apply(const Matrix34& m, const Vector3& p) {
  const Vector3 r = Rotate(m, p);
  return {r.x + m.m[0][3], r.y + m.m[1][3], r.z + m.m[2][3]};
}
