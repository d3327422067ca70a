// The HUD layout table, the message lines, the status line and the sight, drawn through the
// recording back-end.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/display/display_modes.h"
#include "render/backend.h"
#include "ui/headsup.h"
#include "ui/hud_layout.h"
#include "ui/message_lines.h"
#include "world/sight.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "ui/status_line.h"
#include "ui_fixture.h"
#include "app/core/game_clock.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/player.h"
#include "world/sim_ticks.h"

namespace ui_test {
namespace {

// Reads the layout table directly, drives the message lines and the status line and picks their
// calls out of the back-end log by name, and asks the sight for its numbers without drawing. The
// HudText fixture pins the layout row, the camera mode and the game tick, so the expected pixels
// are fixed. Time passes only as far as a test sets gGameTick and calls a draw function, because
// scrolling and expiry happen while drawing. The log grows until it is cleared, so a test that
// compares draws clears it in between.
std::vector<BackendCall> CallsNamed(const char* what) {
  std::vector<BackendCall> out;
  for (const BackendCall& c : BackendLog())
    if (c.what == what) out.push_back(c);
  return out;
}

// Soft text reaches the back-end by either path (glyph textures or frame-buffer writes).
std::vector<BackendCall> TextCalls() {
  std::vector<BackendCall> out;
  for (const BackendCall& c : BackendLog())
    if (c.what == "RenderSoftText" || c.what == "RenderSoftTextLfb") out.push_back(c);
  return out;
}

// --- Layout table ---------------------------------------------------------------------------

struct LayoutCase {
  int entry, row;
  HudRect rect;
};

class HudLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HudLayoutTable, HoldsTheRowsValues) {
  const LayoutCase& c = GetParam();
  // Entry and row are both passed in, so no HUD row has to be set. A pair out of range must still
  // give a readable rectangle, since the result is bound by reference.
  const HudRect& r = GetHudRectFor(c.entry, c.row);
  EXPECT_EQ(r.left, c.rect.left);
  EXPECT_EQ(r.top, c.rect.top);
  EXPECT_EQ(r.right, c.rect.right);
  EXPECT_EQ(r.bottom, c.rect.bottom);
}

// Values are compared as stored. Some entries give only a corner, such as entry 3 in row 4 with -1
// for right and bottom, so a width cannot be derived from every rectangle. Entry 31 marks the row
// limits: row 4 has values, rows 5 and -1 come back empty.
INSTANTIATE_TEST_SUITE_P(HudLayout, HudLayoutTable,
                         ::testing::Values(LayoutCase{3, 0, {250, 8, 314, 40}}, LayoutCase{3, 4, {830, 36, -1, -1}},
                                           LayoutCase{12, 1, {506, 392, 590, 449}}, LayoutCase{15, 2, {50, 392, 130, 451}},
                                           LayoutCase{22, 3, {343, 582, 460, 592}}, LayoutCase{29, 0, {8, 64, 100, 51}},
                                           LayoutCase{30, 3, {140, 20, -1, -1}}, LayoutCase{31, 4, {362, 234, 662, 534}},
                                           LayoutCase{36, 1, {154, 394, 478, 447}}, LayoutCase{46, 3, {0, 512, 310, 573}},
                                           LayoutCase{47, 4, {8, -1, -1, -1}}, LayoutCase{52, 1, {43, 6, 80, 25}},
                                           LayoutCase{52, 2, {43, 4, 80, 27}}, LayoutCase{54, 0, {2, 0, 0, 0}},
                                           // Entries nobody reads, and entries or rows out of range, are empty.
                                           LayoutCase{0, 1, {0, 0, 0, 0}}, LayoutCase{55, 1, {0, 0, 0, 0}},
                                           LayoutCase{-1, 1, {0, 0, 0, 0}}, LayoutCase{31, 5, {0, 0, 0, 0}},
                                           LayoutCase{31, -1, {0, 0, 0, 0}}));

TEST(HudLayout, WithoutAHudTheResolutionModesRowIsRead) {
  const int savedMode = gResolutionMode;
  // With no row set, GetHudRect falls back to gResolutionMode, which the next lines vary.
  SetHudRow(kHudNoRow);
  gResolutionMode = 0;
  EXPECT_EQ(GetHudRect(kHudMessageLines).left, 110);
  gResolutionMode = 3;
  EXPECT_EQ(GetHudRect(kHudStatusLine).top, 518);
  // A set row wins over the resolution mode: the mode is still 3, which gave 518, yet row 4's 681
  // is returned.
  SetHudRow(4);
  EXPECT_EQ(GetHudRect(kHudStatusLine).top, 681);
  SetHudRow(9);  // refused: no HUD
  // A refused row does not leave row 4 in place; it switches to no row at all.
  EXPECT_EQ(GetHudRow(), kHudNoRow);
  gResolutionMode = savedMode;
}

// --- Message lines --------------------------------------------------------------------------

class HudText : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    savedTick = gGameTick;
    gGameTick = 0;
    SetHudRow(2);
    SetHudCameraMode(0);
    g3DDisplayOpen = 1;  // text and boxes through the recording back-end
    ASSERT_EQ(InitMessageLines(), 1);
    // The status message is global state, so it is reset here to keep one test's text and timer
    // out of the next.
    ResetStatusMessage();
  }
  void TearDown() override {
    FreeMessageLines();
    SetHudRow(kHudNoRow);
    SetHudCameraMode(0);
    gGameTick = savedTick;
    UiTest::TearDown();
  }
  // Returns the texts as drawn, cursor included. Drawing also runs the scroll timer, so a call can
  // remove a line when gGameTick has moved far enough.
  std::vector<std::string> DrawnTexts() {
    BackendLog().clear();
    DrawMessageLines();
    std::vector<std::string> out;
    for (const BackendCall& c : TextCalls()) out.push_back(c.text);
    return out;
  }
  int32_t savedTick = 0;
};

