// The chat line: opening, typing, "%", Backspace, recall, sending and Escape.

#include <string>

#include "input_fixture.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/input/dinput_keys.h"

namespace input_test {
namespace {

class ChatTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    InitMessageLines();
    gNetManager = &chats_;
  }
  void TearDown() override {
    gNetManager = nullptr;
    FreeMessageLines();
    InputTest::TearDown();
  }
  void Open() { Tap(input::kKeyEnter); }  // Enter opens the line (action 24)
  ChatRecordingNetManager chats_;
  void Shifted(uint32_t code) {
    Key(input::kKeyLeftShift, true);
    Tap(code);
    Key(input::kKeyLeftShift, false);
  }
  static std::string Newest() {
    const int n = MessageLineCount();
    return n ? MessageLineText(n - 1) : "";
  }
};

TEST_F(ChatTest, OpeningTypingAndSending) {
  Key(input::kKeyUp, true);
  Open();
  ASSERT_TRUE(IsChatLineOpen());
  EXPECT_EQ(Q().m_moveY, 0.0f);  // the tank's controls are released
  EXPECT_EQ(std::string(ChatLineText()), "Ann: ");
  EXPECT_EQ(ChatLinePrefixLength(), 5);
  EXPECT_EQ(Newest(), "Ann: ");
  const std::vector<Command> released = {{kTankStopFire, 0}, {kTankStopFire, 1}, {kTankStopFire, 2}};
  EXPECT_EQ(tank_.commands, released);
  Type("HI 2");
  Shifted(2);  // "!"
  EXPECT_EQ(Newest(), "Ann: HI 2!");
  Tap(input::kKeyLeft);  // a key without a character changes nothing; nor does it steer
  Tap(209);
  EXPECT_EQ(std::string(ChatLineText()), "Ann: HI 2!");
  EXPECT_EQ(tank_.commands, released);
  Tap(input::kKeyEnter);
  EXPECT_FALSE(IsChatLineOpen());
  EXPECT_EQ(Newest(), "Ann: HI 2!");
  EXPECT_EQ(MessageLineCount(), 1);
  EXPECT_TRUE(chats_.lines.empty());  // single play sends nothing
  // Closed again: keys drive the tank.
  Key(input::kKeyUp, true);
  EXPECT_EQ(Q().m_moveY, 1.0f);
}

TEST_F(ChatTest, EscapeDropsTheLine) {
  Open();
  Type("NO");
  Tap(input::kKeyEscape);
  EXPECT_FALSE(IsChatLineOpen());
  EXPECT_EQ(MessageLineCount(), 0);
  EXPECT_EQ(ChatLineLength(), 0);
}

TEST_F(ChatTest, APercentTakesTwoPlacesAndShowsOnce) {
  Open();
  Type("5");
  Shifted(6);  // "%"
  EXPECT_EQ(std::string(ChatLineText()), "Ann: 5%%");
  EXPECT_EQ(Newest(), "Ann: 5%");
  Tap(input::kKeyBackspace);  // the pair goes whole
  EXPECT_EQ(std::string(ChatLineText()), "Ann: 5");
  Shifted(6);
  Tap(input::kKeyEnter);
  EXPECT_EQ(Newest(), "Ann: 5%");
}

// The line holds 39 characters with its prefix; a "%" needs two of them.
TEST_F(ChatTest, TheLineNeverOverruns) {
  Open();
  for (int i = 0; i < 33; ++i) Type("X");  // 5 + 33 = 38
  EXPECT_EQ(ChatLineLength(), 38);
  Shifted(6);  // one place left: no "%"
  EXPECT_EQ(ChatLineLength(), 38);
  Type("YZ");
  EXPECT_EQ(ChatLineLength(), 39);
  EXPECT_EQ(std::string(ChatLineText()).back(), 'Y');
  Shifted(6);
  EXPECT_EQ(ChatLineLength(), 39);
  EXPECT_EQ(Newest().size(), 39u);
}

