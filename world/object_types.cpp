/*
 * Holds an empty InitObjectTypes, so calling it changes no state.
 */
#include "world/object_types.h"

void InitObjectTypes() {}
