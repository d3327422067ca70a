/*
 * Runs the launcher with real processes and the default info file.
 */
#include "tools/launcher/launcher.h"

int main(int argc, char** argv) { return launcher::RunBuild(argc, argv, launcher::RealProcessOps()); }
