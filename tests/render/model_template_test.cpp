// Model templates and instances: one template per model name the attributes mention, one
// pooled instance per mention, instances made on demand and given back, what an instance
// shares with its template and what it owns, and the points the weapons use.
#include <string>

#include "render/model_fixture.h"
#include "world/attribs.h"
#include "render/collision_shape.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

using datakit::ModelFileSpec;

// Replaces the attributes with those of the two texts. Both texts go through the declare pass
// before either goes through the define pass, so that a definition can refer to a block of the
// other text. The pointers are patched last, when the blocks are filled in.
void DefineAttribs(const std::string& weapons, const std::string& units) {
  FreeAttribs();
  ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDeclarePass);
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDeclarePass);
  ReadSettingsText(weapons.data(), weapons.size(), "attribs\\Weapon.txt(LOCAL)", kSettingsDefinePass);
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDefinePass);
  PatchUnitAttribPointers();
  PatchWeaponAttribPointers();
}

// Gives each test three mounted models, so that templates can be made by name. The attributes are
// freed before the base class cleans up, in the reverse order of the set-up.
class TemplateTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Mount({{"models\\box.bdm", datakit::EncodeModel(BoxModel())},
           {"models\\tank.bdm", datakit::EncodeModel(datakit::DemoModels()[0].blueprint)},
           {"models\\flash.bdm", datakit::EncodeModel(BoxModel("flash_trans.bmp"))}});
  }
  void TearDown() override {
    FreeAttribs();
    ModelTest::TearDown();
  }
};

// The box is named by units A and B, in different letter case. That must give one template, found
// under either spelling, with two pooled instances: one for each mention and not one for each
// name.
TEST_F(TemplateTest, EveryMentionOfAModelPoolsOneInstance) {
  DefineAttribs(
      "BEGIN WEAPON GUN\n  MUZZLE_FLASH_ART models\\flash.bdm\nEND\n",
      "BEGIN UNIT A\n  ART_FILE models\\box.bdm\nEND\n"
      "BEGIN UNIT B\n  ART_FILE MODELS\\BOX.BDM\n  EXTRA_ART_FILE models\\tank.bdm\nEND\n");
  ASSERT_EQ(CreateModelTemplates(), 1);
  ModelTemplate* box = FindModelTemplate("models\\box.bdm");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(FindModelTemplate("Models\\Box.bdm"), box);
  EXPECT_EQ(PooledInstanceCount(box), 2);
  EXPECT_EQ(PooledInstanceCount(FindModelTemplate("models\\tank.bdm")), 1);
  EXPECT_EQ(PooledInstanceCount(FindModelTemplate("models\\flash.bdm")), 1);
  // A name without a template gives null; taking an instance doesn't create the template.
  EXPECT_EQ(TakeModelInstance("models\\nothing.bdm"), nullptr);
  EXPECT_EQ(FreeModelTemplates(), 1);
  EXPECT_EQ(FindModelTemplate("models\\box.bdm"), nullptr);
}

// Two instances are pooled and three are taken, so the third has to be made on demand. When they
// come back the pool keeps all three and doesn't shrink to its first size.
TEST_F(TemplateTest, AnEmptyPoolMakesAnInstanceAndReturnsFillIt) {
  ASSERT_EQ(CreateModelTemplate("models\\box.bdm"), 1);
  ModelTemplate* t = FindModelTemplate("models\\box.bdm");
  AddModelInstances(t, 2);
  Model* taken[3];
  for (Model*& m : taken) {
    m = TakeModelInstance("MODELS\\box.bdm");
    ASSERT_NE(m, nullptr);
  }
  EXPECT_EQ(PooledInstanceCount(t), 0);
  EXPECT_NE(taken[0], taken[2]);
  for (Model* m : taken) ReturnModelInstance(m);
  EXPECT_EQ(PooledInstanceCount(t), 3);
  // The last one given back is the next one taken.
  EXPECT_EQ(TakeModelInstance("models\\box.bdm"), taken[2]);
  // Put back because the check above took it out again.
  ReturnModelInstance(taken[2]);
}