TEST_F(ChatTest, BackspaceStopsAtThePrefix) {
  Open();
  Type("AB");
  for (int i = 0; i < 5; ++i) Tap(input::kKeyBackspace);
  EXPECT_EQ(std::string(ChatLineText()), "Ann: ");
}

// A name holding printf conversions is shown as it is, never used as a format.
TEST_F(ChatTest, ANameWithConversionsShowsAsTyped) {
  std::snprintf(player_->m_name, sizeof player_->m_name, "%s", "%s%n%d");
  Open();
  EXPECT_EQ(Newest(), "%s%n%d: ");
  Type("A");
  Tap(input::kKeyEnter);
  EXPECT_EQ(Newest(), "%s%n%d: A");
}

TEST_F(ChatTest, UpRecallsTheLastSentLine) {
  Open();
  Type("AGAIN");
  Tap(input::kKeyEnter);
  Open();
  Tap(input::kKeyUp);  // no older message line: the recall copy
  EXPECT_EQ(std::string(ChatLineText()), "Ann: AGAIN");
  Tap(input::kKeyEnter);
  EXPECT_EQ(MessageLineText(MessageLineCount() - 1), std::string("Ann: AGAIN"));
}

TEST_F(ChatTest, ANetworkGameSendsTheLineToTheOtherPlayers) {
  gNetworkGame = 1;
  HumanPlayer* other = new HumanPlayer(3);
  HumanPlayer* empty = new HumanPlayer(4);
  Player* saved3 = gPlayerArray[3];
  Player* saved4 = gPlayerArray[4];
  Player* saved0 = gPlayerArray[0];
  gPlayerArray[0] = player_;
  gPlayerArray[3] = other;
  gPlayerArray[4] = empty;
  other->m_inUse = 1;
  other->m_networkId = 77;
  // A seated player whose recipient switch is off gets no line.
  empty->m_inUse = 1;
  empty->m_networkId = 78;
  GameSession().chatRecipients[4] = 0;
  Open();
  Type("QUIMBO");  // a code in a network game is an ordinary line
  Shifted(6);
  const int difficulty = profile_.difficulty;
  Tap(input::kKeyEnter);
  EXPECT_EQ(profile_.difficulty, difficulty);
  ASSERT_EQ(chats_.lines.size(), 1u);
  EXPECT_EQ(chats_.lines[0].text, "Ann: QUIMBO%");
  EXPECT_EQ(chats_.lines[0].networkId, 77);
  // With the switch on again both hear the next line.
  GameSession().chatRecipients[4] = 1;
  Open();
  Type("BOTH");
  Tap(input::kKeyEnter);
  ASSERT_EQ(chats_.lines.size(), 3u);
  EXPECT_EQ(chats_.lines[1].networkId, 77);
  EXPECT_EQ(chats_.lines[2].networkId, 78);
  EXPECT_EQ(chats_.lines[2].text, "Ann: BOTH");
  gPlayerArray[0] = saved0;
  gPlayerArray[3] = saved3;
  gPlayerArray[4] = saved4;
  delete other;
  delete empty;
}

TEST_F(ChatTest, Characters) {
  struct Case {
    uint32_t code;
    bool shift;
    char c;
  } cases[] = {{2, false, '1'}, {11, false, '0'}, {12, false, '-'}, {13, true, '+'}, {16, false, 'Q'}, {38, false, 'L'}, {41, false, '~'}, {43, false, '\\'}, {50, false, 'M'}, {53, true, '?'}, {55, false, '*'}, {57, false, ' '}, {71, false, '7'}, {78, false, '+'}, {82, false, '0'}, {83, false, '.'}, {141, false, '='}, {145, false, '@'}, {146, false, ':'}, {179, false, ','}, {181, false, '/'}, {6, true, '%'}, {30, true, 'A'}, {28, false, 0}, {200, false, 0}, {56, false, 0}, {14, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(ChatCharacter(c.code, c.shift), c.c) << c.code;
}

}  // namespace
}  // namespace input_test