TEST_F(HudText, MessageLineIsCutAt39Characters) {
  AddMessageLine("%s", std::string(60, 'x').c_str());
  EXPECT_EQ(std::string(MessageLineText(0)), std::string(39, 'x'));
  SetLastMessageLine("%s%s", std::string(30, 'y').c_str(), std::string(30, 'z').c_str());
  EXPECT_EQ(std::string(MessageLineText(0)).size(), 39u);
}

TEST_F(HudText, FifthMessageLineDropsTheOldest) {
  for (const char* t : {"one", "two", "three", "four"}) AddMessageLine("%s", t);
  // Kept to compare addresses later. The buffer is recycled for "five", so a pointer from
  // MessageLineText must not be held across a later AddMessageLine.
  const char* oldestBuffer = MessageLineText(0);
  // The return value is the number of lines after adding, which stops at four.
  EXPECT_EQ(AddMessageLine("five"), 4);
  EXPECT_STREQ(MessageLineText(0), "two");
  EXPECT_STREQ(MessageLineText(3), "five");
  EXPECT_EQ(MessageLineText(3), oldestBuffer);  // the oldest buffer is reused
}

TEST_F(HudText, RecallGoesBackThroughOlderLines) {
  for (const char* t : {"A", "B", "C"}) AddMessageLine("%s", t);
  TouchMessageLines();
  AddMessageLine("me: ");
  const char* first = MessageHistoryBack();
  ASSERT_NE(first, nullptr);
  // The lines are now A, B, C and "me: ", and the first step back lands on B at index 1, not on C.
  EXPECT_STREQ(first, "B");
  const char* second = MessageHistoryBack();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "A");
  // Running off the old end gives null and leaves the position on A, so the step forward below
  // reaches B.
  EXPECT_EQ(MessageHistoryBack(), nullptr);
  EXPECT_STREQ(MessageHistoryForward(), "B");
}

TEST_F(HudText, RemovingTheNewestLinePullsTheRecallBack) {
  for (const char* t : {"A", "B", "C"}) AddMessageLine("%s", t);
  RemoveLastMessageLine();
  EXPECT_EQ(MessageLineCount(), 2);
  // EXPECT_STREQ accepts two null pointers as equal, so this asserts that there is nothing further
  // back.
  EXPECT_STREQ(MessageHistoryBack(), nullptr);  // recall position 1
  RemoveLastMessageLine();
  RemoveLastMessageLine();
  RemoveLastMessageLine();  // nothing left: no change
  EXPECT_EQ(MessageLineCount(), 0);
  // With no line to replace, the call must not create one.
  SetLastMessageLine("ignored");
  EXPECT_EQ(MessageLineCount(), 0);
}

TEST_F(HudText, TypedLineBlinksItsCursorEvery16Ticks) {
  AddMessageLine("old");
  AddMessageLine("me: hi");
  struct Case {
    int tick;
    const char* newest;
  };
  // The cursor follows bit 4 of the tick: clear in 0 to 15 and 32, set in 16 to 31 and 48. The off
  // phase appends a space instead of nothing.
  for (const Case& c : {Case{0, "me: hi "}, Case{15, "me: hi "}, Case{16, "me: hi_"}, Case{31, "me: hi_"},
                        Case{32, "me: hi "}, Case{48, "me: hi_"}}) {
    gGameTick = c.tick;
    const std::vector<std::string> texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 2u) << c.tick;
    EXPECT_EQ(texts[0], "old");
    EXPECT_EQ(texts[1], c.newest) << c.tick;
  }
  EXPECT_EQ(MessageLineCount(), 2);  // typing: nothing scrolls
}

