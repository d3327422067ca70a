// The typed codes of single play, and the other key actions of the game's mode.

#include <functional>
#include <string>

#include "game/local_tank.h"
#include "input_fixture.h"
#include "game/frame_tick.h"
#include "net/net_manager.h"
#include "platform/input/dinput_keys.h"
#include "render/weather.h"
#include "tank/tank_switches.h"
#include "ui/headsup.h"
#include "world/game_object.h"
#include "world/level_file.h"

namespace input_test {
namespace {

// Runs typed codes and single keys against the game's global switches and checks what each leaves
// behind. Most tests go through Code(), which puts the "Ann: " prefix before the text and hands
// the line straight to HandleTypedCode, where 1 means the line was taken as a code and 0 that it
// was not. The cheat test instead taps the keys, so its text passes through the open chat line. As
// the switches are globals, SetUp puts those the codes change at known values, and TearDown clears
// several of them again before the base fixture closes.
class CodesTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    InitMessageLines();
    gDamageShift = 0;
    gRegenerateHealth = gRefillAmmo = 0;
    gShowFps = 0;
    gLevelVars.rain = gLevelVars.snow = 0;
    // Difficulty starts at 1 so that it has room to move both ways within 0 to 2.
    profile_.difficulty = 1;
    gDifficulty = 1;
  }
  void TearDown() override {
    gDamageShift = 0;
    gRegenerateHealth = gRefillAmmo = 0;
    gShowFps = 0;
    FreeMessageLines();
    InputTest::TearDown();
  }
  static int Code(const std::string& text) { return HandleTypedCode(("Ann: " + text).c_str()); }
};

TEST_F(CodesTest, SwitchesAndSettings) {
  struct Case {
    const char* text;
    std::function<bool()> effect;
  } cases[] = {
      {"torlu", [] { return gDamageShift == 1; }},
      {"TORLU", [] { return gDamageShift == 0; }},  // "=" codes ignore the case: toggled back
      {"VOSKA TI", [] { return gRegenerateHealth == 1; }},
      {"OKRE", [] { return gKeyMap[59] == 12 && gKeyMap[62] == 15; }},
      {"PLUNDE RA", [] { return gKeyMap[37] == kActionUnitView; }},
      {"flimbrack", [] { return gRefillAmmo == 1; }},
      {"pelkin", [] { return gLevelVars.rain == 2; }},
      {"hobrast", [] { return gLevelVars.rain == 1; }},
      {"gansot", [] { return gLevelVars.snow == 1 && gLevelVars.rain == 1; }},
      {"wundelip", [] { return gLevelVars.snow == 0 && gLevelVars.rain == 0; }},
      {"trag vi wub", [] { return gShowFps == 1; }},
      {"quimbo", [] { return gDifficulty == 2; }},
      {"quimbo", [] { return gDifficulty == 2; }},  // at most 2
      {"yovtel", [] { return gDifficulty == 1; }},
      {"tussifar", [] { return gKeyMap[17] == kActionForward && gKeyMap[200] == 0; }},
  };
  // The rows share one state and must run in this order: rain goes 2, 1, 1, 0, and "gansot"
  // expects the rain that "hobrast" left.
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.text), 1) << c.text;
    EXPECT_TRUE(c.effect()) << c.text;
  }
  EXPECT_EQ(profile_.difficulty, 1);
  // The two switches start out different, 0 and 1, and both end at 1: the code sets them, where a
  // toggle would have cleared gRefillAmmo.
  gRegenerateHealth = 0;
  gRefillAmmo = 1;
  EXPECT_EQ(Code("KADUB ZO"), 1);
  EXPECT_EQ(gRegenerateHealth, 1);
  EXPECT_EQ(gRefillAmmo, 1);
  // From 0 the lowering code is still accepted, but the value stays at 0.
  profile_.difficulty = gDifficulty = 0;
  EXPECT_EQ(Code("yovtel"), 1);
  EXPECT_EQ(profile_.difficulty, 0);
}

