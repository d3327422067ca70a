// The camera modes, each following a moving object: where the eye goes, where it looks, the
// ground clearance, the view it sets up, the selection rules and the local random choices.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/core/game_clock.h"
#include "platform/os/crand.h"
#include "app/memory/node_pool.h"
#include "render/camera.h"
#include "render/camera_chase.h"
#include "render/camera_cinematic.h"
#include "render/camera_cockpit.h"
#include "render/camera_fixed.h"
#include "render/camera_flyby.h"
#include "render/camera_orbit.h"
#include "render/camera_unit_view.h"
#include "render/frame_counters.h"
#include "render/model_module.h"
#include "render/model_node.h"
#include "render/view_matrices.h"
#include "tank/hmntank.h"
#include "ui/game_camera_services.h"
#include "ui/headsup.h"
#include "world/sight.h"
#include "units/aav.h"
#include "units/ai_tank.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/world_grid.h"

namespace {

float Dist(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Where the camera matrix of the angles at a point puts an offset.
Vector3 Offset(int yaw, int pitch, int roll, const Vector3& at, const Vector3& offset) {
  Matrix34 m;
  CameraRotation(static_cast<int16_t>(roll), static_cast<int16_t>(pitch), static_cast<int16_t>(yaw), &m);
  m.m[0][3] = at.x;
  m.m[1][3] = at.y;
  m.m[2][3] = at.z;
  Vector3 out;
  TransformPoint(&out, m, offset);
  return out;
}

// Gives each test a level-start state: tick zero, trig and random tables built, and the set of
// cameras created on one tank standing at (20000, 0, 20000). The tests then move the object, call
// UpdateCurrentCamera once per simulated frame and compare the camera with an eye position worked
// out separately by Offset.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    BuildRandomTable(0);
    ResetDetailSettings();
    WorldGrid::BuildViewCones();
    CreateSight();
    gGameTick = gFrameTick = 0;
    gGamePaused = 0;
    gViewResetRequested = 0;
    InstallTickInstructionMakers();
    InstallGameCameraServices();
    InitNodePools();
    tank.m_hitPoints = 100;
    tank.m_GUID = 64;
    MoveTank({20000, 0, 20000}, 0, {0, 0, 0});
    turret.m_matrix = IdentityMatrix34();
    gun.m_matrix = IdentityMatrix34();
    tank.m_turretNode = &turret;
    tank.m_gunNode = &gun;
    // Comes last because the cameras are created on this tank: its place, matrix, turret node and
    // gun node are set by then. This call also selects the chase camera, so every test starts with
    // a current camera.
    CreateCameras(&tank);
  }
  void TearDown() override {
    // The cameras go first, while the tank they were created on is still intact. The tank is
    // cleared before the node pools are purged.
    DestroyCameras();
    DestroySight();
    tank.Clear();
    PurgeNodePools();
    SetCameraServices(nullptr);
    gGameTick = gFrameTick = 0;
    gViewResetRequested = 0;
  }

  // The tank level at a place; its hull's roll is set apart (it does not turn the body).
  void MoveTank(const Vector3& at, int16_t yaw, const Vector3& velocity) {
    tank.m_hull.roll = 0;
    tank.m_hull.position = at;
    tank.m_hull.yaw = yaw;
    tank.m_hull.velocity = velocity;
    // Hull and placement agree after this copy. A hull roll set after the call stays out of the
    // placement, which the cockpit test uses to give the hull a roll without turning the body.
    tank.m_placement = tank.m_hull;
    tank.BuildMatrix();
  }

  // The view the frame got: the eye maps to the camera origin.
  static void ExpectViewAt(const Vector3& eye) {
    Vector3 c;
    TransformPoint(&c, gWorldToCamera, eye);
    EXPECT_NEAR(c.x, 0.0f, 0.05f);
    EXPECT_NEAR(c.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.z, 0.0f, 0.05f);
  }

  HumanTankObject tank;
  ModelNode turret{"turret"};
  ModelNode gun{"gun"};
};

