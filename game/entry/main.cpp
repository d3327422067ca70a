#include "game/gamemain.h"
#include "platform/input/input_script.h"

int main(int argc, char** argv) {
  // SARNHOLD_INPUT=<file>: timed key and mouse events played in as the devices would deliver
  // them (deterministic runs and tests).
  input::StartInputScriptFromEnvironment();
  return ExitStatusOf(WinMain(argc, argv));
}
