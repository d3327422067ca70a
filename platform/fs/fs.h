#pragma once
// The game names its files with Windows paths: backslash separators, any letter case,
// relative to the current folder. This layer maps such a path onto the Linux file system:
// each component is matched without regard to case against what is really there; components
// that do not exist yet (a file or folder about to be created) keep the case they are
// written in. Forward slashes are accepted as separators too.
//
// Files opened for reading in text mode (a mode without 'b') come back with every carriage
// return that stands before a line feed removed, as the Windows runtime did. Every other
// mode is binary: the bytes are read and written as they are.

#include <cstdio>
#include <string>
#include <vector>

namespace fs {

// The Linux path of a game path (existing components in their real case).
std::string Resolve(const char* gamePath);

// fopen through the resolver. Reading in text mode strips CR before LF. Null on failure; a
// path opened for reading that is not a regular file (a folder) fails too, errno EISDIR.
FILE* Open(const char* gamePath, const char* mode);
// Whether a Linux path names a regular file (following links); else false with errno set.
bool IsRegularFile(const std::string& linuxPath);

// Creates one folder. False with *err (when given) set to the errno; an existing folder
// gives false with EEXIST.
bool MakeDir(const char* gamePath, int* err);

// True when the path names an existing file or folder.
bool Exists(const char* gamePath);

// Removes a file (not a folder). False when it cannot.
bool Remove(const char* gamePath);

// One name found by a directory search.
struct DirEntry {
  std::string name;  // as it is on disk
  bool isFolder = false;
  bool hidden = false;  // names beginning with "." (Linux's hidden files)
  long long size = 0;
};

// The entries of the folder of a pattern such as "settings\saves\*.sav" whose names match
// its last component (wildcards * and ?, without regard to case; "*.*" matches every name),
// sorted by name in byte order. "." and ".." are never listed. Empty when the folder does
// not exist.
std::vector<DirEntry> FindFiles(const char* pattern);

// Wildcard match of one name, without regard to case.
bool MatchWildcard(const char* pattern, const char* name);

}  // namespace fs
