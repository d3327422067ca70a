/*
 * Passes the arguments to WinMain and returns ExitStatusOf its result.
 */
#include "app/gamemain.h"

int main(int argc, char** argv) { return ExitStatusOf(WinMain(argc, argv)); }
