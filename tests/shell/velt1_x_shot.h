#pragma once
// What the velt1 front-end runs share: the screens a run's log names, and a run on a real X
// server until a screen is current, with a screenshot of it.

#include <string>
#include <vector>

namespace shell_run {

// The screens in the order the log names them ("shell screen N").
std::vector<int> ScreensOf(const std::string& log);

// The velt1 build is in the built game folder (the front-end runs skip without it).
bool Velt1Built();

// Input script lines: the pointer moved to (x, y) at ms, the left button pressed 32 ms later
// and released `hold` ms after the press.
std::string ClickAt(int ms, int x, int y, int hold = 32);

struct XShot {
  bool skipped = false;  // no Xvfb or import, or the server did not start
  std::string why;       // why it was skipped
  bool reached = false;  // the log named the screen
  int grabbed = -1;      // import's status
  int status = -1;       // the program's exit status after SIGTERM
  int colours = 0;       // distinct colours of the screenshot
  std::string log;
};

// velt1 -dontshowintro on a fresh game folder under Xvfb with the input script (on the real
// clock, or with fixedFrameClock on the fixed frame clock, so that the script's clicks come
// at the same frames however busy the machine is), waited for up to waitSeconds until
// "shell screen <screen>" is logged, then a screenshot (copied to keepAs when it is not
// empty) and an orderly close.
// extraEnv: further NAME=value settings of the run.
XShot RunUntilScreenOnX(const std::string& inputScript, int screen, int waitSeconds, const std::string& keepAs,
                        bool fixedFrameClock = false, const std::vector<std::string>& extraEnv = {});

}  // namespace shell_run
