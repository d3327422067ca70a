#pragma once
// Nav points: at most 15 navigation markers on the overhead map, each with a name, a map icon
// and either a fixed position or up to 10 objects it follows. Made by the HUD start, freed by
// the HUD end; a nav point is named by its index 0..14, and 15 means none was free.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;

constexpr int kMaxNavPoints = 15;
constexpr int kMaxNavPointRefs = 10;
constexpr int kMaxNavPointNameLen = 32;

class NavPoint {
 public:
  NavPoint();
  // Not in use; references, position and name cleared (the style stays).
  void Clear();
  int IsInUse() const { return m_inUse; }
  // The x (z) of the first referenced object still alive; else the stored position's.
  float GetX() const;
  float GetZ() const;
  // The first live object's position, else the stored one.
  Vector3 Position() const;
  // The first referenced object still alive, or null.
  GameObject* FirstLiveObject() const;
  // 1 when the nav point refers to objects and none of them is alive.
  int AllObjectsGone() const;
  // The map icon of the style (styles outside 0..2 show icon 0) centred at (x, y); on the
  // large map also the name beside it.
  void Draw(int x, int y, int large) const;

  int32_t m_refGUIDs[kMaxNavPointRefs];
  GameObject* m_refObjects[kMaxNavPointRefs];
  float m_position[3];
  int32_t m_style;
  char m_name[kMaxNavPointNameLen];
  int32_t m_inUse;
};

extern NavPoint** gNavPoints;
extern int32_t numActiveNavPoints;

// The table of 15 empty records; 0 when it cannot be allocated. FreeNavPoints is safe twice.
int InitNavPoints();
void FreeNavPoints();

// The lowest free slot filled; 15 (and no change) when none is free. In a network game the
// nav point is sent to the peers (an object nav point only with an object).
int AddNavPoint(const char* name, int style, GameObject* object);
int AddNavPointAtLocation(const char* name, int style, const float position[3]);
// The given slot filled (nav points received from the host); an index outside 0..14 is
// refused, a slot in use is cleared first. Nothing is sent.
void SetNavPoint(const char* name, int style, GameObject* object, int index);
void SetNavPointAtLocation(const char* name, int style, const float position[3], int index);
// One more object for the nav point to follow (not sent).
void AddObjReferenceToNavPoint(int index, GameObject* object);
// Frees the slot; a free slot is left alone. The host tells the peers.
void RemoveNavPoint(int index);

// The map's check of a nav point in use: references whose objects no longer carry their
// identities are forgotten; when that left none, the nav point is freed (and no longer
// counted) and 1 comes back.
int ForgetGoneNavPointObjects(int index);