TEST_F(HudText, MessageLinesAreDrawnOverABackdropAtTheirEntry) {
  for (const char* t : {"A", "B", "C"}) AddMessageLine("%s", t);
  TouchMessageLines();
  SoftFont font;
  font.height = 9;
  SetCurrentSoftFont(&font);
  BackendLog().clear();
  DrawMessageLines();
  // The height is asked for rather than taken as 9, so the expectations follow whatever the text
  // code really uses.
  const int h = GetSoftFontHeight(nullptr);
  // The font is a local object, so it is unhooked before the assertion below, which may leave the
  // test early.
  SetCurrentSoftFont(nullptr);
  ASSERT_GT(h, 0);
  // No screen triangles in the test: the backdrop falls back to a box in colour 12.
  const std::vector<BackendCall> boxes = CallsNamed("Draw2DBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].a[0], 165);
  EXPECT_EQ(boxes[0].a[1], 90);
  EXPECT_EQ(boxes[0].a[2], 470);
  // The box counts three bare line heights, while the text rows below step by h + 1; with h = 9
  // they would start at 90, 100 and 110.
  EXPECT_EQ(boxes[0].a[3], 90 + 3 * h);
  EXPECT_EQ(boxes[0].key, 12);
  const std::vector<BackendCall> texts = TextCalls();
  ASSERT_EQ(texts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[size_t(i)].a[0], 170);
    EXPECT_EQ(texts[size_t(i)].a[1], 90 + i * (h + 1));
  }
  EXPECT_EQ(texts[2].text, "C");  // not typing: no cursor
}

TEST_F(HudText, ScrollingDropsALineEvery64Ticks) {
  for (const char* t : {"A", "B", "C"}) AddMessageLine("%s", t);
  // The tick has to be set before TouchMessageLines, because the scroll interval is measured from
  // the tick of that call.
  gGameTick = 100;
  TouchMessageLines();
  struct Step {
    int tick, count;
  };
  // Touched at 100, the first line goes at 100 + 64 = 164, and 163 is one tick short. Each drop
  // starts a new interval, hence 228 and 292.
  for (const Step& s : {Step{163, 3}, Step{164, 2}, Step{200, 2}, Step{228, 1}, Step{292, 0}}) {
    gGameTick = s.tick;
    DrawMessageLines();
    EXPECT_EQ(MessageLineCount(), s.count) << s.tick;
  }
  gGameTick = 1000;
  DrawMessageLines();  // nothing to draw, nothing to scroll
  EXPECT_EQ(MessageLineCount(), 0);
}

// --- Status line ----------------------------------------------------------------------------

TEST_F(HudText, StatusLineIsDrawnUntilItsTickPasses) {
  gLevelStartTime = 0;  // the clock reading decides the start tick; the game tick the expiry
  ShowStatusMessage(1, "Game %s.", "Paused");
  const int32_t expiry = StatusMessageExpiry();
  EXPECT_EQ(expiry - int32_t(GameClockMs() >> 5), 31);  // 1000 >> 5
  // The expiry tick itself still counts as active; only a later tick ends the message.
  gGameTick = expiry;
  BackendLog().clear();
  DrawStatusMessage();
  const std::vector<BackendCall> texts = TextCalls();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Game Paused.");
  EXPECT_EQ(texts[0].a[0], 154);
  EXPECT_EQ(texts[0].a[1], 394);
  EXPECT_EQ(StatusMessageActive(), 1);
  gGameTick = expiry + 1;
  DrawStatusMessage();
  EXPECT_EQ(StatusMessageActive(), 0);  // drawn in this frame, then gone
  BackendLog().clear();
  DrawStatusMessage();
  EXPECT_TRUE(TextCalls().empty());
}

TEST_F(HudText, NegativeDurationShowsOneFrame) {
  ShowStatusMessage(-1, "once");
  // An expiry of -1 already lies behind tick 0, set by the fixture, so the first draw shows the
  // text and ends it.
  EXPECT_EQ(StatusMessageExpiry(), -1);
  DrawStatusMessage();
  EXPECT_EQ(TextCalls().size(), 1u);
  EXPECT_EQ(StatusMessageActive(), 0);
}