TEST_F(CameraTest, TheChaseCameraIsSelectedAtLevelStartWithoutACommand) {
  ASSERT_NE(gCurrentCamera, nullptr);
  EXPECT_EQ(gCurrentCamera->m_mode, kCameraChase);
  // The first selection posts nothing on the tank's queue, unlike a later SelectCamera to another
  // mode.
  EXPECT_EQ(tank.QueuedCount(), 0);
  EXPECT_EQ(gCurrentCamera->m_pitch, 0);  // the selection levels it
}

TEST_F(CameraTest, TheChaseCameraStaysBehindAMovingTankAlongItsTurret) {
  tank.m_turretYaw = 100;
  for (int frame = 0; frame < 40; ++frame) {
    const int16_t heading = static_cast<int16_t>(frame * 12);
    const Vector3 at{20000.0f + 30.0f * frame, 0, 20000.0f + 50.0f * frame};
    // The tank changes place each frame but its velocity stays zero, so the eye keeps its plain
    // distance of 1256: the pull-back comes from the velocity, not from the distance covered.
    MoveTank(at, heading, {0, 0, 0});
    UpdateCurrentCamera();
    const Camera* c = gCurrentCamera;
    // Angles have 2048 steps to a turn. The yaw is the hull's heading plus the turret's own yaw,
    // from 100 in the first frame to 39 x 12 + 100 = 568 in the last.
    EXPECT_EQ(c->m_yaw, (heading + 100) & 2047);
    EXPECT_EQ(c->m_pitch, 0) << "still tank, aim point in the middle";
    const Vector3 expected = Offset(c->m_yaw, 0, 0, at, {0, 250, -1256});
    EXPECT_NEAR(Dist(c->m_position, expected), 0.0f, 0.05f) << frame;
    ExpectViewAt(c->m_position);
  }
}

TEST_F(CameraTest, TheChaseCameraPullsBackWithSpeedAndTiltsWithTheAimPoint) {
  MoveTank({20000, 0, 20000}, 0, {0, 0, 100});  // 100 units a tick along its heading
  Sight* sight = GetSight();
  sight->m_aimY = 60;  // near the top of the aim rectangle: look up
  UpdateCurrentCamera();
  const Camera* c = gCurrentCamera;
  EXPECT_EQ(c->m_pitch, -5);  // trunc(-(60 - 0 - 120)^2 / 720)
  // A speed of 100 adds 280 to the distance, 2.8 for each unit of speed, so the eye sits 1536
  // behind. The new pitch of -5 already turns the offset in the same update.
  const Vector3 expected = Offset(0, -5, 0, {20000, 0, 20000}, {0, 250, -1256 - 280});
  EXPECT_NEAR(Dist(c->m_position, expected), 0.0f, 0.05f);
  // The aim point stays put, so each update adds another -5. With the first one that is 41 updates
  // and would come to -205; the limit of -170 is reached after 34.
  for (int i = 0; i < 40; ++i) UpdateCurrentCamera();
  EXPECT_EQ(c->m_pitch, -170);  // limited
  // The lower edge mirrors the upper one: 470 is 110 past the line at 480 - 120 = 360, and 110^2 /
  // 720 = 16.8 is cut to 16.
  EXPECT_EQ(ChasePitchStep(470, 0, 480, 0, 0), 16);
  EXPECT_EQ(ChasePitchStep(240, 0, 480, 10, 50), 0);
  EXPECT_EQ(ChasePitchStep(240, 0, 480, 50, -100), 8);  // moving: eases towards 10, at most 8
}

TEST_F(CameraTest, TheChaseCameraNeverGoesBelowItsGroundClearance) {
  // With the tank at -600 the usual offset would put the eye at -350, so the height of exactly 100
  // can only come from the clearance.
  MoveTank({20000, -600, 20000}, 0, {});
  UpdateCurrentCamera();
  EXPECT_FLOAT_EQ(gCurrentCamera->m_position.y, 100.0f);
}

