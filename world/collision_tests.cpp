#include "world/collision_tests.h"

void InitCollisionTests() {}
void FreeCollisionTests() {}
