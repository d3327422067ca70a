#pragma once
// The I-FORCE force-feedback stick: its library, found by name at run time, the search for
// the stick on the ports, and the force effects the play loop pumps once per pass.

#include <cstdint>

// Loads the stick's library and finds its entry points; 0 when the library or any entry is
// missing.
int LoadIForceDll();
void UnloadIForceDll();
// Searches the stick on ports 1 to 4; 0 when none answers.
int DetectIForceStick();
// The library's position read into a record (x, y, a further word, the button bits); 0 when
// the read failed or the library is not loaded.
int IForceGetStickPosition(int32_t status[4]);
// The library's close of the stick.
void IForceCloseStick();

// _EnableForces is tried this often, 50 ms apart, before the stick is used without forces.
constexpr int kEnableForcesTries = 20;

// The eight force effects, each with its request, its parameters and its running flag.
enum ForceEffectKind {
  kForceJolt,
  kForceButtonReflexJolt,
  kForceXVibration,
  kForceYVibration,
  kForceBuffeting,
  kForceVectorForce,  // parameters: magnitude, direction, and y force or -1
  kForceXSpring,
  kForceYSpring,
  kForceEffectCount
};
struct ForceEffectState {
  int32_t requested;
  int32_t params[3];
  int32_t running;
};
extern ForceEffectState gForceEffects[kForceEffectCount];

// Starts the requested effects that are not running and clears the running ones no longer
// requested.
void UpdateForceEffects();
// Drops the buffeting request (camera shake and camera selection).
void ClearBuffetingForce();

// A handle on one of the five shared effect slots (owned by the tank and its weapons).
constexpr int kForceEffectSlotCount = 5;
class ForceEffectHandle {
 public:
  ForceEffectHandle() = default;
  // Does nothing: no effect is ever loaded into a slot.
  void Start() {}
  // Stops the slot's effect when there is one.
  void Stop();
  // Lets go of the slot: the last user frees it.
  void Release();

  int32_t m_inUse = 0;
  int32_t m_slot = -1;
};
