#pragma once
// The sight of the player's tank: the aim point the player moves on the screen and the object
// under it. The aim point stays on the screen's middle column, x = 320, in every resolution.

#include <cstdint>

class GameObject;

// What lies under the sight, as the tank's aiming reports it.
constexpr int32_t kSightNothing = 0;
constexpr int32_t kSightEnemyInRange = 1;
constexpr int32_t kSightAllyInRange = 2;
constexpr int32_t kSightEnemyBlocked = 3;
constexpr int32_t kSightAllyBlocked = 4;

class Sight {
 public:
  void GetAimPoint(int* x, int* y) const;
  int GetAimY() const;
  // Moves the aim point, kept inside the aim bounds (inclusive).
  void MoveAimPoint(int dx, int dy);
  // The rectangle the aim point moves in, in screen pixels.
  void GetAimBounds(int* left, int* top, int* right, int* bottom) const;
  // The object under the sight (null for none) and whether the guns can hit it; sets the
  // relation code from the alliance of its owner with the local player.
  void SetTarget(GameObject* object, int canHit);
  // The object while it still carries the stored identity and has hit points left; else the
  // object and identity are forgotten (the relation stays) and null comes back.
  GameObject* GetTarget();
  // The stored identity under the same test, else 0.
  int32_t GetTargetGuid();
  int32_t GetRelation() const { return m_relation; }

  int32_t m_aimX = 320;
  int32_t m_aimY = 205;
  int32_t m_bounds[4] = {320, 0, 320, 410};  // left, top, right, bottom
  GameObject* m_target = nullptr;
  int32_t m_targetGuid = 0;
  int32_t m_relation = kSightNothing;

 private:
  bool TargetStillValid();
};

// Allocates the sight with its defaults and makes it current (null when it cannot be had).
void CreateSight();
// Frees the current sight; safe when there is none.
void DestroySight();
// The current sight, or null.
Sight* GetSight();