TEST_F(CameraTest, SelectingAnotherCameraPostsItsModeOnTheTanksQueueOnce) {
  SelectCamera(kCameraCockpit);
  ASSERT_EQ(tank.QueuedCount(), 1);
  EXPECT_EQ(tank.Head()->m_code, kCommandSelectCamera);
  ASSERT_NE(AsMedium(tank.Head()), nullptr);
  EXPECT_EQ(AsMedium(tank.Head())->m_param, kCameraCockpit);
  // Selecting the camera that is already current changes nothing and posts no second command.
  SelectCamera(kCameraCockpit);
  EXPECT_EQ(tank.QueuedCount(), 1);
  EXPECT_TRUE(IsCockpitCameraCurrent());
  // Without hit points the tank gets no command, yet the selection itself still goes through, so
  // the count stays at one while the mode changes.
  tank.m_hitPoints = 0;
  SelectChaseCamera();
  EXPECT_EQ(tank.QueuedCount(), 1);
  EXPECT_EQ(gCurrentCamera->m_mode, kCameraChase);
}

TEST_F(CameraTest, TheCockpitRidesOnTheGun) {
  RotationFromAngles(0, 40, 0, &gun.m_matrix);  // the gun tipped down
  // Even with this lift the eye would be too low: 150, less about 169 for the tilted -170 and
  // about 58 for 470 along the barrel, gives about -76. That is why the height is checked below
  // against the clearance of 50 and not against eye.y.
  gun.m_matrix.m[1][3] = 150.0f;
  tank.m_hull.roll = 52;
  SelectCamera(kCameraCockpit);
  for (int frame = 0; frame < 10; ++frame) {
    const Vector3 at{20000.0f, 0, 20000.0f + 40.0f * frame};
    MoveTank(at, static_cast<int16_t>(200 + frame), {});
    // MoveTank has just set the roll to zero, so it is put back before the update reads it.
    tank.m_hull.roll = 52;
    UpdateCurrentCamera();
    Matrix34 g;
    // The chain runs from parent to child: body, then turret, then gun, and the eye offset is in
    // the gun's own space. The second call writes to the matrix it also reads, so
    // MultiplyTransforms has to allow that.
    MultiplyTransforms(&g, tank.m_matrix, turret.m_matrix);
    MultiplyTransforms(&g, g, gun.m_matrix);
    Vector3 eye;
    TransformPoint(&eye, g, Vector3{0, -170, 470});
    const Camera* c = gCurrentCamera;
    EXPECT_NEAR(c->m_position.x, eye.x, 0.05f);
    EXPECT_NEAR(c->m_position.z, eye.z, 0.05f);
    EXPECT_GE(c->m_position.y, 50.0f);
    EXPECT_NEAR(c->m_yaw, 200 + frame, 1);  // read back from the gun's matrix
    EXPECT_NEAR(c->m_pitch, 40, 1);
    EXPECT_EQ(c->m_roll, 10);  // trunc(52 x 0.2)
  }
}

TEST_F(CameraTest, TheUnitViewFollowsAComputerTankAlongItsTurret) {
  AITankObject unit;
  ModelNode unitTurret("turret");
  unit.m_turretPart = &unitTurret;
  unit.m_turretYaw = 300;
  unit.m_hitPoints = 10;
  unit.m_GUID = 0x48;
  unit.m_placement.position = {30000, 0, 30000};
  unit.BuildMatrix();
  auto* view = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView));
  // The unit is set before the camera is selected, and its type decides the sub-mode: a tank with
  // a turret gets the one that adds the turret's yaw.
  view->SetUnit(&unit);
  EXPECT_EQ(view->m_subMode, UnitViewCamera::kTurretTank);
  // The HUD mode starts from 0 so that the 2 found after the selection must have been set by it.
  SetHudCameraMode(0);
  SelectCamera(view);
  EXPECT_EQ(GetHudCameraMode(), 2);
  for (int frame = 0; frame < 10; ++frame) {
    unit.m_placement.position.x += 60.0f;
    unit.m_placement.yaw = static_cast<int16_t>(frame * 20);
    unit.BuildMatrix();
    UpdateCurrentCamera();
    const int yaw = (300 + frame * 20) & 2047;
    EXPECT_EQ(view->m_yaw, yaw);
    const Vector3 expected = Offset(yaw, 0, 0, unit.m_placement.position, {0, 250, -1430});
    EXPECT_NEAR(Dist(view->m_position, expected), 0.0f, 0.05f);
    ExpectViewAt(view->m_position);
  }
  // A recycled unit (another identity) sends the view back to the chase camera.
  unit.m_GUID = 0x88;
  UpdateCurrentCamera();
  EXPECT_EQ(gCurrentCamera->m_mode, kCameraChase);
}

