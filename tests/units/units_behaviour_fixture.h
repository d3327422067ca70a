/*
 * Sets up a world in which what a unit decides can be scripted and read back. SetUp swaps in the
 * recording network and the ridge ground, keeps copies of the global random table, its cursor and
 * the local player, and loads three small unit records; TearDown puts those globals back. A test
 * places units with Armed and players with Human, and calls Draws just before the step it checks,
 * because earlier steps may use draws up. What the units send then stands in rnet.sent in the
 * order of the calls.
 */
#pragma once
// The units' behaviour tests: a flat terrain, attribute records with a weapon, pinned random
// draws (the shared cursor and each unit's own), human players for network games and a
// network that records what the units send.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/core/lookup_tables.h"
#include "units/reciprocal_table.h"
#include "units/unit_announce.h"
#include "units_fixture.h"
#include "world/attribs.h"
#include "world/human_player.h"
#include "world/player_services.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

// Everything the units send, as text lines ("order 5 ...").
class RecordingNet : public FakeNet {
 public:
  std::vector<std::string> sent;
  bool host = false;
  bool handingOver = false;
  bool peersBusy = false;
  // The format attribute counts from 2 because the hidden this is argument 1. A line longer than
  // 255 characters is cut, not overrun.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sent.emplace_back(line);
  }
  // Matches by prefix, so "order 5" also counts an order of unit 50; end the prefix with a space
  // to name one unit.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& s : sent) n += s.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  bool IsHost() override { return host; }
  bool IsHostHandingOver() override { return handingOver; }
  bool IsPeerQueueBusy(int) override { return peersBusy; }
  void SendHitPointsToAll(int32_t v, int32_t a, int32_t hp) override { Log("hpall %d %d %d", v, a, hp); }
  void SendUnitOrder(int32_t guid, int priority, int kind, GameObject*, const Vector3&, int, int value, int, int,
                     const Vector3&) override {
    Log("order %d %d %d %d", guid, priority, kind, value);
  }
  void SendUnitAttack(int32_t guid, int priority, int32_t target, int slot) override {
    Log("attack %d %d %d %d", guid, priority, target, slot);
  }
  void SendUnitAttacked(int32_t guid, int32_t attacker, int damage, int slot) override {
    Log("attacked %d %d %d %d", guid, attacker, damage, slot);
  }
  void SendUnitOwner(int32_t guid, int slot) override { Log("owner %d %d", guid, slot); }
  void SendUnitState(int slot, int32_t guid, const Vector3& d, int state, const Placement& p,
                     uint16_t cursor) override {
    Log("state %d %d %.0f %.0f %d %.0f %.0f %u", slot, guid, double(d.x), double(d.z), state,
        double(p.position.x), double(p.position.z), unsigned(cursor));
  }
  void SendHitPoints(int slot, int32_t guid, int32_t attacker, int32_t hp) override {
    Log("hp %d %d %d %d", slot, guid, attacker, hp);
  }
  void SendHitPointsUpToAll(int32_t guid, int32_t hp) override { Log("hpup %d %d", guid, hp); }
};

// Flat ground at 0 with an optional north-south ridge of a height over x0 <= x <= x1.
class RidgeRender : public FakeRender {
 public:
  // The end lies before the start, so no x is on the ridge until Ridge is called.
  float ridgeX0 = 0.0f, ridgeX1 = -1.0f, ridgeHeight = 0.0f;
  float GroundHeight(float x, float z) override {
    return x >= ridgeX0 && x <= ridgeX1 ? ridgeHeight : FakeRender::GroundHeight(x, z);
  }
  void Ridge(float x0, float x1, float height) {
    ridgeX0 = x0;
    ridgeX1 = x1;
    ridgeHeight = height;
  }
};

