#pragma once
// The player proximity grid: per world-grid cell, which human players have their tank within
// four cells; AI units and effects use it to skip work far from every player. Rebuilt as the
// first step of every simulation tick.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;

// 32 x 32 bytes, the cell (cx, cz) at cz * 32 + cx; bit p set when human player p has its
// tank within the 9 x 9 cells centred on the cell.
extern uint8_t gPlayerProximityGrid[32 * 32];

void UpdatePlayerProximityGrid();
// The proximity byte of the cell of (round(x) >> 12, round(z) >> 12).
uint8_t PlayersNearPoint(const Vector3& point);
// Without a second object the proximity byte of the object's cell; with one, 1 when either
// object's byte is not 0, else 0.
int PlayersNearObject(const GameObject* object, const GameObject* second);

// 1 when the horizontal distance to the current camera is below 24576 units.
int IsObjectNearCamera(const GameObject* object);
int IsPointNearCamera(const Vector3& point);
