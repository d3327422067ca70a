#pragma once
// What the players and the save game need of the mission script: the debrief texts that its
// debrief statements keep, its globals block, its variables in declaration order and its
// named units. The script installs its implementation with SetScriptServices; the neutral
// one keeps the debrief texts itself and declares no variables and no named units.

#include <cstdint>

class GameObject;

constexpr int kNumDebriefLines = 7;
// The globals block of a mission save: the default-victory flag, the 16 multiplayer settings
// words and three script state words, in this order.
constexpr int kNumScriptGlobals = 20;
// Names of script variables and named units are saved in fields of this size.
constexpr int kScriptNameSize = 32;

enum ScriptVariableKind : int {
  kScriptIntVariables = 0,  // one int32 each
  kScriptLocVariables = 1,  // three floats each
  kScriptIntLists = 2,      // length int32 elements
  kScriptLocLists = 3,      // length × three floats
};
constexpr int kNumScriptVariableKinds = 4;

// One variable's storage, owned by the script.
struct ScriptVariableRef {
  const char* name = nullptr;
  int32_t* ints = nullptr;  // integer kinds
  float* floats = nullptr;  // location kinds
  int32_t length = 1;       // elements of a list (1 for a plain variable)
};

// One named unit entry.
struct NamedUnitRef {
  const char* name = nullptr;
  int32_t guid = 0;  // the bound object's identity, 0 when none is bound
  uint8_t flag = 0;
};

class ScriptServices {
 public:
  virtual ~ScriptServices() = default;

  // Debrief lines 0..6 (value and text, null when none) and the summary text.
  virtual int32_t DebriefValue(int line);
  virtual const char* DebriefText(int line);
  virtual const char* DebriefSummary();
  // Replace a line or the summary with a copy of the text (null or "" for none).
  virtual void SetDebriefLine(int line, int32_t value, const char* text);
  virtual void SetDebriefSummary(const char* text);

  virtual void GetGlobals(int32_t words[kNumScriptGlobals]);
  virtual void SetGlobals(const int32_t words[kNumScriptGlobals]);

  virtual int VariableCount(int kind);
  virtual bool GetVariable(int kind, int index, ScriptVariableRef* out);

  virtual int NamedUnitCount();
  virtual bool GetNamedUnit(int index, NamedUnitRef* out);
  // Binds an entry to an object (or none) and sets its flag byte.
  virtual void BindNamedUnit(int index, GameObject* object, uint8_t flag);
  // A mission save's entry back: the saved identity, the object that carries it now (null
  // when it is gone) and the flag byte. The neutral form binds the object.
  virtual void RestoreNamedUnit(int index, int32_t guid, GameObject* object, uint8_t flag);

  // Ors the bits into every named unit bound to the identity (bit 0: the object left the
  // world in good order: an expired power-up, a bomber off the map, a removed unit).
  virtual void FlagScriptUnit(int32_t guid, uint8_t bits);
  // Binds the named unit HTANK<slot> to the slot's tank when the tank enters the world.
  virtual void BindTankScriptUnit(int slot, GameObject* tank);

  // The start file names its units: the named unit of the name is made (unbound) on first use,
  // later bound to the object the start file made for it (the object and its identity); the
  // identity a named unit is bound to (0 when none). The neutral forms keep no names.
  virtual void DeclareStartFileUnit(const char* name);
  virtual void BindStartFileUnit(const char* name, GameObject* object);
  virtual int32_t StartFileUnitGUID(const char* name);

  // Frees the neutral store's texts.
  void FreeNeutralDebrief();

 private:
  int32_t m_values[kNumDebriefLines] = {};
  char* m_texts[kNumDebriefLines] = {};
  char* m_summary = nullptr;
};

// Installs the script's services (null restores the neutral ones).
void SetScriptServices(ScriptServices* services);
ScriptServices& Script();
