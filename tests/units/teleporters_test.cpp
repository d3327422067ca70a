// Teleporters: the pad over its building, the owner's colours, the spray near the camera, and
// the pad's saved record.

#include <cstring>

#include "app/files/save_stream.h"
#include "structures_fixture.h"
#include "units/teleporter.h"

namespace {

// Checks a teleporter pad standing over its building: its set-up, the owner's colours, the spray
// and the saved record. The fixture swaps in a render service that keeps the last four colour
// bytes it was given, so a tint can be read back after SetOwner or ResolveGUIDs. Sprays are
// counted through the recording battle services each time Update runs. Player 2 is the owner in
// these tests, with colours that differ from the neutral ones.
class TintRender : public FakeRender {
 public:
  void SetColourTables(Visual* node, const uint8_t* colours) override {
    if (node) std::memcpy(tint, colours, 4);
  }
  uint8_t tint[4] = {};
};

class UnitsStructuresTeleporters : public UnitsStructuresTest {
 protected:
  void SetUp() override {
    UnitsStructuresTest::SetUp();
    ObBank::SetMakers(kTypeTeleporter, &MakePrototypeOf<TeleporterObject>, &MakeCloneOf<TeleporterObject>);
    ObBank::SetMakers(kTypeTeleporterBuilding, &MakePrototypeOf<TeleporterBuildingObject>,
                      &MakeCloneOf<TeleporterBuildingObject>);
    // The replacement renderer needs the model as well, and must be installed before Place and
    // SetupTeleporter create objects.
    tintRender.model = &model;
    SetRenderServices(&tintRender);
    building = Place<TeleporterBuildingObject>(kTypeTeleporterBuilding, 6000, 6000, 100, 100, 512);
    pad = static_cast<TeleporterObject*>(ObBank::CreateObject(kTypeTeleporter));
    SetupTeleporter(pad, kWorldPlayerSlot | (++guidCounter << 6), At(6000, 6000), Vector3{9000, 0, 7000}, building);
    // The pad does not go through Place, so it is listed by hand for TearDown to remove it.
    placed.push_back(pad);
    gPlayerArray[2] = two = new Player(2);
    two->Activate();
    two->m_colours[0] = 40, two->m_colours[1] = 41, two->m_colours[2] = 42, two->m_colours[3] = 43;
  }
  void TearDown() override {
    // The slot is cleared before the player is deleted, so the array never holds a dangling
    // pointer.
    gPlayerArray[2] = nullptr;
    delete two;
    UnitsStructuresTest::TearDown();
  }
  std::vector<uint8_t> Tint() const { return {tintRender.tint, tintRender.tint + 4}; }