TEST_F(HudText, CameraModeTwoHidesTheBoxButTheTimerRuns) {
  ShowStatusMessage(-1, "hidden");
  SetHudCameraMode(2);
  BackendLog().clear();
  // DrawStatusMessage must be called even when the box is hidden, because the expiry check runs
  // inside it.
  DrawStatusMessage();
  EXPECT_TRUE(BackendLog().empty());
  EXPECT_EQ(StatusMessageActive(), 0);
}

TEST_F(HudText, StatusBoxIsFramedAndBevelled) {
  ShowStatusMessage(5, "framed");
  BackendLog().clear();
  DrawStatusMessage();
  const std::vector<BackendCall> frames = CallsNamed("Draw2DFrame");
  ASSERT_EQ(frames.size(), 1u);
  // In this row the text starts at (154, 394), so the frame lies two pixels outside it.
  EXPECT_EQ(frames[0].a[0], 152);
  EXPECT_EQ(frames[0].a[1], 392);
  EXPECT_EQ(frames[0].a[2], 480);
  EXPECT_EQ(frames[0].a[3], 449);
  EXPECT_EQ(frames[0].key, 45);
  const std::vector<BackendCall> lines = CallsNamed("Draw2DLine");
  ASSERT_EQ(lines.size(), 8u);
  // Two rings of four lines, the outer one first. Within a ring the first and last lines share one
  // colour and the middle two the other, so the drawing order matters to this check.
  const int colours[8] = {45, 39, 39, 45, 28, 27, 27, 28};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[size_t(i)].key, colours[i]);
  EXPECT_EQ(lines[4].a[0], 153);  // the inner lines one pixel in
}

TEST_F(HudText, NullFormatChangesNothing) {
  ShowStatusMessage(5, "kept");
  // Hiding only clears the active state; the text stays readable, which lets the last check show
  // that the null format left it alone.
  HideStatusMessage();
  ShowStatusMessage(5, nullptr);
  EXPECT_EQ(StatusMessageActive(), 0);
  EXPECT_STREQ(GetStatusMessageText(), "kept");
}

TEST_F(HudText, StatusTextIsBounded) {
  const std::string longText(5000, 'q');
  // The long text comes in as an argument, so the bound must hold for the formatted output. One
  // byte of kStatusTextSize is left for the terminator.
  ShowStatusMessage(5, "%s", longText.c_str());
  EXPECT_EQ(std::string(GetStatusMessageText()).size(), size_t(kStatusTextSize - 1));
}

TEST_F(HudText, ImmediateMessageIsPresentedAtOnce) {
  // No draw call follows: the function produces and presents a whole frame itself. The check on
  // the first log entry relies on nothing having been drawn before this call.
  ShowImmediateMessage("%s", "Waiting to acquire new host");
  EXPECT_EQ(StatusMessageActive(), 0);  // the timer is not touched
  ASSERT_FALSE(BackendLog().empty());
  EXPECT_EQ(BackendLog().front().what, "Begin3DScene");
  EXPECT_EQ(BackendLog().back().what, "SwapBuffers");
  EXPECT_EQ(CallsNamed("SwapAndClear").size(), 1u);  // no screen clip rectangle yet
  const std::vector<BackendCall> texts = TextCalls();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Waiting to acquire new host");
}

// --- Sight ----------------------------------------------------------------------------------

struct AimCase {
  int fromY, dx, dy, x, y;
};
class HudSightAim : public ::testing::TestWithParam<AimCase> {};

TEST_P(HudSightAim, StaysInsideItsBounds) {
  const AimCase& c = GetParam();
  Sight sight;
  // The start height is written directly, so a case can begin at the lower bound and show that one
  // more step is held there.
  sight.m_aimY = c.fromY;
  sight.MoveAimPoint(c.dx, c.dy);
  int x = 0, y = 0;
  sight.GetAimPoint(&x, &y);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
}

// The horizontal bounds are both 320, so dx has no effect. Vertically the point is held to 0 to
// 410: 205 - 300 = -95 becomes 0, and 205 + 500 = 705 becomes 410.
INSTANTIATE_TEST_SUITE_P(HudSight, HudSightAim,
                         ::testing::Values(AimCase{205, 50, 0, 320, 205}, AimCase{205, -50, 0, 320, 205},
                                           AimCase{205, 0, -300, 320, 0}, AimCase{205, 0, 500, 320, 410},
                                           AimCase{205, 0, 10, 320, 215}, AimCase{410, 0, 1, 320, 410}));

