#pragma once
// Geometry the computer units, the player's tank, projectiles and the mission script share:
// lines of sight over the planner's walkability grid and over the terrain, cheap distances
// and angles, random points and directions from the shared random table, and the targeting
// tests. Positions are world coordinates (x and z in 0..131072); angles 2048 steps a turn,
// 0 along +z, 512 along +x.

#include <cstdint>

#include "app/core/orientation.h"

class AIObject;
class GameObject;

// The 512-unit cell of a world coordinate: rounded to the nearest integer, shifted right by 9
// and kept to 8 bits.
int WorldToCell(float coordinate);

// The squared distance between two points on the ground plane.
float Horizontal2(const Vector3& a, const Vector3& b);

// The walkability grid is free along the line (corner cells of each diagonal step included).
bool HasGridLineOfSight(const Vector3& from, const Vector3& to);
// The terrain does not rise above the straight line anywhere it crosses a cell border; never
// beyond 18000 units on either axis.
bool HasTerrainLineOfSight(const Vector3& a, const Vector3& b);

// 0..1024 between two angles.
int AngleDifference(int16_t a, int16_t b);
// The compass step (0, 256, ... 1792) nearest the direction; the zero vector gives 1792.
int OctantAngle(float x, float z);
// The larger absolute difference plus half the smaller.
float ApproxDistance(float ax, float az, float bx, float bz);
float ApproxLength(float x, float z);
// Yaw (0..2047) and pitch from the object toward the point.
void AimAngles(const Vector3& point, GameObject* object, int* yaw, int* pitch);
int AngleTo(float x, float z);

// A point at the distance around the centre inside the world: a random direction, then up to
// three quarter turns more; false when all four fall outside.
bool RandomPointAround(float centreX, float centreZ, float distance, float* x, float* z);
// (cos a, sin a) of a random angle.
void RandomDirection(float* cosine, float* sine);
// A random direction of unit length with components 0 or above.
Vector3 RandomDirection3();
// A point at the distance from the centre in a random direction within span around the angle
// (y kept).
void RandomPointInArc(int span, int centreAngle, float distance, const Vector3& centre, Vector3* out);

// Marches the ray in 512-unit steps; true with the point where it meets the ground, else the
// point (-1, -1, -1).
bool RayHitsTerrain(const Vector3& start, const Vector3& direction, float length, Vector3* hit);

// The unit (may be null) may attack the target.
bool IsValidTarget(GameObject* target, GameObject* unit);
// Not the local player's current tank, and an AI unit or a targetable structure.
bool IsTargetableNotLocalTank(GameObject* object);

// The object that carries the identity, found through the owner of its slot (0..8, present
// players only); null otherwise.
GameObject* LookupUnitGUID(int32_t guid);