  TintRender tintRender;
  TeleporterBuildingObject* building = nullptr;
  TeleporterObject* pad = nullptr;
  Player* two = nullptr;
};

TEST_F(UnitsStructuresTeleporters, ThePadStandsOverTheGroundEnabled) {
  EXPECT_FLOAT_EQ(pad->m_placement.position.y, kTeleporterPadHeight);
  EXPECT_EQ(pad->m_enabled, 1);
  EXPECT_EQ(pad->m_building, building);
  EXPECT_FLOAT_EQ(pad->m_destination.x, 9000.0f);
  EXPECT_EQ(pad->m_flags & (OF_NO_AVOID | OF_NEVER_TARGETED), OF_NO_AVOID | OF_NEVER_TARGETED);
}

TEST_F(UnitsStructuresTeleporters, TheOwnerTintsTheBuildingAndNoneIsNeutral) {
  pad->SetOwner(two);
  EXPECT_EQ(Tint(), (std::vector<uint8_t>{40, 41, 42, 43}));
  pad->SetOwner(nullptr);
  EXPECT_EQ(Tint(), (std::vector<uint8_t>{10, 15, 10, 15}));
  EXPECT_EQ(pad->m_owner, nullptr);
}

// The pad is at x 6000. A camera 24000 units away still gets a spray and one 24600 away does not,
// so the limit lies between them; a disabled pad stays quiet even at distance 0.
struct SprayCase {
  const char* name;
  int enabled;
  float cameraX;
  size_t sprays;
};

class UnitsStructuresSpray : public UnitsStructuresTeleporters, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(UnitsStructuresSpray, OnlyAnEnabledPadNearTheCameraSprays) {
  const SprayCase& c = GetParam();
  tintRender.camera = Vector3{c.cameraX, 0.0f, 6000.0f};
  pad->SetEnabled(c.enabled);
  gGameTick = 77;
  pad->Update();
  EXPECT_EQ(battle.sprays.size(), c.sprays);
  // The tick is stored only when a spray is made; otherwise the field keeps its initial 0.
  EXPECT_EQ(pad->m_lastEffectTick, c.sprays ? 77 : 0);
}

INSTANTIATE_TEST_SUITE_P(UnitsStructures, UnitsStructuresSpray,
                         ::testing::Values(SprayCase{"EnabledNear", 1, 6000.0f + 24000.0f, 1},
                                           SprayCase{"EnabledFar", 1, 6000.0f + 24600.0f, 0},
                                           SprayCase{"DisabledNear", 0, 6000.0f, 0}),
                         [](const ::testing::TestParamInfo<SprayCase>& info) { return std::string(info.param.name); });

TEST_F(UnitsStructuresTeleporters, ThePulseRunsUpAndDownIn40Ticks) {
  // The camera sits at the pad, so each of the 41 updates sprays and counts[i] belongs to update
  // i.
  tintRender.camera = Vector3{6000, 0, 6000};
  std::vector<float> counts;
  for (int i = 0; i < 41; ++i) pad->Update();
  for (const auto& s : battle.sprays) counts.push_back(s.count);
  EXPECT_FLOAT_EQ(counts[0], 0.0f);        // starts falling at 0: turns round
  // Twenty rises to 600 make 30 a step, so a tolerance of 31 allows the turn to fall one update
  // early or late.
  EXPECT_NEAR(counts[20], 600.0f, 31.0f);  // the top after 20 rises
  EXPECT_NEAR(counts[40], 0.0f, 31.0f);    // and down again 20 later
  // The spray turns with the building: (512 + 512) * 0.17578125 degrees.
  EXPECT_FLOAT_EQ(battle.sprayYaws[0], 180.0f);
}

TEST_F(UnitsStructuresTeleporters, SaveAndLoadKeepDestinationSwitchAndOwner) {
  pad->SetOwner(two);
  pad->SetEnabled(0);
  // The pulse is not kept by the save: the loaded pad must start again at 0, not at 0.5.
  pad->m_pulse = 0.5f;
  TempFile file;
  SaveStream out(file.file);
  pad->Save(out);
  auto* loaded = static_cast<TeleporterObject*>(ObBank::CreateObject(kTypeTeleporter));
  SaveStream in(file.Rewound());
  ASSERT_TRUE(loaded->Load(in));
  placed.push_back(loaded);
  EXPECT_FLOAT_EQ(loaded->m_destination.z, 7000.0f);
  EXPECT_EQ(loaded->m_enabled, 0);
  EXPECT_EQ(loaded->m_pulse, 0.0f);
  // Wiping the tint left by SetOwner makes the last check prove that ResolveGUIDs coloured the
  // building again.
  std::memset(tintRender.tint, 0, 4);
  world->Activate();
  // The building has to be in the world before ResolveGUIDs, which turns the saved numbers back
  // into pointers.
  world->AddObject(building);
  loaded->ResolveGUIDs();
  EXPECT_EQ(loaded->m_owner, two);
  EXPECT_EQ(Tint(), (std::vector<uint8_t>{40, 41, 42, 43}));
}

TEST_F(UnitsStructuresTeleporters, ADamagedRecordNamesNoOwnerAndIsCheckedForLength) {
  TempFile file;
  const struct {
    float d[3];
    // Building 12345 and owner 77 match nothing in this world. Even after the failed load,
    // ResolveGUIDs must leave both pointers null.
    int32_t enabled, building, owner;
  } raw = {{1, 2, 3}, 1, 12345, 77};
  std::fwrite(&raw, sizeof(raw), 1, file.file);
  std::fflush(file.file);
  auto* loaded = static_cast<TeleporterObject*>(ObBank::CreateObject(kTypeTeleporter));
  SaveStream in(file.Rewound());
  EXPECT_FALSE(loaded->Load(in));  // the object record is missing
  loaded->ResolveGUIDs();
  EXPECT_EQ(loaded->m_owner, nullptr);
  EXPECT_EQ(loaded->m_building, nullptr);
  // This pad never entered the world or the placed list, so it goes straight back to the bank.
  ObBank::Recycle(loaded);
}

}  // namespace
