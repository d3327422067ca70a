#pragma once
// The sight of the player's tank: the aim point the player moves on the screen and the object
// under it.

#include <cstdint>

class GameObject;

class Sight {
 public:
  // The object under the sight while it still carries its identity and has hit points left;
  // else null (the sight forgets it).
  GameObject* GetTarget();
  // Moves the aim point, kept inside the aim bounds.
  void MoveAimPoint(int dx, int dy);
  // The rectangle the aim point moves in, in screen pixels.
  void GetAimBounds(int* left, int* top, int* right, int* bottom) const;
  // The aim point's screen y.
  int GetAimY() const;

  int32_t m_aimX = 320;
  int32_t m_aimY = 240;
  int32_t m_bounds[4] = {0, 0, 640, 480};  // left, top, right, bottom
  GameObject* m_target = nullptr;
};

// Allocates the sight with its defaults and makes it current.
void CreateSight();
// Frees the current sight; safe when there is none.
void DestroySight();
// The current sight, or null.
Sight* GetSight();
