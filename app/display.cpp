/*
 * Do-nothing display routines: set-up reports success and shutdown has no effect.
 */
#include "app/display.h"

bool InitDirectDraw() { return true; }
bool SetVideoMode(int, int, int) { return true; }
void ShutdownDirectDraw() {}
