#pragma once
// The shared empty and constant routines that stand in for operations a class does not
// override, and a few tiny helpers used all over the program.

#include <cstdint>

void NullMethod();
void NullMethodWithArg(intptr_t arg);
int ReturnTrue();
int ReturnZeroFourArgs(intptr_t a, intptr_t b, intptr_t c, intptr_t d);

// Frees the text the holder points to (MemFree) and clears the holder.
void ReleaseOwnedText(char** holder);

float SquareRoot(float x);