// The point, gunport and wreckage arrays are compared by address and must be the template's own.
// The nodes and shapes must be different objects, as each instance is placed and moved by itself.
TEST_F(TemplateTest, AnInstanceSharesTheFileDataAndOwnsItsTreesAndShapes) {
  PreloadModelInstance("models\\tank.bdm");
  ModelTemplate* t = FindModelTemplate("models\\tank.bdm");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PooledInstanceCount(t), 1);
  Model* source = t->m_model;
  Model* instance = TakeModelInstance("models\\tank.bdm");
  ASSERT_NE(instance, nullptr);
  // Marks the arrays as borrowed: they belong to the template's model, which therefore has to
  // outlive its instances.
  EXPECT_EQ(instance->m_ownsData, 0);
  EXPECT_EQ(instance->m_name, source->m_name);
  EXPECT_EQ(instance->m_pointPositions, source->m_pointPositions);
  EXPECT_EQ(instance->m_gunports, source->m_gunports);
  EXPECT_EQ(instance->m_wreckPieces, source->m_wreckPieces);
  EXPECT_NE(instance->GetPart(0), source->GetPart(0));
  // The nodes are copies, but the vertices behind them are still the template's.
  EXPECT_EQ(instance->GetPart(0)->m_mesh->m_vertices, source->GetPart(0)->m_mesh->m_vertices);
  ASSERT_EQ(instance->m_shapeCount, source->m_shapeCount);
  for (int i = 0; i < instance->m_shapeCount; ++i) {
    EXPECT_NE(instance->GetCollisionShape(i), source->GetCollisionShape(i));
    EXPECT_EQ(instance->GetCollisionShape(i)->m_ownsModel, 0);
  }
  EXPECT_EQ(GetTemplateRootPart(instance), source->GetPart(0));
  ReturnModelInstance(instance);
  // An instance of a name no template has is left alone.
  Model stray;
  // This model has no name that leads to a template, so the pool must still hold one instance
  // afterwards: the one returned above.
  ReturnModelInstance(&stray);
  EXPECT_EQ(PooledInstanceCount(t), 1);
}

// A gunport's place in the array comes from the number in its name, whatever its letter case, so
// "GunPort00" is first although it is the second point. The shots have no number and keep the
// order of the points, with the fire between them left out.
TEST_F(TemplateTest, GunPortsFollowTheirNumbersNotThePointOrder) {
  ModelFileSpec m = BoxModel();
  m.points = {{{1, 0, 0}, "gunport01"}, {{0, 0, 5}, "GunPort00"}, {{0, 9, 0}, "Hinge"}, {{7, 0, 0}, "shot_a"}, {{8, 0, 0}, "fire_b"}, {{9, 0, 0}, "shot_c"}};
  Mount({{"models\\ports.bdm", datakit::EncodeModel(m)}});
  Model model;
  model.Load("models\\ports.bdm");
  ASSERT_EQ(model.m_gunportCount, 2);
  EXPECT_FLOAT_EQ(model.m_gunports[0].z, 5.0f);
  EXPECT_FLOAT_EQ(model.m_gunports[1].x, 1.0f);
  ASSERT_EQ(model.m_shotCount, 2);
  EXPECT_FLOAT_EQ(model.m_shots[0].x, 7.0f);
  EXPECT_FLOAT_EQ(model.m_shots[1].x, 9.0f);
  ASSERT_EQ(model.m_fireCount, 1);
  EXPECT_FLOAT_EQ(model.m_fires[0].x, 8.0f);
  EXPECT_FLOAT_EQ(model.FindPoint("HINGE")->y, 9.0f);
  // No point of that name: the first point.
  EXPECT_EQ(model.FindPoint("turret"), &model.m_pointPositions[0]);
  // Null is treated like an unknown name. The result points into the model's own array, so it
  // isn't a copy.
  EXPECT_EQ(model.FindPoint(nullptr), &model.m_pointPositions[0]);
}

// Two names contain "gunport", so the count is 2 and the numbers 00 and 01 are looked up. 01 isn't
// there: its slot stays at zero and the gap is logged. The point numbered 02 is counted but lies
// beyond the numbers looked up.
TEST_F(TemplateTest, AMissingGunPortNumberIsReportedAndLeftAtTheOrigin) {
  ModelFileSpec m = BoxModel();
  m.points = {{{1, 2, 3}, "gunport00"}, {{4, 5, 6}, "gunport02"}};
  Mount({{"models\\gap.bdm", datakit::EncodeModel(m)}});
  Model model;
  model.Load("models\\gap.bdm");
  ASSERT_EQ(model.m_gunportCount, 2);
  EXPECT_FLOAT_EQ(model.m_gunports[1].x, 0.0f);
  EXPECT_EQ(Count("Couldn't find gunport01 on model:models\\gap.bdm"), 1) << log;
}

// Null or empty arguments give 0 and not a match.
TEST(NameContains, CaseInsensitiveWithinItsLimits) {
  struct Case {
    const char* text;
    const char* part;
    int expected;
  } cases[] = {
      {"GunPort03", "gunport", 1},
      {"left_shot", "SHOT", 1},
      {"fire", "fire", 1},
      {"fir", "fire", 0},
      {"", "a", 0},
      {"a", "", 0},
      {nullptr, "a", 0},
      {"a", nullptr, 0},
  };
  // Streaming a null char pointer is undefined, so the message uses a word in its place.
  for (const Case& c : cases) EXPECT_EQ(NameContains(c.text, c.part), c.expected) << (c.text ? c.text : "null");
  // The length limit is on the text: 129 characters are refused although the first one would
  // match, and 128 are still searched.
  const std::string longName(129, 'x');
  EXPECT_EQ(NameContains(longName.c_str(), "x"), 0);
  EXPECT_EQ(NameContains(std::string(128, 'x').c_str(), "x"), 1);
}

}  // namespace
