#pragma once
// The front-end shell.

// Runs the front end until the program is to end. A non-empty level file name starts that
// level at once.
int RunShell(void* instance, int unused1, int unused2, const char* levelFileName);
