#pragma once
// What a mission script's names resolve through while it compiles: the game's state (network
// game, the level's optional-section word), the sound table, unit attributes, object types,
// strike edges, power-up kinds, orders and priorities, the start file's gate chains and
// movement paths, and the billboard layout. The game's environment reads them from the
// running game; tests and tools may give their own.

#include <string>

class GateChain;
class MovementPath;

class ScriptCompileEnv {
 public:
  virtual ~ScriptCompileEnv() = default;
  // A network game is being set up (MP_ONLY sections kept, SP_ONLY dropped).
  virtual bool NetworkGame() = 0;
  // The level-settings word that keeps START_SECTION_OPTIONAL sections.
  virtual bool OptionalSections() = 0;
  // The sound table row of a name (any case), or of the first file name that holds it;
  // -1 when there is none.
  virtual int SoundIndex(const std::string& name) = 0;
  // Marks a unit type's attributes as needed by the level.
  virtual void NeedUnitType(const std::string& name) = 0;
  // The object type of a name; 0 (with a diagnostic) when none.
  virtual int ObjectTypeIndex(const std::string& name) = 0;
  // The strike map edge 0..7, or -1.
  virtual int StrikeEdgeIndex(const std::string& name) = 0;
  // The power-up kind; 0 when none.
  virtual int PowerupKind(const std::string& name) = 0;
  // The order kind 0..14 (any case), 15 when none.
  virtual int OrderIndex(const std::string& name) = 0;
  // The order priority 0..2 (any case), 3 when none.
  virtual int PriorityIndex(const std::string& name) = 0;
  virtual GateChain* FindGateChain(const std::string& name) = 0;
  virtual MovementPath* FindMovementPath(const std::string& name) = 0;
  // Lays a billboard's literal out in place for the status line (outside network games).
  virtual void LayoutBillboard(std::string& text) = 0;
};

// The environment of the running game. Tools may force the network flag.
class GameScriptEnv : public ScriptCompileEnv {
 public:
  GameScriptEnv();
  ~GameScriptEnv() override;
  bool NetworkGame() override;
  bool OptionalSections() override;
  int SoundIndex(const std::string& name) override;
  void NeedUnitType(const std::string& name) override;
  int ObjectTypeIndex(const std::string& name) override;
  int StrikeEdgeIndex(const std::string& name) override;
  int PowerupKind(const std::string& name) override;
  int OrderIndex(const std::string& name) override;
  int PriorityIndex(const std::string& name) override;
  GateChain* FindGateChain(const std::string& name) override;
  MovementPath* FindMovementPath(const std::string& name) override;
  void LayoutBillboard(std::string& text) override;

  // -1: the game's own flag; 0 or 1: forced.
  int m_forceNetwork = -1;

 private:
  struct SoundRows;
  SoundRows* m_sounds = nullptr;
};

// The strike map edge's name of an index 0..7 ("" for any other).
const char* StrikeEdgeName(int index);
