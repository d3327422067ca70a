#pragma once
// The operands of a mission script's statements and conditions: integer values and settable
// integers, player slots, locations and settable locations, references to named things of the
// world and composed texts. Each value owns the values it holds; every Get reads the current
// game state or variable contents.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/memory/memory.h"
#include "script/script_variables.h"

class Player;
class HumanPlayer;
class ScriptCompileEnv;
class NamedScriptUnit;

// The campaign variable block (CAMPAIGN_VBL 0..99), changed in place by the script.
constexpr int kCampaignBlockWords = 100;
extern int32_t gCampaignBlock[kCampaignBlockWords];

// --- integers --------------------------------------------------------------------------------

class ScriptIntValue : public MemObject {
 public:
  ScriptIntValue() = default;
  ScriptIntValue(const ScriptIntValue&) = delete;
  ScriptIntValue& operator=(const ScriptIntValue&) = delete;
  virtual ~ScriptIntValue() = default;
  // True with the value stored through out when it can be computed.
  virtual bool Get(int32_t* out) = 0;
  virtual std::string Describe() const = 0;
};
using IntValuePtr = std::unique_ptr<ScriptIntValue>;

class ScriptPlayerRef;
using PlayerRefPtr = std::unique_ptr<ScriptPlayerRef>;

class ScriptIntConstant : public ScriptIntValue {
 public:
  explicit ScriptIntConstant(int32_t value) : m_value(value) {}
  bool Get(int32_t* out) override;
  std::string Describe() const override;
  int32_t m_value;
};

class ScriptRandomInt : public ScriptIntValue {
 public:
  explicit ScriptRandomInt(int32_t range) : m_range(range) {}
  bool Get(int32_t* out) override;
  std::string Describe() const override;
  int32_t m_range;
};

// Query codes of ScriptPlayerQuery.
enum : int32_t {
  kQueryTankHealth = 10,
  kQueryTotalKills = 15,
  kQueryTotalLosses = 16,
  kQueryCheckpointLast = 17,
  kQueryCheckpointTime = 18,
};

class ScriptPlayerQuery : public ScriptIntValue {
 public:
  ScriptPlayerQuery(int32_t code, PlayerRefPtr player);
  ~ScriptPlayerQuery() override;
  bool Get(int32_t* out) override;
  std::string Describe() const override;
  int32_t m_code;
  PlayerRefPtr m_player;
};

class ScriptGameTime : public ScriptIntValue {
 public:
  bool Get(int32_t* out) override;
  std::string Describe() const override { return "GAME_TIME"; }
};

class ScriptSoundLength : public ScriptIntValue {
 public:
  explicit ScriptSoundLength(int16_t sound) : m_sound(sound) {}
  bool Get(int32_t* out) override;
  std::string Describe() const override;
  int16_t m_sound;
};

class ScriptAlliedStat : public ScriptIntValue {
 public:
  ScriptAlliedStat(int32_t entry, PlayerRefPtr player);
  ~ScriptAlliedStat() override;
  bool Get(int32_t* out) override;
  std::string Describe() const override;
  int32_t m_entry;
  PlayerRefPtr m_player;
};

// A settable integer: statements write through GetPtr and send the Id to the peers.
class ScriptVariable : public ScriptIntValue {
 public:
  bool Get(int32_t* out) override;
  // The stored int, null while it is unavailable (the line is the caller's source line).
  virtual int32_t* GetPtr(int line) = 0;
  // The network identity; 0 names no variable a peer could rebuild.
  virtual int32_t Id() = 0;
};
using VariablePtr = std::unique_ptr<ScriptVariable>;

class ScriptVintRef : public ScriptVariable {
 public:
  ScriptVintRef(int index, VintRecord* record) : m_index(index), m_record(record) {}
  int32_t* GetPtr(int line) override;
  int32_t Id() override { return m_index + 1; }
  std::string Describe() const override { return m_record->name; }
  int m_index;
  VintRecord* m_record;
};

class ScriptVintListRef : public ScriptVariable {
 public:
  ScriptVintListRef(int index, VintListRecord* record, IntValuePtr element);
  bool Get(int32_t* out) override;
  int32_t* GetPtr(int line) override;
  int32_t Id() override;
  std::string Describe() const override;
  int m_index;
  VintListRecord* m_record;
  IntValuePtr m_element;
};

class ScriptLflSetting : public ScriptVariable {
 public:
  explicit ScriptLflSetting(int32_t index) : m_index(index) {}
  int32_t* GetPtr(int line) override;
  int32_t Id() override { return m_index + int32_t(0x80000000u); }
  std::string Describe() const override;
  int32_t m_index;
};

class ScriptCampaignVbl : public ScriptVariable {
 public:
  explicit ScriptCampaignVbl(IntValuePtr index) : m_index(std::move(index)) {}
  int32_t* GetPtr(int line) override;
  int32_t Id() override { return 0; }
  std::string Describe() const override;
  IntValuePtr m_index;
};