TEST_F(CameraTest, TheUnitViewPullsBackByAComputerUnitsSpeed) {
  AIObject unit;
  unit.m_hitPoints = 10;
  unit.m_GUID = 0x48;
  // A negative speed pulls the eye back too: its size counts, 50 x 2.8 = 140.
  unit.m_baseSpeed = -50.0f;
  unit.m_placement.position = {30000, 0, 30000};
  unit.BuildMatrix();
  auto* view = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView));
  view->SetUnit(&unit);
  EXPECT_EQ(view->m_subMode, UnitViewCamera::kAIUnit);
  SelectCamera(view);
  UpdateCurrentCamera();
  // The yaw is taken from the camera itself, so this checks the distance and height but not the
  // heading.
  const Vector3 expected = Offset(view->m_yaw, 0, 0, unit.m_placement.position, {0, 250, -1430 - 140});
  EXPECT_NEAR(Dist(view->m_position, expected), 0.0f, 0.05f);
}

TEST_F(CameraTest, TheUnitViewOfAnAavSitsToASideChosenLocally) {
  AAVObject aav;
  aav.m_hitPoints = 10;
  aav.m_GUID = 0x48;
  aav.m_placement.position = {40000, 3000, 40000};
  aav.m_placement.pitch = 30;
  aav.BuildMatrix();
  auto* view = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView));
  view->SetUnit(&aav);
  EXPECT_EQ(view->m_subMode, UnitViewCamera::kAAV);
  const int32_t shared = gRandomTableIndex;
  // The same seed is set twice: the first run predicts the draw, the second lets the selection
  // make that same draw. Another os::Rand call between the second seed and the selection would
  // break the prediction.
  os::Srand(7);
  // Scales the draw to 0 or 1: the lower half of the range gives 0, which is the side at +100, and
  // the upper half gives 1, the side at -100.
  const int first = (os::Rand() * 2) / (os::kRandMax + 1);
  os::Srand(7);
  SelectCamera(view);
  EXPECT_EQ(gRandomTableIndex, shared) << "the shared random table is left alone";
  EXPECT_FLOAT_EQ(view->m_offset.x, first == 0 ? 100.0f : -100.0f);
  // The side is not drawn again while the view runs. The matrix is not rebuilt in this loop, so
  // the view must follow the unit's placement, including its pitch.
  for (int frame = 0; frame < 5; ++frame) {
    aav.m_placement.position.z += 100.0f;
    aav.m_placement.yaw = static_cast<int16_t>(frame * 50);
    UpdateCurrentCamera();
    EXPECT_EQ(view->m_pitch, 30);
    const Vector3 expected = Offset(frame * 50, 30, 0, aav.m_placement.position, {view->m_offset.x, 250, -1430});
    EXPECT_NEAR(Dist(view->m_position, expected), 0.0f, 0.05f);
  }
}

TEST_F(CameraTest, TheUnitViewOfThePlayersTankPivotsOnItsHull) {
  auto* view = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView));
  view->SetUnit(&tank);
  EXPECT_EQ(view->m_subMode, UnitViewCamera::kPlayerTank);
  tank.m_turretYaw = 0;
  MoveTank({21000, 0, 22000}, 256, {0, 0, 0});
  SelectCamera(view);
  EXPECT_NEAR(view->m_yaw, 256, 1);  // read back from the body matrix
  UpdateCurrentCamera();
  // Built from the yaw the camera read back, not from 256: at a distance of 1430 one step of yaw
  // moves the eye by about 4.4, far more than the 0.05 allowed.
  const Vector3 expected = Offset(view->m_yaw, 0, 0, tank.m_hull.position, {0, 250, -1430});
  EXPECT_NEAR(Dist(view->m_position, expected), 0.0f, 0.05f);
}

