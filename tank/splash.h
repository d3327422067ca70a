#pragma once
// The splash a projectile, a wreck or a debris piece makes where it lands on a splash surface
// (the water kinds of the terrain cells): a spray of particles thrown up from the surface.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;

// The terrain cell flags of the water kinds.
constexpr uint8_t kSplashSurfaceFlags = 0x10 | 0x40;

// The flags of the terrain cell under the point (cell = coordinate >> 9); 0 without terrain.
uint8_t TerrainFlagsAt(float x, float z);
// The splash of the object on a surface of those flags: its size twice the object's radius.
void SplashAt(uint8_t terrainFlags, GameObject* object);
// The same at a point for a size (the debris' twice its sequence's size).
void SplashAtPoint(uint8_t terrainFlags, const Vector3& point, float size);
