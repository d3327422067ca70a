// velt1 into the multiplayer screens on a real X server: the main menu's multiplayer button,
// TCP/IP, Host, Create, and a screenshot of the game set-up of the hosted game.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "velt1_x_shot.h"

namespace {

const std::string kGameDir = SARNHOLD_GAME_DIR;

bool GameBuilt() { return std::filesystem::exists(kGameDir + "/exes/velt1"); }

TEST(ShellMpVelt1, AnXScreenshotOfTheHostsSetupIsNotBlank) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // A port of this run's own (the session is hosted on UDP), the clicks on the fixed frame
  // clock, each screen given time to show; up to 120 s for the set-up to be current.
  const int port = 42000 + static_cast<int>(getpid() % 2000) * 8;
  const char* keep = std::getenv("SARNHOLD_KEEP_SHOT");
  const shell_run::XShot x = shell_run::RunUntilScreenOnX(
      "1500 pointer 182 260\n1532 button 0 down\n1564 button 0 up\n"
      "3000 pointer 400 217\n3032 button 0 down\n3064 button 0 up\n"
      "4000 pointer 465 345\n4032 button 0 down\n4064 button 0 up\n"
      "5500 pointer 540 410\n5532 button 0 down\n5564 button 0 up\n"
      "180000 quit\n",
      49, 120, keep ? keep : "", true,
      {"SARNHOLD_NET_PORT=" + std::to_string(port), "SARNHOLD_NET_HOSTS=127.0.0.1:" + std::to_string(port)});
  if (x.skipped) GTEST_SKIP() << x.why;
  ASSERT_TRUE(x.reached) << x.log;
  ASSERT_EQ(x.grabbed, 0) << "import failed";
  EXPECT_EQ(x.status, 0) << x.log;
  EXPECT_GT(x.colours, 8) << "the X screenshot is blank";
}

}  // namespace
