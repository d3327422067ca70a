#pragma once
// Reading a file in text mode: the whole file is taken into memory with every CR that stands
// before an LF removed, and handed out as an ordinary seekable FILE (its size is the size
// after the CRs went). Used by fs::Open; other code opens files through it.

#include <cstdio>
#include <string>

namespace fs {

FILE* OpenTextReader(const char* linuxPath);

// The bytes of text with every CR before an LF removed.
std::string StripCarriageReturns(const std::string& text);

}  // namespace fs
