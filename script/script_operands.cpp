// The parsers of integer, settable integer and player-slot operands, and of the sound, log
// entry, level setting and object type names read as small integers.

#include <strings.h>

#include "script/script_env.h"
#include "script/script_parse.h"
#include "script/script_variables.h"

namespace {

// The position is the code that GetLogEntryIndex gives: TANK_KILLED is 1 and TANK_LOST, ten
// further on, is 11. Moving a name changes what compiled statements refer to, and the loop there
// counts to the same 20.
const char* const kLogEntryNames[20] = {
    "INFANTRY_KILLED", "TANK_KILLED", "AAV_KILLED", "BOMBER_KILLED", "CITADEL_KILLED",
    "TURRET_KILLED", "HEAVYTANK_KILLED", "BUILDING_KILLED", "HUMANTANK_KILLED", "CONVOY_TRUCK_KILLED",
    "INFANTRY_LOST", "TANK_LOST", "AAV_LOST", "BOMBER_LOST", "CITADEL_LOST",
    "TURRET_LOST", "HEAVYTANK_LOST", "BUILDING_LOST", "HUMANTANK_LOST", "CONVOY_TRUCK_LOST"};
// The position is the index handed to ScriptLflSetting, so MP_MAX_FRAGS is 1; the loop in
// GetLFLSettingIndex repeats the size.
const char* const kLflSettingNames[3] = {"MP_MAX_LIVES", "MP_MAX_FRAGS", "MP_MAX_TIME"};

// One keyword that takes a player slot: the query code its node gets and the routine name used
// when the slot is missing.
struct PlayerQueryWord {
  const char* word;
  int32_t code;
  const char* routine;
};
const PlayerQueryWord kPlayerQueries[] = {
    {"PLAYER_TANK_HEALTH", kQueryTankHealth, "GetInt - player tank health"},
    {"PLAYER_TOTAL_KILLS", kQueryTotalKills, "GetInt - player total kills"},
    {"PLAYER_TOTAL_LOSSES", kQueryTotalLosses, "GetInt - player total losses"},
    {"PLAYER_CP_LAST", kQueryCheckpointLast, "GetInt - player CP Last"},
    {"PLAYER_CP_TIME", kQueryCheckpointTime, "GetInt - player CP Time"},
};

// "(" slot "," log entry ")" of ALLIED_STAT and PLAYER_STAT, from the token after the keyword;
// the token after ")" is read. A missing slot or log entry is reported with its own pair.
struct ParsePair {
  const char* routine;
  const char* expected;
};
// Gives false at the first part that does not fit, leaving the tokens read so far behind; *player
// may be filled by then, so callers use the results only on true.
bool GetSlotAndEntry(PlayerRefPtr* player, int32_t* entry, ParsePair noSlot, ParsePair noEntry) {
  if (TestForMismatch("(")) return false;
  Read();
  *player = GetSlotNumberMandatory();
  if (!*player) {
    ScriptParseError(noSlot.routine, noSlot.expected);
    return false;
  }
  if (TestForMismatch(",")) return false;
  Read();
  if (!GetLogEntryIndex(entry)) {
    ScriptParseError(noEntry.routine, noEntry.expected);
    return false;
  }
  // GetLogEntryIndex leaves the entry's name as the current token, unlike GetSlotNumberMandatory,
  // which has already moved past the slot.
  Read();
  if (TestForMismatch(")")) return false;
  Read();
  return true;
}

}  // namespace

