#pragma once
// Arithmetic on 3 x 4 affine transforms and the angles of a rotation.

#include <cstdint>

#include "app/core/orientation.h"

// dst = a x b; dst may be a or b.
void MultiplyTransforms(Matrix34* dst, const Matrix34& a, const Matrix34& b);
// out = m applied to p; out may be p.
void TransformPoint(Vector3* out, const Matrix34& m, const Vector3& p);
// Rotates in about the x (0), y (1) or z (2) axis by a 2048-step angle; any other axis leaves
// out unwritten.
void RotateAboutAxis(Vector3* out, const Vector3& in, int angle, int axis);
// The yaw (0 ... 2047) and pitch (-1023 ... 1024) of a rotation.
void MatrixToYawPitch(const Matrix34& m, int16_t* yaw, int16_t* pitch);
// As MatrixToYawPitch, with the roll (-1023 ... 1024).
void MatrixToYawPitchRoll(const Matrix34& m, int16_t* yaw, int16_t* pitch, int16_t* roll);

// An angle as a signed value: & 2047, then 1025 ... 2047 become -1023 ... -1.
inline int16_t SignedAngle(int angle) {
  const int a = angle & 2047;
  return static_cast<int16_t>(a >= 1025 ? a - 2048 : a);
}
