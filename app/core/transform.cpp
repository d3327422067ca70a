#include "app/core/transform.h"

#include <cmath>

#include "app/core/lookup_tables.h"

void MultiplyTransforms(Matrix34* dst, const Matrix34& a, const Matrix34& b) {
  Matrix34 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.m[i][3] = a.m[i][0] * b.m[0][3] + a.m[i][1] * b.m[1][3] + a.m[i][2] * b.m[2][3] + a.m[i][3];
  }
  *dst = r;
}

void TransformPoint(Vector3* out, const Matrix34& m, const Vector3& p) {
  const Vector3 in = p;
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = m.m[i][0] * in.x + m.m[i][1] * in.y + m.m[i][2] * in.z + m.m[i][3];
  *out = {r[0], r[1], r[2]};
}

void RotateAboutAxis(Vector3* out, const Vector3& in, int angle, int axis) {
  const float c = TableCos(angle);
  const float s = TableSin(angle);
  const Vector3 v = in;
  switch (axis) {
    case 0: *out = {v.x, c * v.y - s * v.z, s * v.y + c * v.z}; break;
    case 1: *out = {c * v.x - s * v.z, v.y, s * v.x + c * v.z}; break;
    case 2: *out = {c * v.x - s * v.y, s * v.x + c * v.y, v.z}; break;
    default: break;
  }
}

namespace {

// Beyond this the arcsine loses resolution, so the angle is taken from the other component.
constexpr float kHalfRoot2 = 0.7071067f;

// The angle of a unit vector whose sine component is s and cosine component c.
int AngleOf(float s, float c) {
  int a;
  if (std::fabs(s) >= kHalfRoot2) {
    a = 512 - TableAsin(c);
    if (s < 0.0f) a = 2048 - a;
  } else {
    a = TableAsin(s);
    if (c < 0.0f) a = 1024 - a;
  }
  return a;
}

// Pitch, its cosine, and the yaw (0 ... 2047); false when the pitch cosine is zero (the yaw
// is then taken from the right axis and there is no roll).
bool YawPitch(const Matrix34& m, int16_t* yaw, int16_t* pitch, float* g) {
  const float(&r)[3][4] = m.m;
  int p = TableAsin(-r[1][2]);
  if (r[1][1] < 0.0f) p = 1024 - p;
  *pitch = SignedAngle(p);
  *g = TableCos(*pitch);
  if (*g == 0.0f) {
    int y = TableAsin(-r[2][0]);
    if (r[0][0] < 0.0f) y = 1024 - y;
    *yaw = static_cast<int16_t>(y & 2047);
    return false;
  }
  *yaw = static_cast<int16_t>(AngleOf(r[0][2] / *g, r[2][2] / *g) & 2047);
  return true;
}

}  // namespace

void MatrixToYawPitch(const Matrix34& m, int16_t* yaw, int16_t* pitch) {
  float g;
  YawPitch(m, yaw, pitch, &g);
}

void MatrixToYawPitchRoll(const Matrix34& m, int16_t* yaw, int16_t* pitch, int16_t* roll) {
  float g;
  if (!YawPitch(m, yaw, pitch, &g)) {
    *roll = 0;
    return;
  }
  *roll = SignedAngle(AngleOf(m.m[1][0] / g, m.m[1][1] / g));
}
