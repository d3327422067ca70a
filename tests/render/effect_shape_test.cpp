/*
 * Feeds short settings texts to the effect shape reader and checks the triangles and messages that
 * come out. A SHAPE block becomes a named shape; the tests find its index, fetch the shape and
 * look at its vertices, colours and flags, while the messages collect in the fixture's log. Shapes
 * and names are global state, so names are reset before a test and shapes freed after it, and the
 * block handlers are registered before a text is read. One test builds a sprite template directly
 * to check texture coordinates.
 */
#include "render/effect_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "render/effect_shape_template.h"

namespace {

class EffectShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    RegisterEffectShapeBlocks();
    ResetEffectShapeNames();
    os::SetDebugCapture(&log_);
  }
  void TearDown() override {
    os::SetDebugCapture(nullptr);
    FreeEffectShapes();
  }
  // Takes the text through both settings passes. The name given here turns up in the messages, and
  // the tests search for it there.
  void Read(const std::string& text) {
    ReadSettingsText(text.data(), text.size(), "flash.stg(TEST)", kSettingsBothPasses);
  }
  int Count(const char* needle) const {
    int n = 0;
    for (std::size_t at = log_.find(needle); at != std::string::npos; at = log_.find(needle, at + 1)) ++n;
    return n;
  }
  // Distance from the centre in the shape's plane; z is left out on purpose of the flat
  // comparison.
  static float Radius(const ScreenVertex& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

  std::string log_;
};

TEST_F(EffectShapeTest, CircleFansAroundTheCentreAndClosesExactly) {
  Read("BEGIN SHAPE RING\n SET NUMPOLYS 8\n CIRCLE\n INNER 255 255 255 255\n OUTER 255 0 0 0\nEND\n");
  EXPECT_EQ(log_, "");
  const EffectShape* s = GetEffectShape(FindEffectShape("RING"));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->m_count, 8);
  for (int i = 0; i < 8; ++i) {
    const ScreenTriangle& t = s->m_triangles[i];
    EXPECT_EQ(t.flags, kTriGiven);
    EXPECT_EQ(t.v[0].x, 0.0f);
    EXPECT_EQ(t.v[0].z, 1.0f);
    EXPECT_EQ(t.v[0].a, 255.0f);
    for (int k = 1; k < 3; ++k) {
      EXPECT_NEAR(Radius(t.v[k]), 1.0f, 1e-3f);
      EXPECT_EQ(t.v[k].z, 0.0f);
      EXPECT_EQ(t.v[k].g, 0.0f);
      EXPECT_EQ(t.v[k].oow, 1.0f);
    }
  }
  // The last triangle must end on the very bits the first one began with. A corner computed afresh
  // at the full turn could differ by rounding and leave a gap.
  EXPECT_EQ(std::memcmp(&s->m_triangles[7].v[2], &s->m_triangles[0].v[1], sizeof(ScreenVertex)), 0);
}

TEST_F(EffectShapeTest, SphereIsACapAndARingWithAStructuredCentreRing) {
  Read("BEGIN SHAPE BALL\n SET NUMPOLYS 12\n SPHERE\n INNER 1 1 1 1\n CENTER 2 2 2 2\n OUTER 3 3 3 3\nEND\n");
  EXPECT_EQ(log_, "");
  const EffectShape* s = GetEffectShape(FindEffectShape("BALL"));
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->m_triangles[i].v[0].r, 1.0f);  // the cap's centre
    EXPECT_NEAR(Radius(s->m_triangles[i].v[1]), 0.707f, 1e-3f);
    EXPECT_EQ(s->m_triangles[i].v[1].r, 2.0f);  // the cap's rim
  }
  // A third of the 12 triangles, 4, form the cap and the other 8 the ring. Ring triangles come in
  // pairs whose first one has a single inner corner, hence the step of 2.
  for (int i = 4; i < 12; i += 2) {
    const ScreenTriangle& a = s->m_triangles[i];
    EXPECT_NEAR(Radius(a.v[0]), 0.707f, 1e-3f);
    EXPECT_EQ(a.v[0].r, 2.0f);  // the ring's inner edge, coloured like the cap's rim
    EXPECT_NEAR(Radius(a.v[1]), 1.0f, 1e-3f);
    EXPECT_EQ(a.v[1].r, 3.0f);
  }
}

