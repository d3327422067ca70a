#pragma once
// The explosion flashes: fading point lights from a pool of 20 that explosions and impacts add
// to the frames after them.

#include <cstdint>

#include "app/core/orientation.h"

constexpr int kExplosionFlashPool = 20;
constexpr int kExplosionFlashTicks = 32;
constexpr float kExplosionFlashIntensity = 9.0f;

struct ExplosionFlash {
  ExplosionFlash* next = nullptr;
  Vector3 position;
  float strength = 0.0f;
  float intensity = 0.0f;
  int32_t startTick = 0;
  int32_t duration = 0;

  // Takes the first free record (the caller checks that one exists) into the active list.
  static ExplosionFlash* Start(const Vector3& position, float strength, int32_t duration, float intensityFactor);
  // This frame's light; false (back to the free list) once it has faded.
  bool Update();
};

// The flash strength of a multi-effect kind (0 outside the 35 kinds).
float ExplosionFlashStrength(int effectKind);
// The multi-effect kind at tech level 0 at the point and, for a kind with a flash strength
// above 0.1, a flash light there while a record is free.
void SpawnEffectAndFlashAt(int effectKind, const Vector3& point);
bool ExplosionFlashFree();
int ActiveExplosionFlashCount();
ExplosionFlash* FirstActiveExplosionFlash();

// Each active flash adds its light to this frame (the world render calls it).
void UpdateExplosionFlashes();
// Level end: every active flash back to the free list.
void ResetExplosionFlashes();
