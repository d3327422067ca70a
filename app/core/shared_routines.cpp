/*
 * Empty and constant routines, plus one helper that frees a text and one that takes a square root.
 */
#include "app/core/shared_routines.h"

#include <cmath>

#include "app/memory/memory.h"

void NullMethod() {}
void NullMethodWithArg(intptr_t) {}
int ReturnTrue() { return 1; }
int ReturnZeroFourArgs(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

void ReleaseOwnedText(char** holder) {
  if (!holder) return;
  MemFree(*holder);
  *holder = nullptr;
}

float SquareRoot(float x) { return std::sqrt(x); }
