// The battlefield effects on the demo level, headless: 75 wrecks about the start lane (in
// reach of the player's tank, so that they burn, smoke and stay), 200 debris pieces and 20
// particle groups, topped up before every timed step. BM_BattleFxTick times one simulation
// tick (the wrecks move and burn); BM_BattleFxFrame times one frame's step of the effect
// entities (the debris, the particle groups and the flashes over one tick).
#include <benchmark/benchmark.h>

#include "game/sim_tick.h"
#include "tank/debris.h"
#include "tank/effect_sprites.h"
#include "tank/particle_group.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "tools/levelrun/headless_level.h"
#include "world/battle_services.h"
#include "world/effect_entity.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"

namespace {

constexpr int kWrecks = 75;
constexpr int kDebris = 200;
constexpr int kGroups = 20;

// The n-th point of a lattice about the start lane (slot 0 at cells 200, 60).
Vector3 LanePoint(int n, float height) {
  const float x = (194.0f + float(n % 12)) * 512.0f, z = (56.0f + float((n / 12) % 12)) * 512.0f;
  return Vector3{x, Render().GroundHeight(x, z) + height, z};
}

int CountWrecks() {
  int n = 0;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* o = p->MobileList()->NextLive(); o; o = o->NextLive()) n += o->m_type == kTypeWreckage ? 1 : 0;
  }
  return n;
}

int CountEffects(int type) {
  int n = 0;
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) n += e->m_type == type ? 1 : 0;
  return n;
}

void TopUp(int* serial) {
  for (int n = CountWrecks(); n < kWrecks; ++n, ++*serial) {
    GameObject* wreck = ObBank::CreateObject(kTypeWreckage);
    if (!wreck) break;
    WreckageSpawn spawn;
    spawn.guid = Players().AllocLocalGUID(kWorldPlayerSlot);
    spawn.placement.position = LanePoint(*serial, 400.0f);
    spawn.placement.velocity = Vector3{float(*serial % 7) - 3.0f, 20.0f, float(*serial % 5) - 2.0f};
    spawn.variant = 2;
    spawn.lifeTicks = 100000;
    spawn.flags = kWreckMoving | kWreckDeathEffect | kWreckLifeFromLanding | kWreckFire | kWreckRandomSpin;
    spawn.wreckModel = int16_t(*serial % (WreckageModelCount() > 0 ? WreckageModelCount() : 1));
    Battle().SpawnWreckage(wreck, spawn);
    Players().AddObject(kWorldPlayerSlot, wreck);
  }
  for (int n = CountEffects(kTypeDebris); n < kDebris; ++n, ++*serial)
    ThrowDebris(LanePoint(*serial, 300.0f), 0, GetDebrisTemplate(2, *serial % 5), 0.0f,
                Vector3{float(*serial % 9) - 4.0f, 25.0f, float(*serial % 7) - 3.0f}, 2, 0, kDebrisRestAfterLast);
  for (int n = CountEffects(kTypeParticleGroup); n < kGroups; ++n, ++*serial)
    SpawnParticleGroup(LanePoint(*serial, 0.0f), Vector3{0.0f, 8.0f, 0.0f}, 200.0f, SplashSprayA(),
                       int16_t(*serial * 37 & 2047), 0, 0);
}

bool Ready() {
  static const bool ready = levelrun::StartLevelInGameFolder("demo.lfl");
  return ready;
}

void Report(benchmark::State& state) {
  state.counters["wrecks"] = CountWrecks();
  state.counters["debris"] = CountEffects(kTypeDebris);
  state.counters["groups"] = CountEffects(kTypeParticleGroup);
}

void BM_BattleFxTick(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUp(&serial);
    state.ResumeTiming();
    RunOneTick();
    // The frame's effect step (untimed here) lets the teleporters' sprays end.
    state.PauseTiming();
    gFrameTick = gEffectTick + 1;
    TickEffectEntities(1);
    gEffectTick = gFrameTick;
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_BattleFxTick)->Unit(benchmark::kMicrosecond);

void BM_BattleFxFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo level did not start");
    return;
  }
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUp(&serial);
    gFrameTick = gEffectTick + 1;
    state.ResumeTiming();
    TickEffectEntities(1);
    state.PauseTiming();
    gEffectTick = gFrameTick;
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_BattleFxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
