/*
 * Matches a typed line against a chain of codes and applies the first hit at once to global
 * switches, the key map, the level variables or the local player's units. HandleTypedCode cuts off
 * the speaker's prefix, tests the codes in order, and leaves spawning, weather and difficulty to
 * the helpers above it. In a network game it returns before any code is tested.
 */
#include "game/typed_codes.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/input/keymap.h"
#include "game/local_tank.h"
#include "game/frame_tick.h"
#include "net/session.h"
#include "platform/input/dinput_keys.h"
#include "render/terrain_light.h"
#include "render/weather.h"
#include "shell/profile.h"
#include "tank/hmntank.h"
#include "tank/tank_switches.h"
#include "ui/headsup.h"
#include "ui/message_lines.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/player_commands.h"
#include "world/unit_attrib.h"

namespace {

constexpr float kSpawnDistance = 4000.0f;
constexpr int kKeyK = 37;

// The whole text must match, in either case; a trailing blank already makes it fail.
bool Is(const char* text, const char* code) { return strcasecmp(text, code) == 0; }
// Unlike Is, this respects case and finds the code anywhere in the text, which leaves room for an
// argument after it.
bool Contains(const char* text, const char* code) { return std::strstr(text, code) != nullptr; }

void Toggle(int32_t* flag) { *flag = *flag ? 0 : 1; }

// "<code> <unit name>": the named unit made for the owner 4000 units ahead of the local tank
// (along its heading and turret), at the tank's height.
void SpawnAhead(const char* text, const char* format, Player* owner) {
  char name[64] = "";
  // The name is one word without blanks, at most 63 characters so that the terminator still fits.
  // An unknown unit name ends here, before anything is made.
  if (std::sscanf(text, format, name) != 1 || FindUnitAttribIndex(name) < 0) return;
  HumanTankObject* tank = LocalTank();
  if (!tank || !owner) return;
  const int angle = tank->m_hull.yaw + tank->m_turretYaw;
  Placement placement;
  placement.position = tank->m_placement.position;
  placement.position.x += kSpawnDistance * TableSin(angle);
  placement.position.z += kSpawnDistance * TableCos(angle);
  // Hull and turret angles together can pass a full turn, so the sum is masked before it is
  // narrowed to 16 bits.
  placement.yaw = static_cast<int16_t>(angle & kAngleMask);
  owner->SpawnUnit(name, placement);
}

void SetWeather(int rain, int snow) {
  // A negative argument leaves that value alone: (2, -1) sets rain to 2 and keeps the snow, while
  // (0, 0) clears both.
  if (rain >= 0) gLevelVars.rain = rain;
  if (snow >= 0) gLevelVars.snow = snow;
  RequestWeatherReset();
}

void SetDifficulty(int delta) {
  // A loaded profile's difficulty takes precedence over gDifficulty; both are written below, so
  // they agree afterwards.
  const int now = gPlayerProfile ? gPlayerProfile->difficulty : gDifficulty;
  // The ends hold: 2 + 1 stays 2 and 0 - 1 stays 0.
  const int next = std::clamp(now + delta, 0, 2);
  if (gPlayerProfile) gPlayerProfile->difficulty = next;
  gDifficulty = next;
}

}  // namespace

int HandleTypedCode(const char* line, bool* lineDropped) {
  if (lineDropped) *lineDropped = false;
  if (gNetworkGame || !line) return 0;
  const char* colon = std::strchr(line, ':');
  // "Ann: torlu" leaves " torlu" here, and the next line skips that one blank. A line without a
  // colon is tested whole.
  const char* text = colon ? colon + 1 : line;
  if (*text == ' ') ++text;
  HumanPlayer* me = gLocalPlayer;

  if (Is(text, "torlu")) {
    Toggle(&gDamageShift);
  } else if (Is(text, "VOSKA TI")) {
    Toggle(&gRegenerateHealth);
  } else if (Is(text, "OKRE")) {
    // Consecutive keys get consecutive actions, so i = 2 binds the key two after F1 to the action
    // two after kActionStrikeKind0.
    for (int i = 0; i < 4; ++i) gKeyMap[input::kKeyF1 + i] = kActionStrikeKind0 + i;
  } else if (Is(text, "PLUNDE RA")) {
    gKeyMap[kKeyK] = kActionUnitView;
  } else if (Contains(text, "ZEM KORA")) {
    SpawnAhead(text, "ZEM KORA %63s", me);
  } else if (Contains(text, "MOFT BLANDO")) {
    if (me) me->CallSupportStrike(-1);
  } else if (Is(text, "zarp wodel")) {
    if (me) KillPlayerUnits(me);
  } else if (Contains(text, "GIP SOLTA")) {
    SpawnAhead(text, "GIP SOLTA %63s", gPlayerArray[kWorldPlayerSlot]);
  } else if (Is(text, "lurn baxto")) {
    if (me && LocalTank()) OrderPlayerUnitsTo(me, LocalTank()->m_placement.position);
  } else if (Is(text, "vexil")) {
    // A tank already at 0 hit points is left there, since setting 1 would give it a point back.
    if (HumanTankObject* tank = LocalTank())
      if (tank->m_hitPoints != 0) tank->m_hitPoints = 1;
  } else if (Is(text, "plaq")) {
    RemoveLastMessageLine();
    if (lineDropped) *lineDropped = true;
    if (me) me->EndMission(1, "You big cheater", 10, 0);
  } else if (Is(text, "tussifar")) {
    SetAlternateKeyMap();
  } else if (Is(text, "flimbrack")) {
    Toggle(&gRefillAmmo);
  } else if (Is(text, "KADUB ZO")) {
    // Both switches are set, not toggled, so typing the code twice leaves them on.
    gRegenerateHealth = 1;
    gRefillAmmo = 1;
  } else if (Is(text, "pelkin")) {
    SetWeather(2, -1);
  } else if (Is(text, "hobrast")) {
    SetWeather(1, -1);
  } else if (Is(text, "wundelip")) {
    SetWeather(0, 0);
  } else if (Is(text, "gansot")) {
    SetWeather(-1, 1);
  } else if (Is(text, "quimbo")) {
    SetDifficulty(1);
  } else if (Is(text, "yovtel")) {
    SetDifficulty(-1);
  } else if (Is(text, "trag vi wub")) {
    gShowFps = gShowFps ? 0 : 1;
  } else if (Contains(text, "SOLVAN")) {
    char word[64];
    float brightness = 0.0f;
    // "SOLVAN 0.5" stores 0.5; without a readable number the level keeps its brightness and the
    // lighting is only computed again.
    if (std::sscanf(text, "%63s %f", word, &brightness) == 2) gLevelVars.lightLevel = brightness;
    ComputeTerrainLighting(255, 255);
    return 0;
  } else if (Contains(text, "QXE")) {
    CycleHudDisplay();
  } else {
    return 0;
  }
  return 1;
}
