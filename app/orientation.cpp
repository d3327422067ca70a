/*
 * Answers orientation queries with fixed axes: rotations come out as the identity matrix whatever
 * the angles or placement.
 */
#include "app/orientation.h"

const Vector3 gZeroVector3{};

Matrix34 IdentityMatrix34() {
  Matrix34 m;
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
  return m;
}

void RotationFromAngles(int, int, int, Matrix34* out) { *out = IdentityMatrix34(); }
Matrix34* Placement::ToMatrix(Matrix34* out) const { *out = IdentityMatrix34(); return out; }
void Placement::RightVector(Vector3* out) const { *out = {1, 0, 0}; }
void Placement::UpVector(Vector3* out) const { *out = {0, 1, 0}; }
void Placement::ForwardVector(Vector3* out) const { *out = {0, 0, 1}; }
// Equals the velocity's component along the fixed forward vector (0, 0, 1).
float Placement::ForwardSpeed() const { return velocity.z; }
// The point is ignored, so no rotational part is added.
void Placement::PointVelocity(const Vector3&, Vector3* out) const { *out = velocity; }
