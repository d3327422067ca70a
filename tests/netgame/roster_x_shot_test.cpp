// The roster panel in a network level on a real X server: the host's velt1 in a window (under
// Xvfb) and a headless velt1 client meet through the multiplayer screens as the two-player
// front-end run does and launch the network demo level. Caps Lock goes on after the launch;
// in the level the host takes a screenshot, turns Caps Lock off, takes another and quits.
// The first shows the panel (the script's rows in the text colour at the panel's place), the
// second the level without it. Only one process has a window: a window that loses the focus
// ends a network level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kGameDir = SARNHOLD_GAME_DIR;

std::string Script(const char* name) {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The host's script up to its launch (before 40 s), then the level's keys: Caps Lock (58) on
// after the launch, the screenshot key (183) at 75 s, Caps Lock off, a second screenshot at
// 80 s and the end, well inside the level's one-minute limit however late it started.
std::string HostScript() {
  std::istringstream in(Script("mp_host.txt"));
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#' && std::atol(line.c_str()) >= 40000) continue;
    out += line + "\n";
  }
  return out +
         "40500 key 58 down\n40532 key 58 up\n"
         "75000 key 183 down\n75032 key 183 up\n"
         "77000 key 58 down\n77032 key 58 up\n"
         "80000 key 183 down\n80032 key 183 up\n"
         "84000 quit\n";
}

// Pixels of the roster text's colour (orange: strong red, middling green, little blue) in the
// upper left part of the screen, where the panel sits below the top of the HUD.
int PanelTextPixels(const golden_tga::Image& image) {
  int n = 0;
  for (int y = image.height / 6; y < image.height / 2; ++y)
    for (int x = 0; x < image.width / 2; ++x) {
      const uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
      n += p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 90 ? 1 : 0;
    }
  return n;
}

TEST(NetGameRosterOnX, CapsLockShowsTheRosterPanelOverTheLevel) {
  if (!stdfs::exists(kGameDir + "/exes/velt1") || !stdfs::exists(kGameDir + "/grids/mpdemo.scr"))
    GTEST_SKIP() << "no velt1 or network demo level in " << kGameDir;
  if (!game_run::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  game_run::GameFolder hostFolder, clientFolder;
  ASSERT_FALSE(hostFolder.Dir().empty());
  ASSERT_FALSE(clientFolder.Dir().empty());
  pid_t server = 0;
  const std::string display = game_run::StartXvfb(hostFolder.Dir(), &server);
  if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
  hostFolder.Write("input.txt", HostScript());
  clientFolder.Write("input.txt", Script("mp_client.txt"));
  // Ports of this run's own (26000-29855), clear of the other network tests' ranges.
  const int port = 26000 + static_cast<int>(getpid() % 240) * 16;
  const std::vector<std::string> net = {"SARNHOLD_NET_PORT=" + std::to_string(port), "SARNHOLD_NET_HOSTS=127.0.0.1",
                                        "SDL_AUDIODRIVER=dummy", "SARNHOLD_DEBUG=1"};
  auto env = [&](const game_run::GameFolder& f, std::vector<std::string> own) {
    own.insert(own.end(), net.begin(), net.end());
    own.push_back("SARNHOLD_INPUT=" + (f.Dir() / "input.txt").string());
    return own;
  };
  const auto hostLog = hostFolder.Dir() / "run.log", clientLog = clientFolder.Dir() / "run.log";
  const pid_t host = game_run::Spawn({(hostFolder.Dir() / "exes" / "velt1").string(), "-dontshowintro"},
                                     env(hostFolder, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SARNHOLD_WINDOWED=1"}),
                                     hostFolder.Dir(), hostLog);
  const pid_t client = game_run::Spawn({(clientFolder.Dir() / "exes" / "velt1").string(), "-dontshowintro"},
                                       env(clientFolder, {"SDL_VIDEODRIVER=dummy"}), clientFolder.Dir(), clientLog);
  ASSERT_GT(host, 0);
  ASSERT_GT(client, 0);
  const int hostStatus = game_run::WaitFor(host, 150);
  kill(client, SIGTERM);
  game_run::WaitFor(client, 60);
  kill(server, SIGTERM);
  game_run::WaitFor(server, 5);
  const std::string h = game_run::ReadText(hostLog);
  ASSERT_EQ(hostStatus, 0) << h << "\n--- client\n"
                           << game_run::ReadText(clientLog);
  ASSERT_NE(h.find("shell screen 52\n"), std::string::npos) << h;

  golden_tga::Image withPanel, without;
  const stdfs::path shots = hostFolder.Dir() / "settings" / "scrshts";
  ASSERT_TRUE(golden_tga::Read((shots / "scrsht0.tga").string(), &withPanel)) << h;
  ASSERT_TRUE(golden_tga::Read((shots / "scrsht1.tga").string(), &without)) << h;
  if (const char* keep = std::getenv("SARNHOLD_KEEP_SHOT"); keep && *keep) {
    stdfs::copy_file(shots / "scrsht0.tga", std::string(keep) + "_caps.tga", stdfs::copy_options::overwrite_existing);
    stdfs::copy_file(shots / "scrsht1.tga", std::string(keep) + "_plain.tga", stdfs::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(golden_tga::SkyAboveGround(withPanel)) << "the first screenshot does not show the level";
  EXPECT_TRUE(golden_tga::SkyAboveGround(without)) << "the second screenshot does not show the level";
  // Two rows of a name and a frag count: well over a hundred text pixels, none without it.
  EXPECT_GT(PanelTextPixels(withPanel), 150);
  EXPECT_LT(PanelTextPixels(without), 20);
}

}  // namespace
