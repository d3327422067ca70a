/*
 * Drives the force-feedback stick through function pointers looked up in its library at run time.
 * LoadIForceDll must succeed first; until then the other calls return without touching the
 * library. DetectIForceStick then picks the port, turns on the forces and starts position
 * reporting. Callers ask for effects by setting fields in gForceEffects, and each
 * UpdateForceEffects call compares request with running state and starts or clears effects to
 * match. ForceEffectHandle works apart from this, on its own table of counted slots.
 */
#include "app/input/iforce.h"

#include <cstring>

#include "platform/haptics/stick_library.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"

ForceEffectState gForceEffects[kForceEffectCount];

namespace {

// The library's entry points, in the order they are looked up.
struct Entries {
  haptics::InfoEntry initStick;
  haptics::InfoEntry getStickStatus;
  haptics::ValueEntry echo;
  haptics::CallEntry getStickError;
  haptics::CallEntry enableForces;
  haptics::CallEntry disableForces;
  haptics::CallEntry clearForces;
  haptics::CallEntry closeStick;
  haptics::ValueEntry setJoystickPort;
  haptics::EffectEntry jolt;
  haptics::EffectEntry buttonReflexJolt;
  haptics::CallEntry buttonReflexClear;
  haptics::EffectEntry xVibration;
  haptics::CallEntry xVibrationClear;
  haptics::EffectEntry yVibration;
  haptics::CallEntry yVibrationClear;
  haptics::EffectEntry buffeting;
  haptics::CallEntry buffetingClear;
  haptics::EffectEntry vectorForce;
  haptics::CallEntry vectorForceClear;
  haptics::EffectEntry xyVectorForce;
  haptics::ValueEntry enablePositionReporting;
  haptics::CallEntry disablePositionReporting;
  haptics::PositionEntry getStickPosition;
  haptics::EffectEntry xSpring;
  haptics::CallEntry xSpringClear;
  haptics::EffectEntry ySpring;
  haptics::CallEntry ySpringClear;
};

Entries gEntries;
bool gLibraryLoaded = false;

template <typename F>
bool Find(const char* name, F* out) {
  *out = reinterpret_cast<F>(haptics::FindEntryPoint(name));
  if (!*out) DebugPrintf("iforce.dll has no entry \"%s\"\n", name);
  return *out != nullptr;
}

// The chain stops at the first name not found, so one missing entry is logged even if several are
// absent.
bool FindEntries(Entries* e) {
  return Find("_InitStick", &e->initStick) && Find("_GetStickStatus", &e->getStickStatus) &&
         Find("_Echo", &e->echo) && Find("_GetStickError", &e->getStickError) &&
         Find("_EnableForces", &e->enableForces) && Find("_DisableForces", &e->disableForces) &&
         Find("_ClearForces", &e->clearForces) && Find("_CloseStick", &e->closeStick) &&
         Find("_SetJoystickPort", &e->setJoystickPort) && Find("_Jolt", &e->jolt) &&
         Find("_ButtonReflexJolt", &e->buttonReflexJolt) &&
         Find("_ButtonReflexClear", &e->buttonReflexClear) && Find("_XVibration", &e->xVibration) &&
         Find("_XVibrationClear", &e->xVibrationClear) && Find("_YVibration", &e->yVibration) &&
         Find("_YVibrationClear", &e->yVibrationClear) && Find("_Buffeting", &e->buffeting) &&
         Find("_BuffetingClear", &e->buffetingClear) && Find("_VectorForce", &e->vectorForce) &&
         Find("_VectorForceClear", &e->vectorForceClear) &&
         Find("_XYVectorForce", &e->xyVectorForce) &&
         Find("_EnablePositionReporting", &e->enablePositionReporting) &&
         Find("_DisablePositionReporting", &e->disablePositionReporting) &&
         Find("_GetStickPosition", &e->getStickPosition) && Find("_XSpring", &e->xSpring) &&
         Find("_XSpringClear", &e->xSpringClear) && Find("_YSpring", &e->ySpring) &&
         Find("_YSpringClear", &e->ySpringClear);
}

// The start and clear calls of each effect kind (the jolt has no clear).
struct EffectCalls {
  // Pointers to members name a field of Entries, not a function address. The table can therefore
  // be constant, while the calls go through whatever gEntries holds at that moment.
  haptics::EffectEntry Entries::*start;
  haptics::CallEntry Entries::*clear;
};
const EffectCalls kEffectCalls[kForceEffectCount] = {
    {&Entries::jolt, nullptr},
    {&Entries::buttonReflexJolt, &Entries::buttonReflexClear},
    {&Entries::xVibration, &Entries::xVibrationClear},
    {&Entries::yVibration, &Entries::yVibrationClear},
    {&Entries::buffeting, &Entries::buffetingClear},
    {&Entries::vectorForce, &Entries::vectorForceClear},
    {&Entries::xSpring, &Entries::xSpringClear},
    {&Entries::ySpring, &Entries::ySpringClear},
};

// The vector force has two entry points, chosen by the third parameter. With params {50, 90, -1}
// it calls vectorForce(50, 90); with {50, 90, 20} it calls xyVectorForce(50, 20) and the direction
// goes unused.
int32_t StartEffect(int kind, const ForceEffectState& effect) {
  if (kind == kForceVectorForce && effect.params[2] != -1)
    return gEntries.xyVectorForce(effect.params[0], effect.params[2]);
  return (gEntries.*kEffectCalls[kind].start)(effect.params[0], effect.params[1]);
}

struct ForceEffectSlot {
  int32_t free = 1;
  int32_t uses = 0;
  int32_t running = 0;  // an effect is loaded and playing (never, so far)
};
ForceEffectSlot gEffectSlots[kForceEffectSlotCount];

}  // namespace

