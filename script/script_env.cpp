/*
 * Answers the script compiler's name lookups from the running game's tables and globals. Several
 * methods pass the name straight to a lookup elsewhere, while sounds, strike edges and movement
 * paths are searched here and the first match wins. Sound rows come from the live table when there
 * is one, else from a copy that is read from file at the first need and kept as long as this
 * object.
 */
#include "script/script_env.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "app/core/app_globals.h"
#include "app/sound/sound_man.h"
#include "script/script_compile.h"
#include "script/script_hud_services.h"
#include "world/movement_path.h"
#include "tank/powerup.h"
#include "units/gate_chain.h"
#include "units/unit_order.h"
#include "world/level_file.h"
#include "world/start_file.h"
#include "world/unit_attrib.h"

namespace {

// The strike map edges by index (exact names), until the strike code gives its lookup.
const char* const kStrikeEdgeNames[] = {"NORTH", "NORTHEAST", "EAST", "SOUTHEAST",
                                        "SOUTH", "SOUTHWEST", "WEST", "NORTHWEST"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The sound table's rows as the compiler needs them: the manager's table while one exists,
// else the table file of the game folder.
struct GameScriptEnv::SoundRows {
  std::vector<AudioInfoEntry> rows;
};

GameScriptEnv::GameScriptEnv() = default;
// The rows are freed here because SoundRows is a complete type only in this file. If no copy was
// loaded the pointer is null and the delete does nothing.
GameScriptEnv::~GameScriptEnv() { delete m_sounds; }

bool GameScriptEnv::NetworkGame() { return m_forceNetwork >= 0 ? m_forceNetwork != 0 : gNetworkGame != 0; }
bool GameScriptEnv::OptionalSections() { return gMultiplayerSettings[kMpHasScript] != 0; }

int GameScriptEnv::SoundIndex(const std::string& name) {
  const AudioInfoEntry* rows = gSoundTable;
  int count = rows ? kNumSounds : 0;
  // The live table is looked for on each call, so a copy loaded earlier is passed over once the
  // game has its own table.
  if (!rows) {
    if (!m_sounds) {
      m_sounds = new SoundRows;
      // The parser writes straight into the array, so room for kNumSounds rows must exist before
      // it runs; the later resize drops the rows it did not fill. If the file cannot be read no
      // rows remain, and because m_sounds is now set the file is not tried again.
      m_sounds->rows.resize(kNumSounds);
      int n = 0;
      std::string text;
      if (ReadScriptFile(kAudioInfoPath, text)) n = ParseAudioInfo(text.data(), text.size(), m_sounds->rows.data());
      m_sounds->rows.resize(std::max(n, 0));
    }
    rows = m_sounds->rows.data();
    count = static_cast<int>(m_sounds->rows.size());
  }
  const int group = gLevelVars.missionSoundGroup;
  // Group 0 rows fit any mission, other rows only the mission's own group. Rows left out still
  // count, so the result is an index into the whole table.
  auto inGroup = [&](const AudioInfoEntry& row) { return row.group == 0 || row.group == group; };
  for (int i = 0; i < count; ++i) {
    // The length is bounded by the array, as a name that fills it may have no terminator.
    const std::string rowName(rows[i].name, strnlen(rows[i].name, sizeof rows[i].name));
    if (inGroup(rows[i]) && strcasecmp(rowName.c_str(), name.c_str()) == 0) return i;
  }
  // Only when no row has the exact name are the paths searched. A name "horn" would match a path
  // "SND/HORN2.WAV", and the lowest such row is returned.
  const std::string wanted = Upper(name);
  for (int i = 0; i < count; ++i) {
    if (!inGroup(rows[i])) continue;
    const std::string path = Upper(std::string(rows[i].path, strnlen(rows[i].path, sizeof rows[i].path)));
    if (path.find(wanted) != std::string::npos) return i;
  }
  return -1;
}

void GameScriptEnv::NeedUnitType(const std::string& name) { AddNeededUnit(UnitNameToUnitAttribIndex(name.c_str())); }

int GameScriptEnv::ObjectTypeIndex(const std::string& name) {
  return ObjectTypeNameToIndex(name.c_str(), "Script parsing line number");
}

// The comparison is exact, case included: "NORTH" gives 0 and "WEST" gives 6, but "west" gives -1.
int GameScriptEnv::StrikeEdgeIndex(const std::string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kStrikeEdgeNames[i]) return i;
  return -1;
}
int GameScriptEnv::PowerupKind(const std::string& name) { return GetPowerupIndex(name.c_str()); }
int GameScriptEnv::OrderIndex(const std::string& name) { return OrderNameToIndex(name.c_str()); }
int GameScriptEnv::PriorityIndex(const std::string& name) { return OrderPriorityFromName(name.c_str()); }

// The level's gate chain of the name, compared without regard to case.
GateChain* GameScriptEnv::FindGateChain(const std::string& name) { return ::FindGateChain(name.c_str()); }

MovementPath* GameScriptEnv::FindMovementPath(const std::string& name) {
  for (int i = 0; i < gNumMovementPaths; ++i)
    if (gMovementPaths[i] && strcasecmp(gMovementPaths[i]->m_name, name.c_str()) == 0) return gMovementPaths[i];
  return nullptr;
}

// The billboard is wrapped to its box in the HUD's layout, by the HUD.
void GameScriptEnv::LayoutBillboard(std::string& text) { ScriptHud().LayoutBillboard(text); }

const char* StrikeEdgeName(int index) { return index >= 0 && index < 8 ? kStrikeEdgeNames[index] : ""; }
