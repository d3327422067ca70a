/*
 * Requests for a notice, message, sound or screen become one debug line each, while the hooks with
 * nothing to log stay empty, so the session code can run with no front end attached.
 */
#include "net/session_hooks.h"

#include "platform/os/debug.h"

namespace net {

void SessionHooks::ShowNotice(uint32_t stringId) { DebugPrintf("net notice 0x%X\n", static_cast<unsigned>(stringId)); }
void SessionHooks::ShowNoticeText(const char* text) { DebugPrintf("net notice %s\n", text); }
void SessionHooks::ShowMessage(uint32_t stringId) { DebugPrintf("net message 0x%X\n", static_cast<unsigned>(stringId)); }
void SessionHooks::ShowNoticeNumber(uint32_t stringId, int number) {
  DebugPrintf("net notice 0x%X %d\n", static_cast<unsigned>(stringId), number);
}
void SessionHooks::ShowMessageText(const char* text) { DebugPrintf("net message %s\n", text); }
void SessionHooks::ShowImmediate(const char* text) { DebugPrintf("net start: %s\n", text); }
void SessionHooks::PlaySound(int id) { DebugPrintf("net sound %d\n", id); }
void SessionHooks::GoToScreen(int code) { DebugPrintf("net screen %d\n", code); }
void SessionHooks::ClearShellScreen() {}
void SessionHooks::UpdateLevelFileType() {}
void SessionHooks::ForceUnready() { DebugPrintf("net unready\n"); }
void SessionHooks::RefreshSetup(bool) {}
// True tells the caller the level is available, so with this default any level the host names is
// accepted; an override has to do the real check.
bool SessionHooks::SetupLevel(const char* level, const char* folder) {
  DebugPrintf("net level %s\\%s\n", folder, level);
  return true;
}
void SessionHooks::InitLevelVariables() {}

}  // namespace net
