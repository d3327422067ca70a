#pragma once
// Projection of a single world point, for the head-up display's screen box around a target.

#include "app/core/orientation.h"

// Moves p through gWorldToCamera and projects it with gViewProjection: p becomes (screen x,
// screen y, camera-space depth) and the result is the size in pixels of one world unit at that
// depth. A point at or behind the eye's plane (depth <= 0) becomes (−1000, −1000, −1000) with
// the result 0.
float ProjectWorldPoint(Vector3* p);
