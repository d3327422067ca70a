// velt1 into the multiplayer screens: on a real X server the main menu's multiplayer button,
// TCP/IP, Host, Create and a screenshot of the hosted game's set-up; headless, two velt1
// processes on 127.0.0.1 that meet in the set-up, launch the game and come back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/game_run.h"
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

std::string Script(const char* name) {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Has(const std::string& log, const std::string& line) { return log.find(line + "\n") != std::string::npos; }

bool Reached(const std::string& log, int screen) {
  for (int s : shell_run::ScreensOf(log))
    if (s == screen) return true;
  return false;
}

// The host and the client, each on a game folder of its own, started together: the client
// joins from the session list, each shows the other's name and chat line, the host sets a
// one-minute limit, both are ready and the host launches (both reach 52). With the level's
// script in the data, the level ends at its time limit and both go through the debrief to
// 40 and 46, the main menu and quit with status 0, within three minutes.
TEST(ShellMpVelt1, TwoProcessesMeetInTheSetupAndLaunchTheGame) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const bool levelEnds = std::filesystem::exists(kGameDir + "/grids/mpdemo.scr");
  const int port = 44000 + static_cast<int>(getpid() % 1000) * 16;
  game_run::GameFolder hostFolder, clientFolder;
  ASSERT_FALSE(hostFolder.Dir().empty());
  ASSERT_FALSE(clientFolder.Dir().empty());
  hostFolder.Write("input.txt", Script("mp_host.txt"));
  clientFolder.Write("input.txt", Script("mp_client.txt"));
  auto env = [port](const game_run::GameFolder& f) {
    return std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_DEBUG=1",
                                    "SARNHOLD_INPUT=" + (f.Dir() / "input.txt").string(),
                                    "SARNHOLD_NET_PORT=" + std::to_string(port),
                                    "SARNHOLD_NET_HOSTS=127.0.0.1"};
  };
  const auto hostLog = hostFolder.Dir() / "run.log", clientLog = clientFolder.Dir() / "run.log";
  const std::string exe = "exes/velt1";
  const pid_t host = game_run::Spawn({(hostFolder.Dir() / exe).string(), "-dontshowintro"}, env(hostFolder),
                                     hostFolder.Dir(), hostLog);
  const pid_t client = game_run::Spawn({(clientFolder.Dir() / exe).string(), "-dontshowintro"}, env(clientFolder),
                                       clientFolder.Dir(), clientLog);
  ASSERT_GT(host, 0);
  ASSERT_GT(client, 0);
  // Up to three minutes; without the level's end the run stops once both play the level.
  int hostStatus = -1, clientStatus = -1;
  if (levelEnds) {
    hostStatus = game_run::WaitFor(host, 185);
    clientStatus = game_run::WaitFor(client, 30);
  } else {
    for (int i = 0; i < 180 * 10; ++i) {
      if (Reached(game_run::ReadText(hostLog), 52) && Reached(game_run::ReadText(clientLog), 52)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    kill(host, SIGTERM);
    kill(client, SIGTERM);
    game_run::WaitFor(host, 60);
    game_run::WaitFor(client, 60);
  }
  const std::string h = game_run::ReadText(hostLog), c = game_run::ReadText(clientLog);
  EXPECT_TRUE(Has(h, "setup row 1 name GUESTY")) << h;
  EXPECT_TRUE(Has(h, "setup row 1 chat GUESTLINE")) << h;
  EXPECT_TRUE(Has(c, "setup row 0 name HOSTY")) << c;
  EXPECT_TRUE(Has(c, "setup row 0 chat HOSTLINE")) << c;
  ASSERT_TRUE(Reached(h, 52)) << h;
  ASSERT_TRUE(Reached(c, 52)) << c;
  if (!levelEnds) return;
  for (int screen : {64, 40, 7}) EXPECT_TRUE(Reached(h, screen)) << screen << "\n"
                                                                 << h;
  for (int screen : {64, 46, 7}) EXPECT_TRUE(Reached(c, screen)) << screen << "\n"
                                                                 << c;
  EXPECT_EQ(hostStatus, 0) << h;
  EXPECT_EQ(clientStatus, 0) << c;
  // The time limit ended the game for both without a winner: the debrief says it failed, and
  // neither tank is called lost (a network game's respawns never run out).
  for (const std::string* log : {&h, &c}) {
    EXPECT_NE(log->find("victory 0 The time is up."), std::string::npos) << *log;
    EXPECT_NE(log->find(": failed\n"), std::string::npos) << *log;
    EXPECT_EQ(log->find("debrief list 0: Your tank was lost."), std::string::npos) << *log;
  }
}

}  // namespace