TEST_F(CameraTest, TheCinematicCameraRidesOnItsSubjectUntilItDies) {
  AITankObject subject;
  subject.m_hitPoints = 5;
  subject.m_turretYaw = 64;
  subject.m_flags = 0x200;
  auto* cinematic = static_cast<CinematicCamera*>(GetCamera(kCameraCinematic));
  subject.m_placement.position = {50000, 200, 50000};
  cinematic->SetSubject(&subject);
  SelectCamera(cinematic);
  EXPECT_TRUE(IsCinematicCameraCurrent());
  EXPECT_EQ(CinematicCameraSubject(), &subject);
  for (int frame = 0; frame < 5; ++frame) {
    subject.m_placement.position.x += 100.0f;
    subject.m_placement.yaw = static_cast<int16_t>(1000 + frame);
    subject.m_placement.pitch = -8;
    UpdateCurrentCamera();
    EXPECT_NEAR(Dist(cinematic->m_position, subject.m_placement.position), 0.0f, 1e-3f);
    EXPECT_EQ(cinematic->m_yaw, 1064 + frame);
    // The pitch is kept within one turn, so -8 is stored as 2040.
    EXPECT_EQ(cinematic->m_pitch, (-8) & 2047);
    // The game tick stands still in this loop, and the velocity equals the whole way from the
    // starting x of 50000: 100 after the first update and 500 after the fifth.
    EXPECT_FLOAT_EQ(cinematic->m_listenerVelocity.x, 100.0f * (frame + 1));
  }
  subject.m_placement.position.y = -500.0f;  // under the ground: lifted to 50 above it
  UpdateCurrentCamera();
  EXPECT_FLOAT_EQ(cinematic->m_position.y, 50.0f);
  EXPECT_EQ(gViewResetRequested, 0);
  // The camera does not switch by itself when its subject dies. It raises the view reset request,
  // which a place under the ground did not do.
  subject.m_hitPoints = 0;
  UpdateCurrentCamera();
  EXPECT_EQ(gViewResetRequested, 1);
}

TEST_F(CameraTest, TheFlybyLeavesTheTankLookingAtItAndEndsAfterNinetyTicks) {
  gFrameTick = 1000;
  MoveTank({60000, 0, 60000}, 0, {});
  // Puts the chase camera in its place behind the moved tank first, because the flight starts from
  // where the current camera is.
  UpdateCurrentCamera();
  const Vector3 start = gCurrentCamera->m_position;
  const int32_t shared = gRandomTableIndex;
  StartFlybyCamera();
  EXPECT_EQ(gRandomTableIndex, shared);
  auto* flyby = static_cast<FlybyCamera*>(GetCamera(kCameraFlyby));
  ASSERT_EQ(gCurrentCamera, flyby);
  EXPECT_EQ(gCurrentCamera->IsFinished(), 0);
  float last = -1.0f;
  for (int32_t e = 0; e <= 90; ++e) {
    gFrameTick = 1000 + e;
    UpdateCurrentCamera();
    const Vector3 p = flyby->m_position;
    const float away = Dist(p, start);
    // The first tick has no earlier distance to compare with, as no time has passed since the
    // start.
    if (e > 0) {
      EXPECT_GT(away, last) << "flies away, tick " << e;
    }
    last = away;
    EXPECT_EQ(flyby->m_yaw, TableAtan2(60000 - p.x, 60000 - p.z));
    EXPECT_GT(flyby->m_pitch, 0) << "looks down at the tank";
    EXPECT_EQ(flyby->IsFinished(), e == 90 ? 1 : 0) << e;
  }
  // It ends at P3, three eighths of the way.
  const Vector3 d = Vector3{flyby->m_points[3].x - start.x, flyby->m_points[3].y - start.y, flyby->m_points[3].z - start.z};
  EXPECT_NEAR(flyby->m_position.x, start.x + d.x, 0.5f);
  EXPECT_NEAR(flyby->m_position.y, start.y + 3750.0f, 0.5f);
  const Vector3 held = flyby->m_position;
  // Ten ticks past the end the camera stays where it was at tick 90 instead of flying on along its
  // curve.
  gFrameTick = 1100;
  UpdateCurrentCamera();
  EXPECT_FLOAT_EQ(flyby->m_position.x, held.x);
}

