// The I-FORCE stick steering the tank in the game, and the camera after the tank's loss.

#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/input/iforce.h"
#include "app/input/joystick.h"
#include "game/stick_controls.h"
#include "input_fixture.h"
#include "platform/haptics/fake_stick.h"
#include "platform/os/clock.h"

namespace input_test {
namespace {

// Runs the input fixture with a fake stick behind the I-FORCE layer: each call to Stick sets one
// stick state and polls once, so consecutive calls act as consecutive frames and button edges
// arise between them.
class StickTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    os::UseVirtualClock(true);
    haptics::SetStickBackend(&stick_);
    // A centre away from zero, so that readings count only as offsets from it.
    gIForceStickPos[0] = 100;
    gIForceStickPos[1] = -20;
    // These globals outlive a test; a button left set here would hide the next test's first press.
    gStickButtons = gStickPrevButtons = 0;
    for (ForceEffectState& e : gForceEffects) e = ForceEffectState{};
  }
  void TearDown() override {
    UnloadIForceDll();
    // The backend is a member of this fixture, so the pointer must be dropped before the fixture
    // is destroyed.
    haptics::SetStickBackend(nullptr);
    os::UseVirtualClock(false);
    InputTest::TearDown();
  }
  void Stick(int dx, int dy, uint32_t buttons) {
    stick_.position = {gIForceStickPos[0] + dx, gIForceStickPos[1] + dy, 0, buttons};
    PollJoystickForMode();
  }
  haptics::FakeStick stick_;
};

TEST_F(StickTest, TheStickSteersTheTank) {
  ASSERT_EQ(LoadIForceDll(), 1);
  struct Case {
    int dx;
    float turn;
  } cases[] = {{4, 9.0f}, {-5, 9.0f}, {50, 0.75f}, {-50, -0.75f}, {200, 1.5f}, {6, 0.09f}};
  // The preset 9 shows whether the turn was written at all: offsets 4 and -5 leave it alone.
  // Beyond that each unit gives 0.015, so 50 gives 0.75, and 200 is held to 100, giving 1.5.
  for (const Case& c : cases) {
    Q().SetTurn(9.0f);
    Stick(c.dx, 0, 0);
    EXPECT_FLOAT_EQ(Q().m_turnX, c.turn) << c.dx;
  }
  Stick(0, 0, kStickForward);
  EXPECT_EQ(Q().m_moveY, 1.0f);
  // Cleared by hand, so a held button that set the throttle again would show.
  Q().SetThrottle(0.0f);
  Stick(0, 0, kStickForward);  // held: no new edge
  EXPECT_EQ(Q().m_moveY, 0.0f);
  Stick(0, 0, kStickBack | kStickRight);
  EXPECT_EQ(Q().m_moveY, -1.0f);
  EXPECT_EQ(Q().m_moveX, 1.0f);
  Stick(0, 0, kStickLeft);
  EXPECT_EQ(Q().m_moveX, -1.0f);
}

TEST_F(StickTest, ButtonsGiveOneCommandOnTheirEdge) {
  ASSERT_EQ(LoadIForceDll(), 1);
  Stick(0, 0, 0x01);
  Stick(0, 0, 0x21);  // the second bit of the same function: still held
  Stick(0, 0, 0x21 | 0x08);
  // Both fire bits are up now, which gives the stop; 0x08 is still held and gives nothing new.
  Stick(0, 0, 0x08);
  Stick(0, 0, 0x04 | 0x10);
  Stick(0, 0, 0);
  EXPECT_EQ(tank_.commands, (std::vector<Command>{{kTankFire, 0}, {kTankNextWeapon, 0}, {kTankStopFire, 0}, {kTankFire, 1}, {kTankNextWeapon, 1}, {kTankStopFire, 1}}));
}

TEST_F(StickTest, AfterTheLossTheStickTurnsTheCameraAndAsksForOneRespawn) {
  ASSERT_EQ(LoadIForceDll(), 1);
  gInputMode = kInputModeDestroyed;
  camera_->m_pitch = 200;
  camera_->m_yaw = 10;
  Stick(150, -60, 0);  // clamped to 100; pitch 200 + 60 then at most 227
  EXPECT_EQ(camera_->m_pitch, 227);
  // -90 wraps to 1958 in the 2048-step circle.
  EXPECT_EQ(camera_->m_yaw, (10 - 100) & 2047);
  Stick(3, 3, 0);  // inside the dead zone
  EXPECT_EQ(camera_->m_pitch, 227);
  Stick(0, 0, 0x01);
  Stick(0, 0, 0x01);  // held over several frames: still one request
  // Another button is a new edge, but the state is already kRespawnRequested, so nothing more is
  // queued.
  Stick(0, 0, 0x02);
  EXPECT_EQ(QueuedCodes(), (std::vector<int>{TI_RESPAWN_AT_START}));
  EXPECT_EQ(gRespawnState, kRespawnRequested);
}

TEST_F(StickTest, OtherModesLeaveTheStickAlone) {
  ASSERT_EQ(LoadIForceDll(), 1);
  for (int mode : {kInputModeShell, kInputModeMissionOver, kInputModeKeyAssignment}) {
    gInputMode = mode;
    Q().SetTurn(0.0f);
    Stick(200, 0, 0x21);
    EXPECT_EQ(Q().m_turnX, 0.0f) << mode;
  }
  EXPECT_TRUE(tank_.commands.empty());
}

}  // namespace
}  // namespace input_test
