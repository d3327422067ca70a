// The input script: timed key and mouse events handed to the devices when the clock reaches
// them, at the message pump.

#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/device.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"

namespace {

// The fixture gives each test an empty message queue, a virtual clock and two acquired devices
// with room for 32 records. Virtual time lets a test stop one millisecond short of an event
// without sleeping.
class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input::Open());
    os::UseVirtualClock(true);
    os::ResetMessageQueue();
    keyboard = Make(input::DeviceKind::kKeyboard);
    mouse = Make(input::DeviceKind::kMouse);
    // Each test runs in its own process, many at once: the file name must be the process's own.
    path = std::string(::testing::TempDir()) + "input_script_test_" + std::to_string(getpid()) + ".txt";
  }
  // The script stops before the devices close because its events are handed to them. The clock and
  // the queue are global to the process, so both are put back as well.
  void TearDown() override {
    input::StopInputScript();
    input::Close();
    os::UseVirtualClock(false);
    os::ResetMessageQueue();
    std::remove(path.c_str());
  }
  input::Device* Make(input::DeviceKind kind) {
    input::Device* d = input::CreateDevice(kind);
    EXPECT_EQ(d->SetCooperativeLevel(nullptr, input::kCoopNonExclusive | input::kCoopBackground), input::kOk);
    EXPECT_EQ(d->SetBufferSize(32), input::kOk);
    EXPECT_EQ(d->Acquire(), input::kOk);
    return d;
  }
  // Binary mode keeps the "\r\n" and "\n" endings in the text exactly as written. A failed ASSERT
  // here leaves only this helper, so the calling test runs on.
  void Write(const char* text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // The count goes in as the capacity, 32, and comes back as the number of records, to which the
  // vector is cut. Reading also takes the records out, so a later call returns just what arrived
  // since.
  static std::vector<input::DeviceEvent> Read(input::Device* d) {
    std::vector<input::DeviceEvent> out(32);
    uint32_t n = 32;
    d->GetDeviceData(out.data(), &n);
    out.resize(n);
    return out;
  }
  input::Device* keyboard = nullptr;
  input::Device* mouse = nullptr;
  std::string path;
};

TEST_F(InputScriptTest, EventsArriveWhenTheClockReachesThem) {
  Write(
      "# press the screenshot key after 100 ms\n"
      "100 key 183 down\r\n"
      "\n"
      "132 key 183 up\n"
      "50 mouse 4 -2\n"
      "60 button 1 down\n"
      "70 wheel -120\n");
  ASSERT_TRUE(input::StartInputScript(path.c_str()));
  // Five lines carry events; the comment and the empty line add none.
  EXPECT_EQ(input::PendingScriptEvents(), 5);
  os::PumpEvents();
  EXPECT_TRUE(Read(keyboard).empty());
  // At 99 ms the mouse lines for 50, 60 and 70 are due, but the key at 100 is not.
  os::AdvanceVirtualClock(99);
  os::PumpEvents();
  EXPECT_TRUE(Read(keyboard).empty());
  const std::vector<input::DeviceEvent> m = Read(mouse);
  ASSERT_EQ(m.size(), 4u);  // x, y, the button, the wheel: sorted by time
  EXPECT_EQ(m[0].offset, input::kMouseOffsetX);
  // The data field is unsigned, so a move to the left or up needs the cast to show its sign.
  EXPECT_EQ(static_cast<int32_t>(m[1].data), -2);
  EXPECT_EQ(m[2].offset, input::kMouseOffsetButton0 + 1);
  EXPECT_EQ(m[3].offset, input::kMouseOffsetWheel);
  // This reaches exactly 100 ms: an event is due at its own time, not one tick later.
  os::AdvanceVirtualClock(1);
  os::PumpEvents();
  std::vector<input::DeviceEvent> k = Read(keyboard);
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].offset, 183u);
  EXPECT_TRUE(k[0].data & input::kDownBit);
  os::AdvanceVirtualClock(100);
  // Called directly, without the pump, it returns how many events it played: at 200 ms just the
  // release set for 132.
  EXPECT_EQ(input::PlayDueScriptEvents(), 1);
  k = Read(keyboard);
  ASSERT_EQ(k.size(), 1u);
  EXPECT_FALSE(k[0].data & input::kDownBit);
  EXPECT_EQ(input::PendingScriptEvents(), 0);
}

TEST_F(InputScriptTest, QuitPostsTheQuitMessage) {
  Write("10 quit\n");
  ASSERT_TRUE(input::StartInputScript(path.c_str()));
  os::AdvanceVirtualClock(10);
  os::Msg msg;
  // No PumpEvents call comes first, so the peek must yield the quit message without one.
  EXPECT_TRUE(os::PeekMessage(&msg, nullptr, 0, 0, 1));
  EXPECT_EQ(msg.message, static_cast<uint32_t>(os::WM_QUIT));
}

TEST_F(InputScriptTest, BadScriptsAreRefusedWithTheirLine) {
  // Each text breaks one rule: key code too high, unknown state word, time not a number, unknown
  // command, button out of range, missing second coordinate, negative time, trailing word.
  const char* bad[] = {"10 key 300 down\n", "10 key 20 sideways\n", "x key 1 down\n", "10 jump\n",
                       "10 button 7 down\n", "10 mouse 1\n", "-5 wheel 1\n", "10 quit now\n"};
  for (const char* text : bad) {
    std::vector<input::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(input::ParseInputScript(text, &events, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << text;
  }
  std::string log;
  // StartInputScript has no error argument, so its reason is read from the debug output. The
  // capture is switched off before the local string goes away.
  os::SetDebugCapture(&log);
  EXPECT_FALSE(input::StartInputScript("/no/such/script"));
  // The first line is valid, yet the script is refused as a whole and nothing stays pending.
  Write("1 key 2 down\n2 nonsense\n");
  EXPECT_FALSE(input::StartInputScript(path.c_str()));
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("line 2"), std::string::npos) << log;
  EXPECT_EQ(input::PendingScriptEvents(), 0);
}

}  // namespace