class BehaviourTest : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    SetNetServices(&rnet);
    SetRenderServices(&ground);
    InitReciprocalTable();
    // Draws overwrites entries of this global table, so the whole of it is kept for TearDown.
    std::memcpy(savedTable, RandomTable, sizeof savedTable);
    savedCursor = gRandomTableIndex;
    std::memset(gAllianceMatrix, 0, sizeof gAllianceMatrix);
    // Each slot starts out allied with itself alone.
    for (int i = 0; i < kNumPlayerSlots; ++i) gAllianceMatrix[i][i] = 1;
    savedLocal = gLocalPlayer;
    gLocalPlayer = nullptr;
    LoadAttribs(
        "BEGIN WEAPON GUN\r\n DAMAGE 2000\r\nEND\r\n",
        "BEGIN UNIT GUNNER\r\n WEAPON_SYSTEM GUN\r\n HIT_POINTS 100\r\nEND\r\n"
        "BEGIN UNIT UNARMED\r\n HIT_POINTS 100\r\nEND\r\n"
        "BEGIN UNIT BLAST\r\n DAMAGE 25\r\nEND\r\n");
    // LoadAttribs begins by freeing the records, so a test that calls it again must look these up
    // anew.
    gunner = UnitAttribAt(FindUnitAttribIndex("GUNNER"));
    unarmed = UnitAttribAt(FindUnitAttribIndex("UNARMED"));
    blast = UnitAttribAt(FindUnitAttribIndex("BLAST"));
    gSuppressAnnounce = 0;
    gApplyingNetMessage = 0;
  }
  void TearDown() override {
    // Units still queued leave the units list first, because the base TearDown calls
    // RemoveFromWorld on each one left there. The outer loop repeats in case a flush queues more.
    while (gDeferredRemovals) {
      for (GameObject* o = gDeferredRemovals; o; o = o->m_removalNext) std::erase(units, static_cast<AIObject*>(o));
      FlushDeferredRemovals();
    }
    UnitsTest::TearDown();
    // The players go after the units, and their slots are cleared before the delete so that no
    // entry of gPlayerArray dangles.
    for (HumanPlayer* h : humans) {
      for (int i = 0; i < kNumPlayerSlots; ++i)
        if (gPlayerArray[i] == h) gPlayerArray[i] = nullptr;
      delete h;
    }
    gLocalPlayer = savedLocal;
    FreeAttribs();
    std::memcpy(RandomTable, savedTable, sizeof savedTable);
    gRandomTableIndex = savedCursor;
    gSuppressAnnounce = 0;
    gApplyingNetMessage = 0;
  }
  // Both texts are declared before either is defined, so a record can name another one, as GUNNER
  // names GUN. The pointers are patched last, once the records are filled in.
  static void LoadAttribs(const std::string& weapons, const std::string& unitsText) {
    FreeAttribs();
    ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDeclarePass);
    ReadSettingsText(unitsText.data(), unitsText.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDeclarePass);
    ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDefinePass);
    ReadSettingsText(unitsText.data(), unitsText.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDefinePass);
    PatchUnitAttribPointers();
    PatchWeaponAttribPointers();
  }

  // The next draws of the shared cursor.
  static void Draws(std::initializer_list<float> values) {
    // Fills the table from entry 0 and puts the shared cursor there. Entries past the list keep
    // their old values, and a unit's own cursor is not moved.
    int i = 0;
    for (float v : values) RandomTable[i++] = v;
    gRandomTableIndex = 0;
  }

  // An armed ground unit (the world player's unless a slot is given).
  WalkingUnit* Armed(float x, float z, int slot = kWorldPlayerSlot, int type = kTypeSoldier) {
    WalkingUnit* u = Unit(x, z, slot, type);
    u->m_attrib = gunner;
    u->m_flags |= OF_ATTACKS_GROUND;
    u->m_visualRange = 8000.0f;
    u->m_placement.position.y = 10.0f;  // above the ground, which blocks lines at its height
    return u;
  }

  // A human player in the slot (active), optionally the local one.
  HumanPlayer* Human(int slot, bool local = false) {
    auto* h = new HumanPlayer(slot);
    h->Activate();
    humans.push_back(h);
    gPlayerArray[slot] = h;
    if (local) gLocalPlayer = h;
    return h;
  }

  void NetworkGame(bool manager = true) {
    rnet.network = true;
    rnet.manager = manager;
  }

  // Installs itself as the terrain grid when constructed, which is before SetUp, and puts the old
  // grid back after TearDown.
  TestTerrain terrain;
  RidgeRender ground;
  RecordingNet rnet;
  UnitAttrib* gunner = nullptr;
  UnitAttrib* unarmed = nullptr;
  UnitAttrib* blast = nullptr;
  std::vector<HumanPlayer*> humans;
  HumanPlayer* savedLocal = nullptr;
  float savedTable[kRandomTableSize];
  int savedCursor = 0;
};
