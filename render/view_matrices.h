#pragma once
// The camera's matrices, rebuilt by the current camera's update every frame.
//
// With roll a, pitch b and yaw c (2048-step angles) the camera's rotation R is
//   | cos a·cos c + sin a·sin b·sin c   cos a·sin b·sin c − sin a·cos c   cos b·sin c |
//   | sin a·cos b                       cos a·cos b                       −sin b      |
//   | sin a·sin b·cos c − cos a·sin c   cos a·sin b·cos c + sin a·sin c   cos b·cos c |
// so the camera looks along column 2: yaw 0 along +z, yaw 512 along +x, a positive pitch tilts
// the view down, roll turns it about the view axis. Camera space has x to the screen's left,
// y up and z forward.

#include <cstdint>

#include "app/core/orientation.h"

extern Matrix34 gWorldToCamera;  // [Rᵀ | −Rᵀ·eye]
extern Matrix34 gCameraToWorld;  // [R | eye]

// 0 when the yaw (as a signed 16-bit value, not wrapped) lies strictly between 256 and 768 or
// strictly between 1280 and 1792 (the view axis nearer the world's x axis), else 1.
extern int gViewAxisFlag;

// R of the table above for the given angles.
void CameraRotation(int16_t roll, int16_t pitch, int16_t yaw, Matrix34* out);

// Fills both matrices from the eye and the angles.
void BuildRotationMatrix(Matrix34* worldToCamera, Matrix34* cameraToWorld, const Vector3& eye,
                         int16_t roll, int16_t pitch, int16_t yaw);

// Sets gViewAxisFlag from the camera yaw (the camera calls it each frame). The software builds
// link their form (SetWalkAxisFlag, render/soft/block_buckets.h), which reduces the yaw to one
// turn first.
void SetViewAxisFlag(int16_t yaw);
