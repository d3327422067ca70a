/*
 * Drives smoke puffs through their ticks and checks how type settings, loops, drift, growth and
 * fading show in the puff and its sprite. A puff comes from the object bank, is linked into the
 * active list, started or launched with a type, and then stepped while the test sets the global
 * effect tick by hand. Creating the first smoke effect makes the prototype, which loads the art
 * from the current folder, so the sequence files have to exist before that. Settings blocks must
 * be read before a puff starts, as its duration and fade are worked out then.
 */
#include "world/effects/smoke.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/files/texture_images.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "world/effects/effect_instance.h"
#include "render/sprite_sequence.h"
#include "render/visual_sprite.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/sim_ticks.h"

namespace {

// A folder of its own with the four smoke sequences as loose packed files.
class SmokeTest : public ::testing::Test {
 protected:
  // The globals are reset first because other tests in the same process may have changed them. The
  // working folder is remembered and then switched, since the art is looked up by relative path.
  void SetUp() override {
    ResetDetailSettings();
    ResetSmokeTypes();
    gTextureImages = 0;
    gGameTick = gEffectTick = 0;
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // mkdtemp writes the chosen name into its argument, so this has to be a writable array.
    char pattern[] = "/tmp/smoke_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    mkdir("sprites", 0755);
    mkdir("sprites/smokes", 0755);
    for (const char* name : {"smke", "taila", "tailb", "bex"}) {
      FILE* f = std::fopen((std::string("sprites/smokes/") + name + ".sqc").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      const int32_t header[4] = {8, 8, 1, 64};
      std::fwrite(header, sizeof header, 1, f);
      // One byte for each pixel: 8 by 8 gives the 64 bytes that follow the header.
      const std::vector<uint8_t> frame(64, 7);
      std::fwrite(frame.data(), 1, frame.size(), f);
      std::fclose(f);
    }
    os::SetDebugCapture(&log_);
    RegisterEffectMakers();
    EffectEntity* first = ObBank::CreateEffect(kTypeSmoke);  // the prototype loads the smoke
    ASSERT_NE(first, nullptr);
    ObBank::Recycle(first);
  }
  // Active puffs go before the smoke art they draw with. The capture is detached because log_ dies
  // with the fixture, and the old folder is restored before the temporary one is deleted.
  void TearDown() override {
    DestroyAllEffectEntities();
    FreeSmoke();
    ObBank::DestroyAll();
    os::SetDebugCapture(nullptr);
    ResetSmokeTypes();
    ASSERT_EQ(chdir(cwd_), 0);
    std::system(("rm -rf " + dir_).c_str());
  }

  void Define(const std::string& text) {
    ReadSettingsText(text.data(), text.size(), "smoke.stg(TEST)", kSettingsBothPasses);
  }
  // A puff from the bank, in the active list as its launchers put it there.
  SmokePuff* Puff() {
    auto* p = static_cast<SmokePuff*>(ObBank::CreateEffect(kTypeSmoke));
    if (p) p->LinkTo(&gEffectEntities);
    return p;
  }
  // Steps the puff tick by tick from tick `from` for n ticks.
  static void StepTicks(SmokePuff* p, int from, int n) {
    // The loop ends early when the puff does, so an ended puff is not stepped again.
    for (int t = from; t < from + n && p->m_active; ++t) {
      gEffectTick = t;
      p->Step();
    }
  }

  char cwd_[4096];
  std::string dir_;
  std::string log_;
};

TEST_F(SmokeTest, TheArtSequencesShareTheirFrames) {
  ASSERT_NE(SmokeArt(0), nullptr);
  // There are five art types but only four files; 0 and 4 point to the same frames, so these must
  // be freed once only.
  EXPECT_EQ(SmokeArt(0)->m_frames, SmokeArt(4)->m_frames);  // smke, 1 frame, 1 direction
  EXPECT_EQ(SmokeArt(5), nullptr);
  EXPECT_NE(log_.find("smoke.stg not found"), std::string::npos);
}

TEST_F(SmokeTest, BlocksSetTypesByNameOrNumberAndUnknownNumbersAreDiscarded) {
  log_.clear();
  // The blocks cover a type by name, a type by number, an unknown number and bad values in a valid
  // block. 12.9 is cut to 12, not rounded.
  Define(
      "BEGIN SMOKE NUKE\n SET MINDURATION 12.9\n SET ARTTYPE ART_NUKE_FIREBALL\n SET FADEDELAY 0.5\nEND\n"
      "BEGIN SMOKE 5\n SET STARTSIZE 7\nEND\n"
      "BEGIN SMOKE 9\n SET MINDURATION 99\nEND\n"
      "BEGIN SMOKE GROUND\n SET COLOUR 3\n SET ARTTYPE 7\nEND\n");
  EXPECT_EQ(GetSmokeType(kSmokeNuke)->m_minDuration, 12);
  EXPECT_EQ(GetSmokeType(kSmokeNuke)->m_artType, 3);
  EXPECT_FLOAT_EQ(GetSmokeType(kSmokeNuke)->m_fadeDelay, 0.5f);
  EXPECT_FLOAT_EQ(GetSmokeType(kSmokeProjlB)->m_startSize, 7.0f);
  // The unknown block is read to its end, but its value must not land in any type, so all of them
  // are checked.
  for (int i = 0; i < kSmokeTypeCount; ++i) EXPECT_NE(GetSmokeType(i)->m_minDuration, 99) << i;
  EXPECT_NE(log_.find("Error: Unknown smoke type (9) in settings file smoke.stg(TEST), line"), std::string::npos);
  EXPECT_NE(log_.find("Error: unknown variable in SET command"), std::string::npos);
  EXPECT_NE(log_.find("ARTTYPE 7 outside 0 to 4"), std::string::npos);
  EXPECT_EQ(GetSmokeType(kSmokeGround)->m_artType, 0);
}

TEST_F(SmokeTest, LoopsLastTheMinimumWithoutAMaximumAndRestartWhereTheyBegan) {
  Define("BEGIN SMOKE BASIC\n SET MINDURATION 20\n SET MAXDURATION 0\n SET NUMBEROFLOOPS 2\nEND\n");
  SmokePuff* p = Puff();
  ASSERT_TRUE(p->Start(Vector3{1000, 100, 1000}, kSmokeBasic));
  EXPECT_EQ(p->m_duration, 20);
  // NUMBEROFLOOPS counts repeats, so 2 means three runs of 20 ticks. Ticks 0 to 19 are the first;
  // tick 20 restarts at the start position and uses up one repeat, tick 40 the other, and tick 60
  // ends the puff.
  StepTicks(p, 0, 20);
  EXPECT_GT(p->m_position.y, 100.0f);  // risen
  StepTicks(p, 20, 1);                 // a loop ends: back where it began
  EXPECT_EQ(p->m_position.y, 100.0f);
  EXPECT_EQ(p->m_loopsLeft, 1);
  StepTicks(p, 21, 39);
  EXPECT_TRUE(p->m_active);
  StepTicks(p, 60, 1);
  EXPECT_FALSE(p->m_active);  // three loops of 20
}

TEST_F(SmokeTest, LaunchedPuffsDriftWithDampedVelocity) {
  SmokePuff* p = Puff();
  Placement at;
  at.position = Vector3{1000, 50, 1000};
  at.velocity = Vector3{10, 0, 0};
  ASSERT_TRUE(p->Launch(at, kSmokeBasic));
  const float steps[] = {10.0f, 6.0f, 3.6f};
  float x = 1000.0f;
  for (int i = 0; i < 3; ++i) {
    // Movement happens on even ticks only, so each pair of ticks is one move. The puff moves first
    // and then its velocity is multiplied by 0.6: 10, 6, 3.6, which gives x = 1010, 1016 and
    // 1019.6.
    StepTicks(p, 2 * i, 2);
    x += steps[i];
    EXPECT_NEAR(p->m_position.x, x, 1e-3f) << i;
  }
}

TEST_F(SmokeTest, OddTicksWaitForTheNextEvenOne) {
  gGameTick = 7;
  SmokePuff* p = Puff();
  ASSERT_TRUE(p->Start(Vector3{1000, 0, 1000}, kSmokeBasic));
  // Tick 7 is odd and leaves the puff in place, even though it was started on that tick. The first
  // rise comes with tick 8.
  StepTicks(p, 7, 1);
  EXPECT_EQ(p->m_position.y, 0.0f);
  StepTicks(p, 8, 1);
  EXPECT_EQ(p->m_position.y, 60.0f);  // VERTICALCHANGE
}

TEST_F(SmokeTest, FadeRunsFromTheFadeStartToTheEndOfTheFirstLoop) {
  Define("BEGIN SMOKE BASIC\n SET MINDURATION 40\n SET MAXDURATION 0\nEND\n");
  SmokePuff* p = Puff();
  ASSERT_TRUE(p->Start(Vector3{1000, 0, 1000}, kSmokeBasic));
  EXPECT_EQ(p->m_fadeStartTick, 4);
  Sprite3D& sprite = p->Sprite()->m_sprite;
  // Up to tick 2 the fade has not begun and the sprite keeps its normal shading.
  StepTicks(p, 0, 3);
  EXPECT_EQ(sprite.poly.flags & kPolyUnshaded, 0u);
  StepTicks(p, 4, 1);
  EXPECT_EQ(sprite.corners[0].shade, 255.0f);
  StepTicks(p, 22, 1);
  // The fade lasts 40 - 4 = 36 ticks. At tick 22, 18 of them are gone: 18 * 255 / 36 is 127 in
  // integer arithmetic. At tick 38 two are left, which gives 14.
  EXPECT_EQ(sprite.corners[0].shade, float((36 - 18) * 255 / 36));
  StepTicks(p, 38, 1);
  EXPECT_EQ(sprite.corners[0].shade, float(2 * 255 / 36));
}

TEST_F(SmokeTest, AFadeWithNoTimeLeftNeverDividesByZero) {
  // Two loops of 10 with the fade starting after the first loop's end.
  Define("BEGIN SMOKE FLARE\n SET MINDURATION 10\n SET MAXDURATION 0\n SET NUMBEROFLOOPS 1\n SET FADEDELAY 0.6\nEND\n");
  SmokePuff* p = Puff();
  ASSERT_TRUE(p->Start(Vector3{1000, 0, 1000}, kSmokeFlare));
  // The fade delay applies to the whole life: 0.6 * 2 * 10 = 12. The first loop ends at 10, so the
  // fade would have 10 - 12 = -2 ticks. The shade goes straight to 0 in that case, without a
  // division.
  EXPECT_EQ(p->m_fadeStartTick, 12);
  StepTicks(p, 0, 20);
  EXPECT_TRUE(p->m_active);
  EXPECT_EQ(p->Sprite()->m_sprite.corners[0].shade, 0.0f);
}

TEST_F(SmokeTest, GrowthSpinAndLeavingTheWorld) {
  SmokePuff* p = Puff();
  ASSERT_TRUE(p->Start(Vector3{1000, 0, 1000}, kSmokeBasic));
  Sprite3D& sprite = p->Sprite()->m_sprite;
  const float scale = sprite.scale;
  // Ticks 0 and 1 contain one even tick, hence one growth step of 3.6 and one turn by the spin.
  StepTicks(p, 0, 2);
  EXPECT_FLOAT_EQ(sprite.scale, scale + 3.6f);
  // The spin can have either sign; the mask brings a negative angle into 0 to 2047, so -5 becomes
  // 2043.
  EXPECT_EQ(sprite.angle, int16_t(p->m_spin & 2047));
  EXPECT_GE(std::abs(p->m_spin), 5);
  EXPECT_LE(std::abs(p->m_spin), 20);
  SmokePuff* out = Puff();
  Placement edge;
  edge.position = Vector3{20, 0, 1000};
  edge.velocity = Vector3{-100, 0, 0};
  ASSERT_TRUE(out->Launch(edge, kSmokeBasic));
  // The first move takes x from 20 to -80. Unlike a flash, which is clamped at the edge, a puff
  // that leaves the world ends.
  StepTicks(out, 0, 2);
  EXPECT_FALSE(out->m_active);
  EXPECT_FALSE(Puff()->Start(Vector3{1000, 0, 1000}, 8));
}

}  // namespace
