#pragma once
// The texture loaders' file-name helpers. Every result is bounded by the caller's buffer.

#include <cstddef>

// A copy of path with its last three characters replaced by "3df" or "bfx" (the path as it
// is when it has three characters or fewer). False when the result does not fit.
bool MakeTextureName3df(const char* path, char* out, std::size_t outSize);
bool MakeTextureNameBfx(const char* path, char* out, std::size_t outSize);
// A copy of path with component inserted after its last backslash (at the start when there
// is none). False when the result does not fit.
bool InsertPathComponent(const char* path, const char* component, char* out, std::size_t outSize);