TEST_F(EffectShapeTest, TemplateCountsAreReportedAndBuiltWhereTheyFit) {
  // times is how often the message is due. A torus of 8 is two rings of 4, each below the 6 a ring
  // asks for, so it complains twice and is built nevertheless.
  struct Case {
    const char* body;
    const char* message;
    int times;
  } cases[] = {
      {"SET NUMPOLYS 8\n TORUS 0.2 0.6\n", "Need at least 6 polys for a Ring in settings file flash.stg(TEST) line", 2},
      {"SET NUMPOLYS 6\n TORUS 0.2 0.6\n", "Error: Torus must have numpolys evenly divisible by 4\n", 1},
      {"SET NUMPOLYS 7\n SPHERE\n", "Error: Sphere must have numpolys evenly divisible by 3\n", 1},
      {"SET NUMPOLYS 2\n CIRCLE\n", "Need 3 at least 3 polys for a Circle in settings file flash.stg(TEST) line", 1},
      {"SET NUMPOLYS 1\n SPRITE\n", "Need 2 polys for a Sprite in settings file flash.stg(TEST) line", 1},
      {"SET NUMPOLYS 3\n SPRITE\n", "Need 2 polys for a Sprite", 1},
  };
  for (const Case& c : cases) {
    log_.clear();
    // Each case declares S anew, so the earlier shape and its name have to go first, or the name
    // would count as a duplicate.
    FreeEffectShapes();
    ResetEffectShapeNames();
    Read(std::string("BEGIN SHAPE S\n ") + c.body + "END\n");
    EXPECT_EQ(Count(c.message), c.times) << c.body << log_;
  }
  // The torus of 8: two rings of four triangles, 0.2 to 0.6 then 0.6 to 1.0.
  FreeEffectShapes();
  ResetEffectShapeNames();
  Read("BEGIN SHAPE T\n SET NUMPOLYS 8\n TORUS 0.2 0.6\nEND\n");
  const EffectShape* t = GetEffectShape(0);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(Radius(t->m_triangles[0].v[0]), 0.2f, 1e-3f);
  EXPECT_NEAR(Radius(t->m_triangles[0].v[1]), 0.6f, 1e-3f);
  EXPECT_NEAR(Radius(t->m_triangles[4].v[0]), 0.6f, 1e-3f);
  EXPECT_NEAR(Radius(t->m_triangles[4].v[1]), 1.0f, 1e-3f);
}

TEST_F(EffectShapeTest, ListedTrianglesTakeThreeVerticesAndColoursEach) {
  Read(
      "BEGIN SHAPE L\n SET NUMPOLYS 2\n"
      " TRI GSHADE\n VERT -1 -1 0\n VERT 1 -1 0\n VERT 0 1 0.5\n COLOR 10 20 30 40\n COLOR 1 2 3 4\n COLOR 5 6 7 8\n"
      " VERT 9 9 9\n"
      " TRI FLAT\n VERT 0 0 0\n VERT 1 0 0\n VERT 1 1 0\n INNER 1 1 1 1\n"
      "END\n");
  // The first triangle already has its three vertices, so VERT 9 9 9 is surplus. FLAT is an
  // unknown type, yet the vertices after it are still stored. INNER is not accepted inside a
  // listed triangle.
  EXPECT_EQ(Count("Unexpected VERT command in settings file flash.stg(TEST) line"), 1);
  EXPECT_EQ(Count("Unknown Triangle type (FLAT)"), 1);
  EXPECT_EQ(Count("Unexpected INNER command in settings file flash.stg(TEST) line"), 1);
  const EffectShape* s = GetEffectShape(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_triangles[0].flags, kTriGiven);
  EXPECT_EQ(s->m_triangles[0].v[2].z, 0.5f);
  EXPECT_EQ(s->m_triangles[0].v[0].b, 30.0f);
  EXPECT_EQ(s->m_triangles[0].v[2].a, 8.0f);
  EXPECT_EQ(s->m_triangles[1].v[2].x, 1.0f);
  EXPECT_EQ(s->m_triangles[1].v[0].r, 255.0f);  // no COLOR: the default stays
}

TEST_F(EffectShapeTest, WordsBeforeAnyGeometryAreIgnored) {
  Read("BEGIN SHAPE E\n VERT 5 5 5\n COLOR 1 1 1 1\n INNER 1 1 1 1\n TEXTURE SPARK.3DF\n USE_SECRET_STASH\nEND\n");
  EXPECT_EQ(log_, "");
  const EffectShape* s = GetEffectShape(0);
  ASSERT_NE(s, nullptr);
  // Without NUMPOLYS the shape has one triangle, and VERT 5 5 5 did not reach it.
  EXPECT_EQ(s->m_count, 1);
  EXPECT_EQ(s->m_triangles[0].v[0].x, 0.0f);
  EXPECT_EQ(s->m_reserve, 1);
}

