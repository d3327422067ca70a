// The world grid and the contact searches per simulation tick: 500 moving objects with a
// sphere-set shape each fly over a 6 x 6 cell patch of the world, re-register every tick and
// search their 3 x 3 neighbourhoods; the contacts found are dispatched and pooled.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/core/lookup_tables.h"
#include "app/memory/node_pool.h"
#include "world/ballistic_object.h"
#include "render/collision_shape.h"
#include "world/collision_tests.h"
#include "world/world_grid.h"

namespace {

constexpr float kPatchLow = 40000.0f;
constexpr float kPatchHigh = 40000.0f + 6 * 4096.0f;

// A flyer that turns back at the edges of the patch and ignores what it touches.
class Flyer : public BallisticObject {
 public:
  void Steer() override {
    Placement& p = m_placement;
    if ((p.position.x < kPatchLow && p.velocity.x < 0) || (p.position.x > kPatchHigh && p.velocity.x > 0)) {
      p.velocity.x = -p.velocity.x;
    }
    if ((p.position.z < kPatchLow && p.velocity.z < 0) || (p.position.z > kPatchHigh && p.velocity.z > 0)) {
      p.velocity.z = -p.velocity.z;
    }
  }
  void OnHit(Contact*) override { ++hits; }
  long hits = 0;
};

void GridAndCollisionPerTick(benchmark::State& state) {
  const int count = int(state.range(0));
  BuildTrigTables();
  BuildRandomTable(0);
  InitCollisionTests();
  InitNodePools();
  const CollisionSphere spheres[2] = {{40.0f, {0, 0, 20}}, {40.0f, {0, 0, -20}}};
  std::vector<Flyer*> flyers;
  std::vector<SphereSetShape*> shapes;
  for (int i = 0; i < count; ++i) {
    auto* f = new Flyer;
    auto* shape = new SphereSetShape(spheres, 2);
    shapes.push_back(shape);
    f->m_shapes[0] = shape;
    f->m_shapeCount = 1;
    Placement p;
    p.position = Vector3{kPatchLow + NextRandom() * (kPatchHigh - kPatchLow), 500.0f,
                         kPatchLow + NextRandom() * (kPatchHigh - kPatchLow)};
    p.velocity = Vector3{(NextRandom() - 0.5f) * 60.0f, 0.0f, (NextRandom() - 0.5f) * 60.0f};
    p.yawRate = int16_t(NextRandom() * 20);
    f->AddToWorld(1 | ((i + 1) << 6), nullptr, p);
    f->m_radius = 60.0f;
    f->m_hitPoints = 100;
    flyers.push_back(f);
  }
  long contacts = 0;
  for (auto _ : state) {
    for (Flyer* f : flyers) f->Update();
  }
  for (Flyer* f : flyers) {
    contacts += f->hits;
    WorldGrid::Unregister(f);
    f->m_shapeCount = 0;
    delete f;
  }
  for (SphereSetShape* s : shapes) delete s;
  PurgeNodePools();
  state.counters["contacts/tick"] =
      benchmark::Counter(double(contacts) / double(state.iterations() ? state.iterations() : 1));
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

BENCHMARK(GridAndCollisionPerTick)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