int LoadIForceDll() {
  // Unloading first keeps a repeated call from holding the library twice.
  UnloadIForceDll();
  if (!haptics::LoadLibrary()) return 0;
  // The entries are gathered in a local copy and stored only when the set is complete.
  // gLibraryLoaded being true thus means that every pointer in gEntries can be called without a
  // null check.
  Entries found{};
  if (!FindEntries(&found)) {
    haptics::FreeLibrary();
    return 0;
  }
  gEntries = found;
  gLibraryLoaded = true;
  return 1;
}

void UnloadIForceDll() {
  if (!gLibraryLoaded) return;
  haptics::FreeLibrary();
  // The pointers lead into the library just freed, so they are cleared together with the flag.
  gEntries = Entries{};
  gLibraryLoaded = false;
}

int DetectIForceStick() {
  if (!gLibraryLoaded) return 0;
  for (int32_t port = 1; port <= 4; ++port) {
    gEntries.setJoystickPort(port);
    unsigned char info[60];
    std::memset(info, 0, sizeof info);
    if (gEntries.initStick(info)) {
      // The forces may take a moment to come up; a stick whose forces never do still steers.
      bool forces = false;
      // The pause comes before each try but the first, so 20 failed tries add 19 pauses, 950 ms in
      // all. The port is accepted whatever the outcome.
      for (int attempt = 0; attempt < kEnableForcesTries && !forces; ++attempt) {
        if (attempt > 0) os::SleepMs(50);
        forces = gEntries.enableForces() != 0;
      }
      if (!forces)
        DebugPrintf("I-FORCE stick on port %d: the forces could not be enabled\n", static_cast<int>(port));
      os::SleepMs(200);
      gEntries.enablePositionReporting(10);
      return 1;
    }
    os::SleepMs(100);
    // A port without an answer is closed before the next one is selected.
    gEntries.closeStick();
  }
  return 0;
}

int IForceGetStickPosition(int32_t status[4]) {
  if (!gLibraryLoaded || !status) return 0;
  haptics::StickPosition p{};
  // The caller's record is written only after a successful read; on failure it keeps its former
  // contents.
  if (!gEntries.getStickPosition(&p)) return 0;
  status[0] = p.x;
  status[1] = p.y;
  status[2] = p.z;
  status[3] = static_cast<int32_t>(p.buttons);
  return 1;
}

void IForceCloseStick() {
  if (gLibraryLoaded) gEntries.closeStick();
}

void UpdateForceEffects() {
  if (!gLibraryLoaded) return;
  for (int kind = 0; kind < kForceEffectCount; ++kind) {
    ForceEffectState& effect = gForceEffects[kind];
    if (effect.requested && !effect.running) {
      // A start that returns 0 leaves running at 0, so the next call tries again for as long as
      // the request stands.
      effect.running = StartEffect(kind, effect) != 0;
    } else if (effect.running && !effect.requested) {
      // A clear call that returns 0 leaves running set, and the clear is tried again on the next
      // call. An effect whose parameters change while it runs is not restarted; the request has to
      // drop and come back.
      const haptics::CallEntry Entries::*clear = kEffectCalls[kind].clear;
      // A jolt ends by itself: with the request gone it may be started again.
      if (!clear || (gEntries.*clear)() != 0) effect.running = 0;
    }
  }
}

void ClearBuffetingForce() { gForceEffects[kForceBuffeting].requested = 0; }

void ForceEffectHandle::Stop() {
  if (m_inUse && m_slot >= 0 && m_slot < kForceEffectSlotCount) gEffectSlots[m_slot].running = 0;
}

void ForceEffectHandle::Release() {
  if (m_inUse && m_slot >= 0 && m_slot < kForceEffectSlotCount) {
    ForceEffectSlot& slot = gEffectSlots[m_slot];
    // With two uses, the first release brings the count to 1 and leaves the slot taken; the second
    // brings it to 0 and frees it. The check for a positive count keeps it from going below zero.
    if (slot.uses > 0 && --slot.uses == 0) {
      slot.free = 1;
      slot.running = 0;
    }
  }
  // Resetting the handle makes a second Release harmless to the count, since both it and Stop test
  // m_inUse first.
  m_inUse = 0;
  m_slot = -1;
}
