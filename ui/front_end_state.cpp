/*
 * Holds the shared screen manager pointer, null until front-end code sets it.
 */
#include "ui/front_end_state.h"

ShellScreenManager* gShellScreenManager = nullptr;
