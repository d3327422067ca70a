#pragma once
// The game's command line: a level file to start at once and the start-up options.

// Reads arguments 1 to argc - 1 in order into the application globals (app_globals.h).
// A level file name longer than 63 characters is cut to its first 63.
void ParseCommandLine(int argc, char** argv);
