/*
 * Builds the five-point view volume and tests bodies against its planes. BuildViewPyramid turns
 * camera-space corners into world points; both tests derive the faces again from those points on
 * each call, so no cached planes can fall out of step with the pyramid. A body is rejected as soon
 * as one face has it wholly outside.
 */
#include "render/view_pyramid.h"

#include <cmath>

#include "app/core/detail_settings.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

ViewPyramid gViewPyramid;

void BuildViewPyramid(ViewPyramid* out, const Vector3& eye, int16_t roll, int16_t pitch,
                      int16_t yaw, float depth) {
  const double halfAngle = static_cast<double>(GetHalfFieldOfView()) * kDegreesToRadians;
  const float g = static_cast<float>(std::tan(halfAngle)) * depth;
  // Only this local copy changes. Pitches of -29, 0 and 29 become 30, while -30 passes through as
  // it is.
  if (pitch > -30 && pitch < 30) pitch = 30;
  Matrix34 rot;
  CameraRotation(roll, pitch, yaw, &rot);
  const float(&r)[3][4] = rot.m;
  // The corners run round the square, so neighbours in this list share a side. PyramidFaces relies
  // on that order.
  const float corners[4][2] = {{g, g}, {-g, g}, {-g, -g}, {g, -g}};
  out->points[0] = eye;
  for (int i = 0; i < 4; ++i) {
    const float c[3] = {corners[i][0], corners[i][1], depth};
    const float e[3] = {eye.x, eye.y, eye.z};
    float w[3];
    for (int row = 0; row < 3; ++row) {
      w[row] = ((r[row][0] * c[0] + r[row][1] * c[1]) + r[row][2] * c[2]) + e[row];
    }
    out->points[i + 1] = Vector3{w[0], w[1], w[2]};
  }
}

namespace {

Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A face of the pyramid as a unit normal pointing inside and its offset: a point p lies on the
// inner side when Dot(normal, p) - offset >= 0. Degenerate faces are left out (valid false).
struct Face {
  Vector3 normal;
  float offset = 0.0f;
  bool valid = false;
};

Face MakeFace(const Vector3& origin, const Vector3& a, const Vector3& b, const Vector3& inside) {
  Face face;
  Vector3 n = Cross(Sub(a, origin), Sub(b, origin));
  const float length = std::sqrt(Dot(n, n));
  // Coincident or collinear points give a zero cross product, which cannot be normalised. The face
  // stays invalid and the tests skip it.
  if (!(length > 0.0f)) return face;
  n = {n.x / length, n.y / length, n.z / length};
  float offset = Dot(n, origin);
  // The corner order does not decide which way the normal points: if the inside point falls on the
  // negative side, normal and offset are both negated, which keeps the same plane.
  if (Dot(n, inside) - offset < 0.0f) {
    n = {-n.x, -n.y, -n.z};
    offset = -offset;
  }
  face.normal = n;
  face.offset = offset;
  face.valid = true;
  return face;
}

// The four sides and the far face.
void PyramidFaces(const ViewPyramid& pyramid, Face faces[5]) {
  const Vector3* p = pyramid.points;
  Vector3 inside{};
  for (int i = 0; i < 5; ++i) inside = {inside.x + p[i].x, inside.y + p[i].y, inside.z + p[i].z};
  // The mean of the five points lies inside any pyramid that has volume, so it can orient all five
  // faces.
  inside = {inside.x / 5.0f, inside.y / 5.0f, inside.z / 5.0f};
  // The modulo closes the loop: the sides use corners 1-2, 2-3, 3-4 and 4-1, each with the eye.
  for (int i = 0; i < 4; ++i) faces[i] = MakeFace(p[0], p[1 + i], p[1 + (i + 1) % 4], inside);
  // The far corners share a plane, so three of them are enough.
  faces[4] = MakeFace(p[1], p[2], p[3], inside);
}

}  // namespace

bool SphereTouchesViewPyramid(const ViewPyramid& pyramid, const Vector3& centre, float radius) {
  Face faces[5];
  PyramidFaces(pyramid, faces);
  for (const Face& face : faces) {
    // The normal has unit length, so the difference is a distance. With radius 5, a centre 4 units
    // outside is kept and one 6 units outside is rejected.
    if (face.valid && Dot(face.normal, centre) - face.offset < -radius) return false;
  }
  return true;
}

bool BoxTouchesViewPyramid(const ViewPyramid& pyramid, const Vector3& min, const Vector3& max) {
  Face faces[5];
  PyramidFaces(pyramid, faces);
  for (const Face& face : faces) {
    if (!face.valid) continue;
    // The box corner farthest along the inward normal.
    const Vector3 corner{face.normal.x >= 0.0f ? max.x : min.x,
                         face.normal.y >= 0.0f ? max.y : min.y,
                         face.normal.z >= 0.0f ? max.z : min.z};
    // If even this corner is outside the face, the whole box is.
    if (Dot(face.normal, corner) - face.offset < 0.0f) return false;
  }
  return true;
}
