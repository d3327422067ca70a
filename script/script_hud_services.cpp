/*
 * Routes the script's calls to the head-up display through one pointer, which starts at a neutral
 * object so that ScriptHud() has an answer before anything is installed.
 */
#include "script/script_hud_services.h"

namespace {
ScriptHudServices gNeutralHud;
ScriptHudServices* gHud = &gNeutralHud;
}  // namespace

// Only the pointer is kept, so the installed object must outlive its use.
void SetScriptHudServices(ScriptHudServices* services) { gHud = services ? services : &gNeutralHud; }
ScriptHudServices& ScriptHud() { return *gHud; }

int ScriptHudServices::AddNavPoint(const char*, int, GameObject*) { return kNoNavPoint; }
int ScriptHudServices::AddNavPointAtLocation(const char*, int, const float*) { return kNoNavPoint; }
void ScriptHudServices::AddObjReferenceToNavPoint(int, GameObject*) {}
void ScriptHudServices::RemoveNavPoint(int) {}
void ScriptHudServices::ShowStatusText(const std::string&, int) {}
bool ScriptHudServices::OverheadMapLarge() { return false; }
void ScriptHudServices::LayoutBillboard(std::string&) {}
