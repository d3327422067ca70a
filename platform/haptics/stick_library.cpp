/*
 * Offers the stick functions by name, as a loaded library would, and passes each call on to the
 * current backend. LoadLibrary asks the backend whether it is available, and FindEntryPoint then
 * looks names up in a fixed table of plain functions. These find the backend anew at every call,
 * so pointers already handed out follow a change made by SetStickBackend.
 */
#include "platform/haptics/stick_library.h"

#include <cstring>

namespace haptics {

namespace {

// Null stands for the SDL stick. The pointer is borrowed: whoever sets a backend keeps it alive
// while it is in use.
StickBackend* gBackend = nullptr;
bool gLoaded = false;

StickBackend& B() { return CurrentStickBackend(); }

int32_t InitStick(void* info) { return B().Init(info); }
int32_t GetStickStatus(void* info) { return B().Status(info); }
int32_t Echo(int32_t v) { return B().Echo(v); }
int32_t GetStickError() { return B().Error(); }
int32_t EnableForces() { return B().EnableForces(); }
int32_t DisableForces() { return B().DisableForces(); }
int32_t ClearForces() { return B().ClearForces(); }
int32_t CloseStick() { return B().Close(); }
int32_t SetJoystickPort(int32_t port) { return B().SetPort(port); }
int32_t EnablePositionReporting(int32_t rate) { return B().EnablePositionReporting(rate); }
int32_t DisablePositionReporting() { return B().DisablePositionReporting(); }
// A null out is refused here, so the backends write through it without a check.
int32_t GetStickPosition(StickPosition* out) { return out ? B().GetPosition(out) : 0; }

// An entry point is a bare address with no room for the effect, so each effect gets its own
// function.
template <Effect E>
int32_t Start(int32_t a, int32_t b) { return B().StartEffect(E, a, b); }
template <Effect E>
int32_t Clear() { return B().ClearEffect(E); }

struct Entry {
  const char* name;
  EntryPoint address;
};

// Gives functions of different signatures one type for the table; a caller must cast back to the
// real signature before calling.
template <typename F>
EntryPoint Address(F f) { return reinterpret_cast<EntryPoint>(f); }

// _Jolt and _XYVectorForce have no clear entry of their own; _ClearForces is the call that takes
// no effect.
const Entry kEntries[] = {
    {"_InitStick", Address(&InitStick)},
    {"_GetStickStatus", Address(&GetStickStatus)},
    {"_Echo", Address(&Echo)},
    {"_GetStickError", Address(&GetStickError)},
    {"_EnableForces", Address(&EnableForces)},
    {"_DisableForces", Address(&DisableForces)},
    {"_ClearForces", Address(&ClearForces)},
    {"_CloseStick", Address(&CloseStick)},
    {"_SetJoystickPort", Address(&SetJoystickPort)},
    {"_Jolt", Address(&Start<Effect::kJolt>)},
    {"_ButtonReflexJolt", Address(&Start<Effect::kButtonReflexJolt>)},
    {"_ButtonReflexClear", Address(&Clear<Effect::kButtonReflexJolt>)},
    {"_XVibration", Address(&Start<Effect::kXVibration>)},
    {"_XVibrationClear", Address(&Clear<Effect::kXVibration>)},
    {"_YVibration", Address(&Start<Effect::kYVibration>)},
    {"_YVibrationClear", Address(&Clear<Effect::kYVibration>)},
    {"_Buffeting", Address(&Start<Effect::kBuffeting>)},
    {"_BuffetingClear", Address(&Clear<Effect::kBuffeting>)},
    {"_VectorForce", Address(&Start<Effect::kVectorForce>)},
    {"_VectorForceClear", Address(&Clear<Effect::kVectorForce>)},
    {"_XYVectorForce", Address(&Start<Effect::kXYVectorForce>)},
    {"_EnablePositionReporting", Address(&EnablePositionReporting)},
    {"_DisablePositionReporting", Address(&DisablePositionReporting)},
    {"_GetStickPosition", Address(&GetStickPosition)},
    {"_XSpring", Address(&Start<Effect::kXSpring>)},
    {"_XSpringClear", Address(&Clear<Effect::kXSpring>)},
    {"_YSpring", Address(&Start<Effect::kYSpring>)},
    {"_YSpringClear", Address(&Clear<Effect::kYSpring>)},
};

}  // namespace

// Leaves gLoaded alone: after a successful load, a new backend is not asked whether it is
// available until FreeLibrary and another LoadLibrary.
void SetStickBackend(StickBackend* backend) { gBackend = backend; }

StickBackend& CurrentStickBackend() { return gBackend ? *gBackend : SdlStickBackend(); }

bool LoadLibrary() {
  // Success is remembered, while a failure is tried again at the next call, so a stick plugged in
  // later can be found.
  if (!gLoaded) gLoaded = B().Available();
  return gLoaded;
}

// Does not close the stick; only lookups stop, and addresses handed out before still work.
void FreeLibrary() { gLoaded = false; }

bool LibraryLoaded() { return gLoaded; }

EntryPoint FindEntryPoint(const char* name) {
  // The backend can hide an entry that the table has, but a name the table lacks gives null
  // whatever the backend says.
  if (!gLoaded || !name || !B().HasEntry(name)) return nullptr;
  for (const Entry& entry : kEntries)
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  return nullptr;
}

}  // namespace haptics
