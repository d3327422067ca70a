/*
 * Defines the one shared set of level variables, zeroed at program start.
 */
#include "render/level_vars.h"

LevelVariables gLevelVars;
