#pragma once
// The whole life of the game program: start-up in a fixed order, the front end, shutdown.

// Returns 1 after a normal shutdown and 0 when start-up fails or the front end ended on a
// failure it reported (a level that could not start). The process-exit clean-up
// runs in either case.
int GameMain(void* instance, int argc, char** argv);

// The shutdown at the end of GameMain: the profile saved and freed, every table, pool and
// record the start-up made freed, the display, the input and the 3D back-end closed.
void ShutdownGame();

// The program's entry: hands the parsed command line to GameMain and returns its result.
int WinMain(int argc, char** argv);

// The process exit status for GameMain's result: 0 after a normal shutdown, 1 when start-up
// failed (GameMain's 0 must not read as success).
int ExitStatusOf(int gameMainResult);