// Tries the keywords first, then the settable variables, then a constant. A token that starts none
// of these gives null with no error and is not read past, so a caller can try something else; a
// keyword with a bad operand does report.
IntValuePtr GetInt() {
  if (TokenIs("RANDOM_INT")) {
    Read();
    // The range must be a plain constant: a minus sign or a variable name is refused here, though
    // both are accepted as ordinary integers further down.
    if (!BeginsWithDigit(Token())) {
      ScriptParseError("GetInt", "positive int constant to follow RANDOM_INT, giving range for random number");
      return nullptr;
    }
    const int32_t range = TokenInt(Token());
    Read();
    return std::make_unique<ScriptRandomInt>(range);
  }
  for (const PlayerQueryWord& q : kPlayerQueries) {
    if (!TokenIs(q.word)) continue;
    Read();
    PlayerRefPtr player = GetSlotNumberMandatory();
    if (!player) {
      ScriptParseError(q.routine, "valid slot");
      return nullptr;
    }
    return std::make_unique<ScriptPlayerQuery>(q.code, std::move(player));
  }
  if (TokenIs("GAME_TIME")) {
    Read();
    return std::make_unique<ScriptGameTime>();
  }
  if (TokenIs("SOUND_LENGTH")) {
    Read();
    int16_t sound = 0;
    if (!GetSoundIndex(&sound)) {
      ScriptParseError("GetInt - Sound length", "valid sound index");
      return nullptr;
    }
    // Steps past the sound name, which GetSoundIndex leaves current. SILENCE passes as well and
    // gives the node -1.
    Read();
    return std::make_unique<ScriptSoundLength>(sound);
  }
  if (TokenIs("ALLIED_STAT")) {
    Read();
    PlayerRefPtr player;
    int32_t entry = 0;
    if (!GetSlotAndEntry(&player, &entry, {"GetInt - Allied stat", "valid slot index"},
                         {"GetInt - GetLogEntryIndex", "log entry type in allied stat"}))
      return nullptr;
    return std::make_unique<ScriptAlliedStat>(entry, std::move(player));
  }
  if (VariablePtr variable = GetSettableIntVbl()) return variable;
  if (BeginsWithDigitOrMinus(Token())) {
    const int32_t value = TokenInt(Token());
    Read();
    return std::make_unique<ScriptIntConstant>(value);
  }
  return nullptr;
}

// Adds an error where GetInt would return null quietly; after a bad operand this comes on top of
// the report already made.
IntValuePtr GetIntMandatory() {
  IntValuePtr value = GetInt();
  if (!value) ScriptParseError("GetIntMandatory", "int");
  return value;
}

// The integers a statement may write to. GetInt comes through here too, so each form can also be
// read as a value. Null without an error means the token starts none of them.
VariablePtr GetSettableIntVbl() {
  if (TokenIs("LFL_SETTINGS")) {
    Read();
    int32_t index = 0;
    if (!GetLFLSettingIndex(&index)) {
      ScriptParseError("GetSettableIntVbl", "valid LFL setting index");
      return nullptr;
    }
    Read();
    return std::make_unique<ScriptLflSetting>(index);
  }
  if (TokenIs("CAMPAIGN_VBL")) {
    Read();
    // The index is a full integer operand, so it may be a variable or another CAMPAIGN_VBL.
    // GetIntMandatory has already moved past it, which is why no Read follows as it does for
    // LFL_SETTINGS.
    IntValuePtr index = GetIntMandatory();
    if (!index) {
      ScriptParseError("GetSettableIntVbl", "valid Campaign setting index");
      return nullptr;
    }
    return std::make_unique<ScriptCampaignVbl>(std::move(index));
  }
  if (TokenIs("PLAYER_STAT")) {
    Read();
    PlayerRefPtr player;
    int32_t entry = 0;
    if (!GetSlotAndEntry(&player, &entry, {"GetSettableIntVbl", "valid Player stat slot"},
                         {"GetSettableIntVbl", "a log entry type in player stat"}))
      return nullptr;
    return std::make_unique<ScriptPlayerStat>(entry, std::move(player));
  }
  return GetDeclaredIntObj();
}

VariablePtr GetSettableIntVblMandatory() {
  VariablePtr variable = GetSettableIntVbl();
  if (!variable) ScriptParseError("GetSettableIntVblMandatory", "settable int");
  return variable;
}

