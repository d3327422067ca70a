#pragma once
// The front-end shell: its loop and the globals of the loop.

#include <cstdint>

// Runs the front end until the program is to end. A non-empty level file name starts that
// level at once. 0 when the program ends normally; not 0 when it ends because of a failure
// the user was told about (the program then ends with a failure status).
int RunShell(void* instance, int unused1, int unused2, const char* levelFileName);

// Nonzero ends the shell loop (the quit screen, WM_QUIT, the end of a command-line level).
extern int32_t gShellQuit;
// 1 when a level was named on the command line.
extern int32_t gCommandLineLevel;
// What RunShell returns: set when a failure the user was told about ends the program.
extern int32_t gShellExitStatus;

// The first screen's code for the level argument (the text the command line kept for a bare
// argument ending in ".lfl"; "" for none). With a level it also sets gCommandLineLevel, the
// player name "Hacker" and gLevelFileName, and shows the cursor for "gotocampaign".
int ChooseFirstScreen(const char* levelArgument);

// Takes every waiting message without giving any to the user interface (keeping the
// held-button mark and WM_QUIT); 1 when at least one was waiting.
int FlushShellMessages();

// The loop's message step: every waiting message is translated and dispatched to its window,
// and while the program is active also routed to the event manager; WM_QUIT sets gShellQuit.
void ProcessShellMessages();

// One pass of the loop's idle work: the key screen's input poll, the sound streams, the idle
// handlers and the redraw (which presents once).
void RunShellIdlePass();
