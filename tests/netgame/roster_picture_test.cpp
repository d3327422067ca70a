// The roster panel as the Glide back-end draws it over the network demo level with Caps Lock on:
// row 3 holds the computer slot 5 (its name with " G"), a 60-character text is cut to 47, the
// empty row is skipped and the panel is as wide as its longest text. The part of the frame the
// panel covers is held against a golden image in tests/netgame/golden
// (SARNHOLD_UPDATE_GOLDEN=1 writes the image instead and skips the test).

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "netgame_level.h"
#include "game/frame_tick.h"
#include "platform/os/messages.h"
#include "render/backend.h"
#include "render/glide/golden_tga.h"
#include "tools/levelrun/headless_level.h"

namespace netgame {
namespace {

namespace stdfs = std::filesystem;

constexpr int kComputerSlot = 5;
constexpr int kMargin = 8;

void PressCapsLock() {
  for (bool down : {true, false}) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_CAPSLOCK;
    os::TranslateSdlEvent(e);
  }
}

// The rectangle of the picture around the panel, inside the frame.
golden_tga::Image Crop(const golden_tga::Image& frame, int left, int top, int right, int bottom) {
  left = std::max(0, left);
  top = std::max(0, top);
  right = std::min(frame.width, right);
  bottom = std::min(frame.height, bottom);
  golden_tga::Image out;
  out.width = std::max(0, right - left);
  out.height = std::max(0, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      for (int k = 0; k < 3; ++k) out.rgb.push_back(frame.rgb[(std::size_t(y) * frame.width + x) * 3 + k]);
  return out;
}

class NetGameRosterPicture : public NetGameLevel {
 protected:
  void TearDown() override {
    if ((os::GetKeyState(os::VK_CAPITAL) & 1) != 0) PressCapsLock();
    if (HumanPlayer* h = Human(kComputerSlot)) h->m_active = computerWasActive_;
    gNetworkAtStart = networkAtStart_;
    NetGameLevel::TearDown();
  }
  int computerWasActive_ = 0;
  int networkAtStart_ = 0;
};

TEST_F(NetGameRosterPicture, TheGlideBackEndDrawsThePanelOverTheLevel) {
  HumanPlayer* computer = Human(kComputerSlot);
  ASSERT_NE(computer, nullptr);
  ASSERT_FALSE(computer->InUse());
  computerWasActive_ = computer->m_active;
  computer->m_active = 1;  // a computer's slot: in the game, held by nobody
  networkAtStart_ = gNetworkAtStart;
  gNetworkAtStart = 1;
  // The panel as at the program's start, laid out for this level's four players.
  gRosterPanel.width = 0;
  ClearRosterPanelState();
  SetRosterRow(0, kLocal, "Frags 2");
  SetRosterRow(1, kPeer, std::string(60, 'W').c_str());
  SetRosterRow(2, kHost, "Frags 0");
  SetRosterRow(3, kComputerSlot, "Frags 1");
  ASSERT_EQ(std::string(gRosterPanel.rows[1].text), std::string(47, 'W'));
  if ((os::GetKeyState(os::VK_CAPITAL) & 1) == 0) PressCapsLock();
  levelrun::RunFrame();
  levelrun::RunFrame();

  const stdfs::path taken = stdfs::temp_directory_path() / ("netgame_roster_" + std::to_string(getpid()) + ".tga");
  ASSERT_EQ(SaveScreenShot(taken.c_str()), 1);
  golden_tga::Image frame;
  const bool read = golden_tga::Read(taken.string(), &frame);
  stdfs::remove(taken);
  ASSERT_TRUE(read);
  const RosterPanel& r = gRosterPanel;
  ASSERT_GT(r.right, r.left);
  ASSERT_GT(r.bottom, r.top);
  const golden_tga::Image panel = Crop(frame, r.left - kMargin, r.top - kMargin, r.right + kMargin, r.bottom + kMargin);
  ASSERT_GT(panel.width, 0);
  // Text is drawn: the panel is far from one colour.
  EXPECT_GT(golden_tga::DistinctColours(panel), 8u);

  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/netgame/golden/roster_panel.tga";
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    stdfs::create_directories(stdfs::path(golden).parent_path());
    ASSERT_TRUE(golden_tga::WriteRle(golden, panel));
    GTEST_SKIP() << "golden image written to " << golden;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden
                                               << " (SARNHOLD_UPDATE_GOLDEN=1 writes it)";
  const int differing = golden_tga::DifferingPixels(want, panel, 0);
  if (differing) {
    const std::string kept = (stdfs::temp_directory_path() / "netgame_roster_panel.tga").string();
    golden_tga::WriteRle(kept, panel);
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the picture is kept as " << kept;
  }
}

}  // namespace
}  // namespace netgame