// An undeclared name gives null without an error and stays current. Once the name is read, the
// next token must suit it: a single int takes no "[" and a list needs one, and either mismatch is
// reported.
VariablePtr GetDeclaredIntObj() {
  if (!IsValidName(Token())) return nullptr;
  ScriptVariables& vars = *SC().variables;
  const int vint = vars.FindInt(Token());
  // Lists are searched only when no single int has the name, so a name declared as both means the
  // single int.
  const int list = vint < 0 ? vars.FindIntList(Token()) : -1;
  if (vint < 0 && list < 0) return nullptr;
  Read();
  if (!TokenIs("[")) {
    if (vint >= 0) return std::make_unique<ScriptVintRef>(vint, vars.ints[vint].get());
    ScriptParseError("GetDeclaredIntObj", "declared int variable");
    return nullptr;
  }
  if (vint >= 0) {
    ScriptParseError("GetDeclaredIntObj", "declared int variable");
    return nullptr;
  }
  Read();
  // The element is any integer operand, which leads back into this routine: in A[B[1]] the inner
  // call takes B[1] with its bracket, and the outer one then finds its own "]". Its value is not
  // compared with the list's length here.
  IntValuePtr element = GetInt();
  if (!element || !TokenIs("]")) {
    ScriptParseError("GetDeclaredIntObj", "declared int variable");
    return nullptr;
  }
  Read();
  return std::make_unique<ScriptVintListRef>(list, vars.intLists[list].get(), std::move(element));
}

VariablePtr GetDeclaredIntObjMandatory() {
  VariablePtr variable = GetDeclaredIntObj();
  if (!variable) ScriptParseError("GetDeclaredIntObjMandatory", "declared int");
  return variable;
}

// A declared int is handed over as a variable, not as its present value. When neither an int nor a
// digit follows, no token is read and the local player stands in, so null means an operand that
// was wrong, not one left out.
PlayerRefPtr GetSlotNumberOptional() {
  if (VariablePtr slot = GetDeclaredIntObj()) return std::make_unique<ScriptPlayerSlotExpr>(std::move(slot));
  if (BeginsWithDigit(Token())) {
    const int32_t n = TokenInt(Token());
    Read();
    // Both ends are accepted: 0 and 8 pass, 9 is reported.
    if (n < 0 || n > 8) {
      ScriptParseError("GetSlotNumberOptional", "slot number between 0 and MAX_PLAYERS");
      return nullptr;
    }
    return std::make_unique<ScriptPlayerSlotConst>(n);
  }
  return std::make_unique<ScriptLocalPlayer>();
}

PlayerRefPtr GetSlotNumberMandatory() {
  PlayerRefPtr player = GetSlotNumberOptional();
  if (!player || player->IsImplicit()) {
    ScriptParseError("GetSlotNumberMandatory", "declared int or int constant for slot number");
    return nullptr;
  }
  return player;
}

// Leaves the name current for the caller to read past. SILENCE, in any case, is a success that
// gives -1, so callers must go by the result and not by the sign of *out.
bool GetSoundIndex(int16_t* out) {
  if (strcasecmp(Token().c_str(), "SILENCE") == 0) {
    *out = -1;
    return true;
  }
  const int index = SC().env->SoundIndex(Token());
  if (index >= 0) {
    *out = static_cast<int16_t>(index);
    return true;
  }
  ScriptParseError("GetSoundIndex", "a valid soundlist string");
  *out = 0;
  return false;
}

// The case of the name matters here, unlike in GetLFLSettingIndex. A failure stores 0, which is
// also the code of INFANTRY_KILLED, so only the result tells them apart. The token stays current
// either way.
bool GetLogEntryIndex(int32_t* out) {
  for (int i = 0; i < 20; ++i) {
    if (TokenIs(kLogEntryNames[i])) {
      *out = i;
      return true;
    }
  }
  ScriptParseError("GetLogEntryIndex", "valid log entry name");
  *out = 0;
  return false;
}

// Accepts the name in any case and leaves it current; the 0 stored on failure is also a valid
// index.
bool GetLFLSettingIndex(int32_t* out) {
  for (int i = 0; i < 3; ++i) {
    if (strcasecmp(Token().c_str(), kLflSettingNames[i]) == 0) {
      *out = i;
      return true;
    }
  }
  ScriptParseError("GetLFLSettingIndex", "valid LFL setting name");
  *out = 0;
  return false;
}

// Neither reads past the token nor reports an error; both are left to the caller.
int GetObjectTypeIndex() { return SC().env->ObjectTypeIndex(Token()); }
