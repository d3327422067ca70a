/*
 * Lends out fading lights from a fixed array threaded on two linked lists, one free and one
 * active. Start moves a record from the free list to the head of the active one, and
 * UpdateExplosionFlashes adds each light and gives back the faded ones. The pool links itself on
 * first use, so no separate set-up call is needed.
 */
#include "tank/explosion_flash.h"

#include "world/effects/multi_effect.h"
#include "render/flash_light.h"
#include "world/sim_ticks.h"

namespace {

ExplosionFlash gRecords[kExplosionFlashPool];
ExplosionFlash* gFree = nullptr;
ExplosionFlash* gActive = nullptr;
bool gMade = false;

void MakePool() {
  if (gMade) return;
  gMade = true;
  // Linking backwards leaves record 0 at the head of the free list.
  for (int i = kExplosionFlashPool - 1; i >= 0; --i) {
    gRecords[i].next = gFree;
    gFree = &gRecords[i];
  }
}

constexpr int kFxMslObj = 21;
constexpr int kFxGunGrnd = 22;
constexpr int kFxGunObj = 23;
constexpr float kFlashStrength = 512.0f;
constexpr float kMinFlashStrength = 0.1f;
constexpr float kMinLitStrength = 100.0f;

}  // namespace

float ExplosionFlashStrength(int effectKind) {
  return (effectKind == kFxMslObj || effectKind == kFxGunGrnd || effectKind == kFxGunObj) ? kFlashStrength : 0.0f;
}

bool ExplosionFlashFree() {
  MakePool();
  return gFree != nullptr;
}

ExplosionFlash* ExplosionFlash::Start(const Vector3& position, float strength, int32_t duration, float intensityFactor) {
  MakePool();
  ExplosionFlash* f = gFree;
  if (!f) return nullptr;
  gFree = f->next;
  f->position = position;
  f->strength = strength;
  f->duration = duration;
  f->intensity = intensityFactor * kExplosionFlashIntensity;
  f->startTick = gGameTick;
  f->next = gActive;
  gActive = f;
  return f;
}

bool ExplosionFlash::Update() {
  // Eight ticks into a flash of 32 this gives 0.75, so a strength of 512 is passed on as 1152 and
  // an intensity of 9 as 6.75. A duration of 0 or less ends the flash at its first update.
  const float f = duration > 0 ? 1.0f - float(gGameTick - startTick) / float(duration) : -1.0f;
  if (f < 0.0f) return false;
  const float lit = f > 1.0f ? 1.0f : f;
  if (strength > kMinLitStrength) AddFlashLight(position, lit * strength * 3.0f, lit * intensity);
  return true;
}

void SpawnEffectAndFlashAt(int effectKind, const Vector3& point) {
  SpawnMultiFx(effectKind, 0, point);
  const float strength = ExplosionFlashStrength(effectKind);
  if (effectKind >= 1 && effectKind <= 34 && strength > kMinFlashStrength && ExplosionFlashFree())
    ExplosionFlash::Start(point, float(int(strength)), kExplosionFlashTicks, 1.0f);
}

int ActiveExplosionFlashCount() {
  int n = 0;
  for (ExplosionFlash* f = gActive; f; f = f->next) ++n;
  return n;
}

ExplosionFlash* FirstActiveExplosionFlash() { return gActive; }

void UpdateExplosionFlashes() {
  // Holding the address of the link lets the head and later records be unlinked alike. After a
  // removal it stays put, since it already leads to the next record.
  ExplosionFlash** link = &gActive;
  while (ExplosionFlash* f = *link) {
    if (f->Update()) {
      link = &f->next;
    } else {
      *link = f->next;
      f->next = gFree;
      gFree = f;
    }
  }
}

void ResetExplosionFlashes() {
  MakePool();
  while (ExplosionFlash* f = gActive) {
    gActive = f->next;
    f->next = gFree;
    gFree = f;
  }
}
