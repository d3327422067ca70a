#pragma once
// A text listing of the attribute set: every weapon and unit record with every field by
// keyword, its gunports or weapons, art files, production and explosion units. Used to
// check what the attribute files of a data set parse into.

#include <cstdio>

void DumpAttribs(FILE* out);
