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
#include <iostream>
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

// One run of the host and the client, each in a game folder of its own, on an X server of its
// own: the host's status and both logs, and the two screenshots when the host took them.
struct NetRun {
  std::string skip;
  int hostStatus = -1;
  std::string host, client;
  bool shots = false;
  golden_tga::Image withPanel, without;
  // The host reached the level and both ends heard each other: only then are the shots the test's.
  bool Launched() const {
    return host.find("shell screen 52\n") != std::string::npos && host.find("net start: Complete.") != std::string::npos;
  }
};

NetRun PlayOnce() {
  NetRun run;
  game_run::GameFolder hostFolder, clientFolder;
  if (hostFolder.Dir().empty() || clientFolder.Dir().empty()) {
    run.skip = "no game folder could be made";
    return run;
  }
  pid_t server = 0;
  const std::string display = game_run::StartXvfb(hostFolder.Dir(), &server);
  if (display.empty()) {
    run.skip = "Xvfb did not start";
    return run;
  }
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
  if (host > 0) run.hostStatus = game_run::WaitFor(host, 150);
  if (client > 0) {
    kill(client, SIGTERM);
    game_run::WaitFor(client, 60);
  }
  kill(server, SIGTERM);
  game_run::WaitFor(server, 5);
  run.host = game_run::ReadText(hostLog);
  run.client = game_run::ReadText(clientLog);
  const stdfs::path shots = hostFolder.Dir() / "settings" / "scrshts";
  run.shots = golden_tga::Read((shots / "scrsht0.tga").string(), &run.withPanel) &&
              golden_tga::Read((shots / "scrsht1.tga").string(), &run.without);
  if (const char* keep = std::getenv("SARNHOLD_KEEP_SHOT"); keep && *keep && run.shots) {
    stdfs::copy_file(shots / "scrsht0.tga", std::string(keep) + "_caps.tga", stdfs::copy_options::overwrite_existing);
    stdfs::copy_file(shots / "scrsht1.tga", std::string(keep) + "_plain.tga", stdfs::copy_options::overwrite_existing);
  }
  return run;
}

TEST(NetGameRosterOnX, CapsLockShowsTheRosterPanelOverTheLevel) {
  if (!stdfs::exists(kGameDir + "/exes/velt1") || !stdfs::exists(kGameDir + "/grids/mpdemo.scr"))
    GTEST_SKIP() << "no velt1 or network demo level in " << kGameDir;
  if (!game_run::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  // The two scripts meet on the real clock: on a machine loaded past their margins the client
  // can miss the set-up's ready box, and the host's launch is refused. Such a run says nothing of
  // the panel, so it is played once more.
  NetRun run = PlayOnce();
  if (run.skip.empty() && run.hostStatus == 0 && !run.Launched()) {
    std::cerr << "the level was not launched (the scripts' timing missed); played once more\n--- host\n"
              << run.host << "\n--- client\n"
              << run.client << "\n";
    run = PlayOnce();
  }
  if (!run.skip.empty()) GTEST_SKIP() << run.skip;
  const std::string logs = run.host + "\n--- client\n" + run.client;
  ASSERT_EQ(run.hostStatus, 0) << logs;
  ASSERT_TRUE(run.Launched()) << logs;
  ASSERT_TRUE(run.shots) << logs;
  EXPECT_TRUE(golden_tga::SkyAboveGround(run.withPanel)) << "the first screenshot does not show the level\n"
                                                         << logs;
  EXPECT_TRUE(golden_tga::SkyAboveGround(run.without)) << "the second screenshot does not show the level\n"
                                                       << logs;
  // Two rows of a name and a frag count: well over a hundred text pixels, none without it.
  EXPECT_GT(PanelTextPixels(run.withPanel), 150) << logs;
  EXPECT_LT(PanelTextPixels(run.without), 20) << logs;
}

}  // namespace