TEST_F(CodesTest, TheHudAndTheTank) {
  SetHudDisplay(1);
  EXPECT_EQ(Code("xQXEx"), 1);  // "contains" codes may stand inside the text
  EXPECT_EQ(GetHudDisplay(), 0);
  tank_.m_hitPoints = 80;
  EXPECT_EQ(Code("vexil"), 1);
  EXPECT_EQ(tank_.m_hitPoints, 1);
  // A tank already at 0 hit points must not be raised to 1 by the code.
  tank_.m_hitPoints = 0;
  Code("vexil");
  EXPECT_EQ(tank_.m_hitPoints, 0);
}

TEST_F(CodesTest, NotCodes) {
  EXPECT_EQ(Code("hello"), 0);
  EXPECT_EQ(Code("torlu "), 0);  // "=" is the whole text
  EXPECT_EQ(Code("qxe"), 0);     // "contains" codes keep their case
  EXPECT_EQ(Code("zem kora TANK"), 0);
  EXPECT_EQ(Code("ZEM KORA NOSUCHUNIT"), 1);  // known code, unknown unit: nothing made
  // Starting from 1.0 shows that the brightness code took effect, as its answer of 0 cannot.
  gLevelVars.lightLevel = 1.0f;
  EXPECT_EQ(Code("SOLVAN 0.5"), 0);  // the brightness code answers 0
  EXPECT_EQ(gLevelVars.lightLevel, 0.5f);
  EXPECT_EQ(gDamageShift, 0);
  gNetworkGame = 1;
  EXPECT_EQ(Code("torlu"), 0);
  EXPECT_EQ(gDamageShift, 0);
}

TEST_F(CodesTest, TheCheatEndsTheMissionAndDropsItsLine) {
  OpenChatLine();
  for (const char* p = "PLAQ"; *p; ++p) Tap(CodeOf(*p));
  // This count includes the open chat line itself, so dropping that line on Enter leaves one
  // fewer.
  const int lines = MessageLineCount();
  Tap(input::kKeyEnter);
  EXPECT_EQ(MessageLineCount(), lines - 1);
  EXPECT_EQ(player_->m_missionEnding, 1);
}

TEST_F(CodesTest, SupportStrikesAndThePauseKey) {
  gKeyMap[59] = kActionStrikeKind0 + 1;
  gNetworkGame = 1;
  Tap(59);  // kinds 0 to 3 only in single play; nothing to check but that nothing breaks
  gNetworkGame = 0;
  Tap(input::kKeyEscape);  // single play: the game pauses
  EXPECT_EQ(gGamePaused, 1);
  TrackPausedTime();  // the next frame notes the pause
  Tap(input::kKeyEscape);
  EXPECT_EQ(gGamePaused, 0);
}

class RecordingNetManager : public NetManager {
 public:
  void RequestClock(int) override { ++clockRequests; }
  int clockRequests = 0;
};

TEST_F(CodesTest, ANetworkGamePausesThroughTheMenuAndResumesThroughTheClock) {
  RecordingNetManager manager;
  gNetManager = &manager;
  gNetworkGame = 1;
  PauseForTest();
  Tap(input::kKeyEscape);
  EXPECT_EQ(manager.clockRequests, 1);
  // The manager is a local object, so the global pointer is cleared before it goes out of scope.
  gNetManager = nullptr;
}

TEST_F(CodesTest, TheOverheadMapKeyTogglesItsSize) {
  // Comparing with the size found here keeps the test independent of the starting state, and the
  // second tap restores it.
  const int before = gOverheadMapLarge;
  Tap(207);  // End
  EXPECT_NE(gOverheadMapLarge, before);
  Tap(207);
  EXPECT_EQ(gOverheadMapLarge, before);
}

}  // namespace
}  // namespace input_test