TEST_F(EffectShapeTest, DuplicateNamesAndUnknownNamesAreReported) {
  Read("BEGIN SHAPE A\n SET NUMPOLYS 2\n SPRITE\nEND\nBEGIN SHAPE A\n SET NUMPOLYS 8\n CIRCLE\nEND\n");
  EXPECT_EQ(Count("Duplicate EFFECT declaration (A) in setting file flash.stg(TEST), line"), 1);
  // The first declaration wins: 2 triangles from the sprite, not 8 from the circle.
  EXPECT_EQ(GetEffectShape(FindEffectShape("A"))->m_count, 2);
  EXPECT_EQ(FindEffectShape("NOSUCH"), -1);
  EXPECT_EQ(Count("'NOSUCH'"), 1);
  EXPECT_EQ(GetEffectShape(-1), nullptr);
  EXPECT_EQ(GetEffectShape(1), nullptr);
}

TEST_F(EffectShapeTest, TextureCoordinatesFollowTheVerticesAndTheAspect) {
  ScreenTriangle triangles[2];
  PolyTemplate* sprite = PolyTemplate::MakeSprite(triangles, 2);
  TexRecord* texture = reinterpret_cast<TexRecord*>(&triangles[0]);  // any record; only passed on
  float s = 0.0f, t = 0.0f;
  EffectTextureExtents(texture, &s, &t);  // no back-end: a square texture
  EXPECT_EQ(s, 255.5f);
  EXPECT_EQ(t, 255.5f);
  sprite->ApplyTexture(texture, s, t);
  // The triangles live in the local array, so they keep their coordinates after the template is
  // deleted.
  delete sprite;
  for (const ScreenTriangle& tri : triangles) {
    EXPECT_EQ(tri.flags & kTriTextured, kTriTextured);
    EXPECT_EQ(tri.texture, texture);
    for (const ScreenVertex& v : tri.v) {
      EXPECT_EQ(v.sow0, v.x < 0 ? 0.0f : 255.5f);
      EXPECT_EQ(v.tow0, v.y < 0 ? 0.0f : 255.5f);
    }
  }
}

TEST_F(EffectShapeTest, BadCountsAndTooManyTexturesAreRefused) {
  std::string text = "BEGIN SHAPE B\n SET NUMPOLYS 5000\n SET NUMPOLYS -2\n SET NUMPOLYS 2\n SPRITE\n";
  // T0 to T32 are 33 names for 32 places, so the last one is refused for lack of room.
  for (int i = 0; i < kMaxEffectTextures + 1; ++i) text += " TEXTURE T" + std::to_string(i) + ".3DF\n";
  text += "END\n";
  Read(text);
  EXPECT_EQ(Count("Error: NUMPOLYS"), 2);
  // 5000 and -2 are refused, and the valid 2 after them still takes effect.
  EXPECT_EQ(GetEffectShape(0)->m_count, 2);
  EXPECT_EQ(Count("Error: Texture 'T0.3DF' not found in settings file flash.stg(TEST), line"), 1);
  EXPECT_EQ(Count("effect textures; 'T32.3DF' refused"), 1);
}

TEST_F(EffectShapeTest, BurstSpikesAreLines) {
  BuildRandomTable();
  Read("BEGIN SHAPE X\n SET NUMPOLYS 4\n BURST 10\n OUTER 9 9 9 9\nEND\n");
  const EffectShape* s = GetEffectShape(0);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 4; ++i) {
    const ScreenTriangle& t = s->m_triangles[i];
    EXPECT_EQ(t.flags, kTriGiven | kTriLine);
    EXPECT_EQ(t.v[1].z, t.v[2].z);         // both far ends at the spike's length
    // Doubling is exact in binary floating point, so the half length can be compared without a
    // tolerance.
    EXPECT_EQ(t.v[0].z * 2.0f, t.v[2].z);  // the first at half of it
    EXPECT_EQ(t.v[1].r, 9.0f);
    EXPECT_NE(t.v[0].r, 9.0f);
  }
}

TEST_F(EffectShapeTest, TextEndingInsideABlockIsReported) {
  Read("BEGIN SHAPE CUT\n SET NUMPOLYS 2\n SPRITE\n");
  EXPECT_EQ(Count("Unexpect end of file in the middle of a block in settings file flash.stg(TEST) line"), 1);
  // The missing END is reported, but the shape read so far is kept and can be found by name.
  EXPECT_NE(GetEffectShape(FindEffectShape("CUT")), nullptr);
}

}  // namespace
