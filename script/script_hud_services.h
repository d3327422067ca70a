#pragma once
// What the mission script needs of the head-up display: its nav points, the status line, the
// overhead map's size and the billboard's word wrap. The game installs the HUD's answers at
// start-up (SetScriptHudServices); the neutral ones have no free nav point, show nothing,
// answer the small map and leave a billboard's text as it is.

#include <cstddef>
#include <string>

class GameObject;

// The nav point index that names none (the HUD has 15 slots).
constexpr int kNoNavPoint = 15;

class ScriptHudServices {
 public:
  virtual ~ScriptHudServices() = default;
  // The lowest free nav point filled (kNoNavPoint when none is free), one more object for a
  // nav point to follow, and a nav point freed.
  virtual int AddNavPoint(const char* name, int style, GameObject* object);
  virtual int AddNavPointAtLocation(const char* name, int style, const float position[3]);
  virtual void AddObjReferenceToNavPoint(int index, GameObject* object);
  virtual void RemoveNavPoint(int index);
  // Shows the text on the status line for that many seconds (cut to the line's buffer).
  virtual void ShowStatusText(const std::string& text, int seconds);
  // The large overhead map is up.
  virtual bool OverheadMapLarge();
  // Wraps a billboard's text to the width of its status-line box in the HUD's current layout.
  virtual void LayoutBillboard(std::string& text);
};

// Installs the HUD's services (null restores the neutral ones).
void SetScriptHudServices(ScriptHudServices* services);
ScriptHudServices& ScriptHud();
