#pragma once
// The front-end shell.

// Runs the front end until the program is to end. A non-empty level file name starts that
// level at once. 0 when the program ends normally; not 0 when it ends because of a failure
// the user was told about (the program then ends with a failure status).
int RunShell(void* instance, int unused1, int unused2, const char* levelFileName);
