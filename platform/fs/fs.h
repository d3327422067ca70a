#pragma once
// The game names its files with Windows paths: backslash separators, any letter case,
// relative to the current folder. This layer maps such a path onto the Linux file system:
// each component is matched without regard to case against what is really there; components
// that do not exist yet (a file or folder about to be created) keep the case they are
// written in. Forward slashes are accepted as separators too.
//
// Files opened for reading in text mode (a mode without 'b') come back with every carriage
// return that stands before a line feed removed, as the Windows runtime did.

#include <cstdio>
#include <string>
#include <vector>

namespace fs {

// The Linux path of a game path (existing components in their real case).
std::string Resolve(const char* gamePath);

// fopen through the resolver. Reading in text mode strips CR before LF.
FILE* Open(const char* gamePath, const char* mode);

// Creates one folder. False with *err (when given) set to the errno; an existing folder
// gives false with EEXIST, as the game expects of its folder creation.
bool MakeDir(const char* gamePath, int* err);

// True when the path names an existing file or folder.
bool Exists(const char* gamePath);

}  // namespace fs