TEST(HudSight, StartsAtTheScreenMiddle) {
  CreateSight();
  ASSERT_NE(GetSight(), nullptr);
  int x = 0, y = 0, l = 0, t = 0, r = 0, b = 0;
  GetSight()->GetAimPoint(&x, &y);
  GetSight()->GetAimBounds(&l, &t, &r, &b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 205);
  // Left equals right, which fixes the aim point horizontally; 205 is the middle of the vertical
  // range 0 to 410.
  EXPECT_EQ(l, 320);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 320);
  EXPECT_EQ(b, 410);
  EXPECT_EQ(GetSight()->GetTarget(), nullptr);
  DestroySight();
  EXPECT_EQ(GetSight(), nullptr);
  DestroySight();  // safe twice
}

class HudSightTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(savedAlliance, gAllianceMatrix, sizeof savedAlliance);
    std::memset(gAllianceMatrix, 0, sizeof gAllianceMatrix);
    local = std::make_unique<HumanPlayer>(0);
    // Creating the player for slot 0 also makes it gLocalPlayer, whose row of the alliance matrix
    // decides the relations below.
    ASSERT_EQ(gLocalPlayer, local.get());
    // Row 0 belongs to the local player: it is allied with itself and with slot 2, and the cleared
    // rest makes the others enemies.
    gAllianceMatrix[0][0] = 1;
    gAllianceMatrix[0][2] = 1;
    // A target without hit points is treated as dead and dropped, so the object must start alive.
    object.m_hitPoints = 10;
  }
  void TearDown() override {
    local.reset();
    std::memcpy(gAllianceMatrix, savedAlliance, sizeof savedAlliance);
  }
  int32_t savedAlliance[kNumPlayerSlots][kNumPlayerSlots];
  std::unique_ptr<HumanPlayer> local;
  GameObject object;
  Sight sight;
};

struct RelationCase {
  int ownerSlot, canHit, relation;
};
class HudSightRelation : public HudSightTarget, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(HudSightRelation, FollowsAllianceAndReach) {
  const RelationCase& c = GetParam();
  // The owner slot sits in the low six bits of the GUID: (7 << 6) | 2 = 450 belongs to slot 2.
  // Those bits can hold up to 63, more than the alliance matrix has columns, so a slot needs a
  // range check before it is used as an index.
  object.m_GUID = (7 << 6) | c.ownerSlot;
  sight.SetTarget(&object, c.canHit);
  EXPECT_EQ(sight.GetRelation(), c.relation);
  EXPECT_EQ(sight.GetTarget(), &object);
  EXPECT_EQ(sight.GetTargetGuid(), object.m_GUID);
}

INSTANTIATE_TEST_SUITE_P(HudSight, HudSightRelation,
                         ::testing::Values(RelationCase{1, 1, kSightEnemyInRange}, RelationCase{2, 1, kSightAllyInRange},
                                           RelationCase{1, 0, kSightEnemyBlocked}, RelationCase{2, 0, kSightAllyBlocked},
                                           RelationCase{0, 1, kSightAllyInRange},
                                           // Owner slots beyond the table are never allies.
                                           RelationCase{9, 1, kSightEnemyInRange}, RelationCase{63, 0, kSightEnemyBlocked}));

TEST_F(HudSightTarget, DeadTargetIsForgottenButTheRelationStays) {
  object.m_GUID = (3 << 6) | 1;
  sight.SetTarget(&object, 1);
  object.m_hitPoints = 0;
  // The sight is not told about the death; GetTarget notices the zero hit points and clears
  // m_target, which the next line confirms. Reading m_target without that call could still give
  // the dead object.
  EXPECT_EQ(sight.GetTarget(), nullptr);
  EXPECT_EQ(sight.m_target, nullptr);
  EXPECT_EQ(sight.GetTargetGuid(), 0);
  // The relation is worked out in SetTarget and not refreshed by the getters, so it lasts until
  // the next SetTarget.
  EXPECT_EQ(sight.GetRelation(), kSightEnemyInRange);
  sight.SetTarget(nullptr, 1);
  EXPECT_EQ(sight.GetRelation(), kSightNothing);
}

TEST_F(HudSightTarget, ReusedObjectIsForgotten) {
  object.m_GUID = (3 << 6) | 1;
  sight.SetTarget(&object, 0);
  // The owner and the hit points stay the same and only the GUID changes, from 193 to 257, so the
  // sight has to compare it with the one stored by SetTarget.
  object.m_GUID = (4 << 6) | 1;  // the record now carries another object
  // The GUID is asked for first, which shows that GetTargetGuid does its own check and does not
  // depend on an earlier GetTarget.
  EXPECT_EQ(sight.GetTargetGuid(), 0);
  EXPECT_EQ(sight.GetTarget(), nullptr);
}

}  // namespace
}  // namespace ui_test
