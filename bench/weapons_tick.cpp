// One simulation tick of the demo level with 300 projectiles in flight and 20 explosions going
// off: the level started headless, then before each timed tick the projectiles and explosions
// that ended are made anew (laser bolts flying above the ground along the start lane, blasts of
// the cannon's shells about the forward outpost). The time per iteration is one tick.
#include <benchmark/benchmark.h>

#include "app/core/lookup_tables.h"
#include "game/sim_tick.h"
#include "tank/projectile.h"
#include "tools/levelrun/headless_level.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/obbank.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

constexpr int kProjectiles = 300;
constexpr int kExplosions = 20;

void Count(int* projectiles, int* explosions) {
  *projectiles = *explosions = 0;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* o = p->MobileList()->NextLive(); o; o = o->NextLive()) {
      if (o->m_type == kTypeExplosion) ++*explosions;
      if (o->IsKindOf(kClassProjectile)) ++*projectiles;
    }
  }
}

// Deterministic spread: the n-th point of a small lattice about the start lane (cells).
Vector3 LanePoint(int n, float height) {
  const float x = (176.0f + float(n % 24)) * 512.0f, z = (56.0f + float((n / 24) % 24)) * 512.0f;
  return Vector3{x, Render().GroundHeight(x, z) + height, z};
}

void TopUp(WeaponAttrib* laser, UnitAttrib* blast, int* serial) {
  int projectiles = 0, explosions = 0;
  Count(&projectiles, &explosions);
  for (; projectiles < kProjectiles; ++projectiles, ++*serial) {
    auto* bolt = static_cast<ProjectileObject*>(ObBank::CreateObject(kTypeLaser));
    if (!bolt) break;
    Placement at;
    at.position = LanePoint(*serial, 1500.0f);
    at.yaw = int16_t((*serial * 97) & kAngleMask);
    bolt->Spawn(Players().AllocLocalGUID(kWorldPlayerSlot), at, laser, nullptr);
    Players().AddObject(kWorldPlayerSlot, bolt);
  }
  for (; explosions < kExplosions; ++explosions, ++*serial)
    if (!Battle().LaunchExplosion(kWorldPlayerSlot, LanePoint(*serial, 0.0f), blast, 0, nullptr, 2)) break;
}

void BM_TickWithProjectilesAndExplosions(benchmark::State& state) {
  static const bool ready = levelrun::StartLevelInGameFolder("demo.lfl");
  WeaponAttrib* laser = ready ? WeaponAttribAt(FindWeaponAttribIndex("DRAVOK_LASER")) : nullptr;
  UnitAttrib* blast = ready ? UnitAttribAt(FindUnitAttribIndex("CANNON_BLAST")) : nullptr;
  if (!ready || !laser || !blast) {
    state.SkipWithError("the demo level or its weapons did not start");
    return;
  }
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUp(laser, blast, &serial);
    state.ResumeTiming();
    RunOneTick();
  }
  int projectiles = 0, explosions = 0;
  Count(&projectiles, &explosions);
  state.counters["projectiles"] = projectiles;
  state.counters["explosions"] = explosions;
}
BENCHMARK(BM_TickWithProjectilesAndExplosions)->Unit(benchmark::kMicrosecond);

}  // namespace
