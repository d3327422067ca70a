#pragma once
// Vectors, 3 x 4 transforms and the orientation of a placed body.
//
// A Matrix34 holds three rows of four floats: the rotation in the first three columns and the
// translation in the fourth, applied to column vectors. Angles are int16 of 2048 steps per
// turn: 0 along +z, 512 along +x; positive pitch tips the forward axis down.

#include <cstdint>

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

extern const Vector3 gZeroVector3;

struct Matrix34 {
  float m[3][4] = {};
};

// Identity rotation with a zero translation.
Matrix34 IdentityMatrix34();

// Where a body is and how it moves: position, angles, velocity (units per tick) and angular
// rates (angle steps per tick).
struct Placement {
  Vector3 position;
  int16_t yaw = 0;
  int16_t pitch = 0;
  int16_t roll = 0;
  Vector3 velocity;
  int16_t yawRate = 0;
  int16_t pitchRate = 0;
  int16_t rollRate = 0;

  // The body's matrix: columns right, up, forward and the position.
  Matrix34* ToMatrix(Matrix34* out) const;
  void RightVector(Vector3* out) const;
  void UpVector(Vector3* out) const;
  void ForwardVector(Vector3* out) const;
  // Forward axis times velocity.
  float ForwardSpeed() const;
  // Velocity of the world point p if it were fixed to the body, over one tick of turning.
  void PointVelocity(const Vector3& p, Vector3* out) const;
};

// The rotation part of the body matrix for the given yaw, pitch and roll.
void RotationFromAngles(int yaw, int pitch, int roll, Matrix34* out);