class ScriptPlayerStat : public ScriptVariable {
 public:
  ScriptPlayerStat(int32_t entry, PlayerRefPtr player);
  ~ScriptPlayerStat() override;
  int32_t* GetPtr(int line) override;
  int32_t Id() override { return 0; }
  std::string Describe() const override;
  int32_t m_entry;
  PlayerRefPtr m_player;
};

// --- players ---------------------------------------------------------------------------------

class ScriptPlayerRef : public MemObject {
 public:
  ScriptPlayerRef() = default;
  ScriptPlayerRef(const ScriptPlayerRef&) = delete;
  ScriptPlayerRef& operator=(const ScriptPlayerRef&) = delete;
  virtual ~ScriptPlayerRef() = default;
  // The record of the slot (0..8) when it exists and is active in the level, else null.
  virtual Player* GetPlayer() = 0;
  // The same for the human slots 0..7.
  virtual HumanPlayer* GetHumanPlayer() = 0;
  // True for the form with no slot written.
  virtual bool IsImplicit() const = 0;
  virtual std::string Describe() const = 0;
};

class ScriptPlayerSlotExpr : public ScriptPlayerRef {
 public:
  explicit ScriptPlayerSlotExpr(VariablePtr slot) : m_slot(std::move(slot)) {}
  Player* GetPlayer() override;
  HumanPlayer* GetHumanPlayer() override;
  bool IsImplicit() const override { return false; }
  std::string Describe() const override { return "slot " + m_slot->Describe(); }
  VariablePtr m_slot;
};

class ScriptPlayerSlotConst : public ScriptPlayerRef {
 public:
  explicit ScriptPlayerSlotConst(int32_t slot) : m_slot(slot) {}
  Player* GetPlayer() override;
  HumanPlayer* GetHumanPlayer() override;
  bool IsImplicit() const override { return false; }
  std::string Describe() const override { return "slot " + std::to_string(m_slot); }
  int32_t m_slot;
};

class ScriptLocalPlayer : public ScriptPlayerRef {
 public:
  Player* GetPlayer() override;
  HumanPlayer* GetHumanPlayer() override;
  bool IsImplicit() const override { return true; }
  std::string Describe() const override { return "local"; }
};

// --- locations -------------------------------------------------------------------------------

class ScriptLocValue : public MemObject {
 public:
  ScriptLocValue() = default;
  ScriptLocValue(const ScriptLocValue&) = delete;
  ScriptLocValue& operator=(const ScriptLocValue&) = delete;
  virtual ~ScriptLocValue() = default;
  // x, y, z in world units (y the height).
  virtual bool Get(float* out) = 0;
  virtual std::string Describe() const = 0;
};
using LocValuePtr = std::unique_ptr<ScriptLocValue>;

class ScriptLocConstant : public ScriptLocValue {
 public:
  ScriptLocConstant(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
  bool Get(float* out) override;
  std::string Describe() const override;
  float m_x, m_y, m_z;
};

class ScriptLocVariable : public ScriptLocValue {
 public:
  explicit ScriptLocVariable(int32_t id) : m_netId(id) {}
  bool Get(float* out) override;
  virtual float* GetPtr(int line) = 0;
  virtual void Clear();
  int32_t m_netId;
};
using LocVariablePtr = std::unique_ptr<ScriptLocVariable>;

class ScriptVlocRef : public ScriptLocVariable {
 public:
  ScriptVlocRef(int index, VlocRecord* record) : ScriptLocVariable(index + 1), m_record(record) {}
  float* GetPtr(int line) override;
  std::string Describe() const override { return m_record->name; }
  VlocRecord* m_record;
};

class ScriptVlocListRef : public ScriptLocVariable {
 public:
  ScriptVlocListRef(VlocListRecord* record, IntValuePtr element);
  bool Get(float* out) override;
  float* GetPtr(int line) override;
  std::string Describe() const override;
  VlocListRecord* m_record;
  IntValuePtr m_element;
};

// --- names -----------------------------------------------------------------------------------

// Bind kinds of a name reference.
enum : int {
  kBindUnit = 0,
  kBindGate = 1,
  kBindPath = 2,
  kBindUnitType = 3,
  kBindStrikeEdge = 4,
  kBindOrder = 5,
  kBindPriority = 6,
  kBindPowerup = 7,
  kBindNavName = 8,
  kBindNone = 9,
};

// What a name was bound to: a pointer (named unit, gate chain, movement path) or a small
// integer (edge, order, priority, power-up kind); texts are the reference's own.
struct ScriptNameTarget {
  void* object = nullptr;
  int32_t index = 0;
};

class ScriptNameRef : public MemObject {
 public:
  ScriptNameRef(std::string text, int listFlag) : m_text(std::move(text)), m_listFlag(listFlag) {}
  ScriptNameRef(const ScriptNameRef&) = delete;
  ScriptNameRef& operator=(const ScriptNameRef&) = delete;
  virtual ~ScriptNameRef() = default;
  // Resolves by kind (names compared without regard to case) and keeps the target.
  virtual void Bind(int kind, ScriptCompileEnv& /*env*/) { m_kind = kind; }
  virtual ScriptNameTarget Target() = 0;
  virtual std::string Describe() const = 0;
  // The named unit of a kind-0 reference, or null.
  NamedScriptUnit* Unit() { return static_cast<NamedScriptUnit*>(Target().object); }

