#include "world/attribs.h"

void FreeAttribs() {}
