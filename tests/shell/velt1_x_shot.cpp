/*
 * Runs velt1 on an Xvfb display and polls the game's log until it names the wanted screen. The
 * root window is then grabbed, the game and the server are stopped in that order, and the
 * picture's distinct colours are counted. The caller learns how the run went from the result's
 * fields, filled in step by step.
 */
#include "velt1_x_shot.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"

namespace shell_run {

namespace stdfs = std::filesystem;

// stoi stops at the first character after the number, so "shell screen 7\nshell screen 4\n" gives
// {7, 4}; a tag with no number behind it would throw.
std::vector<int> ScreensOf(const std::string& log) {
  std::vector<int> screens;
  const std::string tag = "shell screen ";
  for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1))
    screens.push_back(std::stoi(log.substr(at + tag.size())));
  return screens;
}

bool Velt1Built() { return stdfs::exists(std::string(SARNHOLD_GAME_DIR) + "/exes/velt1"); }

std::string ClickAt(int ms, int x, int y, int hold) {
  return std::to_string(ms) + " pointer " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(ms + 32) + " button 0 down\n" + std::to_string(ms + 32 + hold) + " button 0 up\n";
}

XShot RunUntilScreenOnX(const std::string& inputScript, int screen, int waitSeconds, const std::string& keepAs,
                        bool fixedFrameClock, const std::vector<std::string>& extraEnv) {
  XShot r;
  if (!game_run::OnPath("Xvfb") || !game_run::OnPath("import")) {
    r.skipped = true;
    r.why = "Xvfb or ImageMagick's import is not installed";
    return r;
  }
  game_run::GameFolder folder;
  if (folder.Dir().empty()) {
    r.why = "no game folder";
    return r;
  }
  pid_t server = 0;
  const std::string display = game_run::StartXvfb(folder.Dir(), &server);
  if (display.empty()) {
    r.skipped = true;
    r.why = "Xvfb did not start";
    return r;
  }
  folder.Write("input.txt", inputScript);
  const stdfs::path log = folder.Dir() / "run.log";
  std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "SARNHOLD_WINDOWED=1", "SARNHOLD_DEBUG=1",
                                  "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()};
  if (fixedFrameClock) env.push_back("SARNHOLD_FIXED_FRAME_MS=32");
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  const pid_t game =
      game_run::Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"}, env, folder.Dir(), log);
  // skipped stays false here, so a caller that checks reached fails instead of skipping.
  if (game <= 0) {
    kill(server, SIGTERM);
    game_run::WaitFor(server, 5);
    r.why = "velt1 did not start";
    return r;
  }
  // The newline ends the number: without it a wait for screen 3 would be met by "shell screen 31".
  const std::string tag = "shell screen " + std::to_string(screen) + "\n";
  // 50 polls of 20 ms make a second, so 60 s is 3000 polls plus the time spent reading the log.
  // When they run out, the shot and the orderly close still follow.
  for (int i = 0; i < waitSeconds * 50 && game_run::ReadText(log).find(tag) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A few frames for the screen to be shown.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const stdfs::path shot = folder.Dir() / "x.ppm";
  const std::string grab =
      "import -display " + display + " -window root -depth 8 'ppm:" + shot.string() + "' >/dev/null 2>&1";
  r.grabbed = std::system(grab.c_str());
  // The game is stopped before the server, since it needs the display for its orderly close.
  kill(game, SIGTERM);  // an orderly close of the window
  r.status = game_run::WaitFor(game, 60);
  kill(server, SIGTERM);
  game_run::WaitFor(server, 5);
  r.log = game_run::ReadText(log);
  // Judged on the finished log, so a screen named after the polls ran out still counts.
  r.reached = r.log.find(tag) != std::string::npos;
  golden_tga::Image image;
  // colours stays 0 and no copy is made when the grab or reading it back fails.
  if (r.grabbed == 0 && golden_tga::ReadPpm(shot.string(), &image)) {
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
      colours.insert(uint32_t(image.rgb[i]) << 16 | uint32_t(image.rgb[i + 1]) << 8 | image.rgb[i + 2]);
    r.colours = static_cast<int>(colours.size());
    if (!keepAs.empty()) stdfs::copy_file(shot, keepAs, stdfs::copy_options::overwrite_existing);
  }
  return r;
}

}  // namespace shell_run