  std::string m_text;
  int m_listFlag;
  int m_kind = kBindNone;
};
using NameRefPtr = std::unique_ptr<ScriptNameRef>;

// Resolves one name of a kind.
ScriptNameTarget ResolveScriptName(const std::string& name, int kind, ScriptCompileEnv& env);

class ScriptSingleNameRef : public ScriptNameRef {
 public:
  explicit ScriptSingleNameRef(std::string name) : ScriptNameRef(std::move(name), 0) {}
  void Bind(int kind, ScriptCompileEnv& env) override;
  ScriptNameTarget Target() override { return m_target; }
  std::string Describe() const override;
  ScriptNameTarget m_target;
};

class ScriptNameListRef : public ScriptNameRef {
 public:
  ScriptNameListRef(VnameListRecord* record, IntValuePtr element);
  void Bind(int kind, ScriptCompileEnv& env) override;
  ScriptNameTarget Target() override;
  std::string Describe() const override;
  VnameListRecord* m_record;
  IntValuePtr m_element;
  std::vector<ScriptNameTarget> m_targets;
};

// The texts a name reference stands for: its own, or every name of its list.
std::vector<std::string> ScriptNameTexts(const ScriptNameRef& name);

// --- texts -----------------------------------------------------------------------------------

// Fixed text fields (a status line, a wire field) hold at most this many characters.
constexpr std::size_t kScriptTextFieldChars = 511;

// A text: the literal piece, and the root of the composed pieces, each of which holds the
// piece after it.
class ScriptStringValue : public MemObject {
 public:
  explicit ScriptStringValue(std::string text) : m_text(std::move(text)) {}
  ScriptStringValue(const ScriptStringValue&) = delete;
  ScriptStringValue& operator=(const ScriptStringValue&) = delete;
  virtual ~ScriptStringValue() = default;
  // Appends the whole composed text; false when a piece cannot be produced.
  virtual bool CopyTo(std::string& out);
  virtual const std::string& Text() const { return m_text; }
  virtual std::string Describe() const;

  std::string m_text;
};
using StringValuePtr = std::unique_ptr<ScriptStringValue>;

// A composed piece: the own text, something computed, then the next piece.
class ScriptComposedPiece : public ScriptStringValue {
 public:
  ScriptComposedPiece(std::string text, StringValuePtr next) : ScriptStringValue(std::move(text)), m_next(std::move(next)) {}
  bool CopyTo(std::string& out) override;
  std::string Describe() const override;
  // Appends the computed part; false when it cannot be produced.
  virtual bool AppendValue(std::string& out) = 0;
  virtual std::string DescribeValue() const = 0;
  StringValuePtr m_next;
};

class ScriptIntPiece : public ScriptComposedPiece {
 public:
  ScriptIntPiece(std::string text, VariablePtr value, StringValuePtr next);
  bool AppendValue(std::string& out) override;
  std::string DescribeValue() const override { return "& " + m_value->Describe(); }
  VariablePtr m_value;
};

class ScriptPlayerNamePiece : public ScriptComposedPiece {
 public:
  ScriptPlayerNamePiece(std::string text, PlayerRefPtr player, StringValuePtr next);
  ~ScriptPlayerNamePiece() override;
  bool AppendValue(std::string& out) override;
  std::string DescribeValue() const override;
  PlayerRefPtr m_player;
};

class ScriptDivPiece : public ScriptComposedPiece {
 public:
  ScriptDivPiece(std::string text, IntValuePtr dividend, IntValuePtr divisor, int accuracy, StringValuePtr next);
  bool AppendValue(std::string& out) override;
  std::string DescribeValue() const override;
  IntValuePtr m_dividend, m_divisor;
  std::string m_format;  // "%.<accuracy>f"
};

class ScriptTicksTimePiece : public ScriptComposedPiece {
 public:
  ScriptTicksTimePiece(std::string text, IntValuePtr ticks, StringValuePtr next);
  bool AppendValue(std::string& out) override;
  std::string DescribeValue() const override { return "TICKS_TO_TIME " + m_ticks->Describe(); }
  IntValuePtr m_ticks;
};

class ScriptSecsTimePiece : public ScriptComposedPiece {
 public:
  ScriptSecsTimePiece(std::string text, IntValuePtr seconds, StringValuePtr next);
  bool AppendValue(std::string& out) override;
  std::string DescribeValue() const override { return "SECS_TO_TIME " + m_seconds->Describe(); }
  IntValuePtr m_seconds;
};

class ScriptStringListPiece : public ScriptStringValue {
 public:
  ScriptStringListPiece(VstringListRecord* record, IntValuePtr element);
  bool CopyTo(std::string& out) override;
  const std::string& Text() const override;
  std::string Describe() const override;
  VstringListRecord* m_record;
  IntValuePtr m_element;
};

// The composed text, or false when a piece cannot be produced.
bool ComposeScriptText(ScriptStringValue* text, std::string& out);