TEST_F(CameraTest, TheOrbitCameraCirclesAStillTankAndEasesBackWhenItMoves) {
  auto* orbit = static_cast<OrbitCamera*>(GetCamera(kCameraOrbit));
  SelectCamera(orbit);
  gFrameTick = 0;
  UpdateCurrentCamera();
  EXPECT_EQ(orbit->m_orbitAngle, 0);  // no tick has passed yet
  for (int f = 1; f <= 10; ++f) {
    gFrameTick = f;
    UpdateCurrentCamera();
  }
  EXPECT_EQ(orbit->m_orbitAngle, 200);  // no hold: 20 a tick
  // At the full angle of 200 the pitch is (3 x 56) >> 1 = 84. The offset checked below, 500 up and
  // 2512 back, is twice that of the chase camera.
  const int q = 56;
  EXPECT_EQ(orbit->m_pitch, (3 * q) >> 1);
  const Vector3 expected = Offset(orbit->m_yaw, orbit->m_pitch, 0, tank.m_hull.position, {0, 500, -2512});
  EXPECT_NEAR(Dist(orbit->m_position, expected), 0.0f, 0.1f);
  // The tank keeps its place and only gets a velocity, which is enough to count as moving. One
  // tick later the angle is 200 - 80 = 120, and a hold of 16 is set.
  MoveTank(tank.m_hull.position, 0, {5, 0, 0});
  gFrameTick = 11;
  UpdateCurrentCamera();
  EXPECT_EQ(orbit->m_orbitAngle, 120);  // eases back 80 a tick
  EXPECT_EQ(orbit->m_holdCounter, 16);
  // The frame tick goes on while the game is paused, but the angle must not: without the pause
  // check it would ease on to 40.
  gGamePaused = 1;
  gFrameTick = 12;
  UpdateCurrentCamera();
  EXPECT_EQ(orbit->m_orbitAngle, 120);
  gGamePaused = 0;
  // Another target restarts the orbit; a player's tank holds first.
  AIObject other;
  orbit->SetTarget(&other);
  EXPECT_EQ(orbit->m_orbitAngle, 0);
  EXPECT_EQ(orbit->m_holdCounter, 0);
}

TEST_F(CameraTest, TheFixedCameraKeepsItsPlace) {
  auto* fixed = GetCamera(kCameraFixed);
  fixed->m_position = {1000, 2000, 3000};
  fixed->m_yaw = 77;
  // A roll is set only to show that it is dropped: the fixed camera keeps its position but comes
  // out level.
  fixed->m_roll = 12;
  SelectCamera(fixed);
  MoveTank({90000, 0, 90000}, 0, {});
  UpdateCurrentCamera();
  EXPECT_FLOAT_EQ(fixed->m_position.y, 2000.0f);
  EXPECT_EQ(fixed->m_roll, 0);
  ExpectViewAt(fixed->m_position);
}

TEST_F(CameraTest, AShakeRunsSixteenTicksAndThenEnds) {
  // The shake is read straight from a camera that is not the current one, so no update runs here
  // and gGameTick alone drives it.
  Camera* c = GetCamera(kCameraCockpit);
  Vector3 out;
  EXPECT_EQ(c->ShakeOffset(&out), 0);
  gGameTick = 100;
  c->StartShake({10, 0, 0});
  gGameTick = 104;
  EXPECT_EQ(c->ShakeOffset(&out), 1);
  EXPECT_NEAR(out.x, std::sqrt(0.5f) * SinTable[768] * 10.0f, 1e-4f);
  // Sixteen ticks after the start the shake is over. The call that finds this out also clears it
  // by setting m_shakeStart to -1.
  gGameTick = 116;
  EXPECT_EQ(c->ShakeOffset(&out), 0);
  EXPECT_EQ(c->m_shakeStart, -1);
}

}  // namespace
