/*
 * Turns 2048-step angles into rotation matrices and axis vectors through the sine and cosine
 * tables. RotationFromAngles is the shared core: ToMatrix adds the position to its result,
 * RightVector and UpVector pick a column, and PointVelocity uses it for one tick's turn.
 * ForwardVector and ForwardSpeed compute the third column directly, since roll has no part in it.
 */
#include "app/core/orientation.h"

#include "app/core/lookup_tables.h"

const Vector3 gZeroVector3{};

Matrix34 IdentityMatrix34() {
  Matrix34 m;
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
  return m;
}

// The turn is roll about z, then pitch about x, then yaw about y. The fourth column of out is left
// as it was.
void RotationFromAngles(int yaw, int pitch, int roll, Matrix34* out) {
  const float sy = TableSin(yaw), cy = TableCos(yaw);
  const float sp = TableSin(pitch), cp = TableCos(pitch);
  const float sr = TableSin(roll), cr = TableCos(roll);
  float(&r)[3][4] = out->m;
  r[0][0] = sy * (sp * sr) + cy * cr;
  r[0][1] = sy * (sp * cr) - cy * sr;
  r[0][2] = sy * cp;
  r[1][0] = sr * cp;
  r[1][1] = cr * cp;
  r[1][2] = -sp;
  r[2][0] = cy * (sp * sr) - sy * cr;
  r[2][1] = cy * (sp * cr) + sy * sr;
  r[2][2] = cy * cp;
}

Matrix34* Placement::ToMatrix(Matrix34* out) const {
  RotationFromAngles(yaw, pitch, roll, out);
  out->m[0][3] = position.x;
  out->m[1][3] = position.y;
  out->m[2][3] = position.z;
  return out;
}

void Placement::RightVector(Vector3* out) const {
  Matrix34 r;
  RotationFromAngles(yaw, pitch, roll, &r);
  *out = {r.m[0][0], r.m[1][0], r.m[2][0]};
}

void Placement::UpVector(Vector3* out) const {
  Matrix34 r;
  RotationFromAngles(yaw, pitch, roll, &r);
  *out = {r.m[0][1], r.m[1][1], r.m[2][1]};
}

void Placement::ForwardVector(Vector3* out) const {
  const float sy = TableSin(yaw), cy = TableCos(yaw);
  const float sp = TableSin(pitch), cp = TableCos(pitch);
  *out = {sy * cp, -sp, cy * cp};
}

float Placement::ForwardSpeed() const {
  const float sy = TableSin(yaw), cy = TableCos(yaw);
  const float sp = TableSin(pitch), cp = TableCos(pitch);
  return sy * cp * velocity.x - sp * velocity.y + cy * cp * velocity.z;
}

// Adds to the velocity the offset d from the body's position after the turn, less d before it.
// With yawRate 512 and d = (0, 0, 10), the turned offset is (10, 0, 0), which adds (10, 0, -10).
void Placement::PointVelocity(const Vector3& p, Vector3* out) const {
  const float dx = p.x - position.x, dy = p.y - position.y, dz = p.z - position.z;
  Matrix34 turn;
  RotationFromAngles(yawRate, pitchRate, rollRate, &turn);
  const float(&r)[3][4] = turn.m;
  const Vector3 v = velocity;
  out->x = v.x + dx * (r[0][0] - 1.0f) + dy * r[0][1] + dz * r[0][2];
  out->y = v.y + dx * r[1][0] + dy * (r[1][1] - 1.0f) + dz * r[1][2];
  out->z = v.z + dx * r[2][0] + dy * r[2][1] + dz * (r[2][2] - 1.0f);
}
