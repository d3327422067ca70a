#pragma once
// What the targets whose readers insist on game paths share: a private game folder that is
// the current folder for the whole run (removed at exit), the input written into it as a
// file, and the fatal path turned into an exception that returns to the target, so that a
// refused file is one more input and not the end of the run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fs/temp_folder.h"
#include "platform/os/fatal.h"

namespace fuzz {

struct Refused {
  int code;
};

[[noreturn]] inline void ThrowRefused(int code, const char*) { throw Refused{code}; }

// The game folder of the run; made (and the fatal handler set) on the first call.
inline fs::TempFolder& GameFolder() {
  static fs::TempFolder* folder = [] {
    static fs::TempFolder f;
    os::SetFatalHandler(ThrowRefused);
    return &f;
  }();
  return *folder;
}

// Writes the bytes as a file of the game folder (a Linux path relative to it).
inline void PutFile(const std::string& relative, const uint8_t* data, std::size_t size) {
  GameFolder().WriteFile(relative, std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzz
