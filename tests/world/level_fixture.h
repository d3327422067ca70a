#pragma once
// Level files on a temporary game folder, fatal exits observed as exceptions, diagnostics
// captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fs/temp_folder.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"

namespace level_test {

// A fatal exit of the code under test, thrown by the fatal handler instead of exiting.
struct FatalExitSeen {
  int code;
  std::string message;
};

inline void ThrowOnFatal(int code, const char* message) { throw FatalExitSeen{code, message ? message : ""}; }

class LevelFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<fs::TempFolder>();
    os::SetFatalHandler(ThrowOnFatal);
    os::SetDebugCapture(&debug_);
  }
  void TearDown() override {
    os::SetDebugCapture(nullptr);
    os::SetFatalHandler(nullptr);
    folder_.reset();
  }
  // Writes a file of the game folder ("grids/demo.lfl").
  void Write(const std::string& path, const std::string& text) { ASSERT_TRUE(folder_->WriteFile(path, text)); }
  bool Logged(const std::string& text) const { return debug_.find(text) != std::string::npos; }

  std::unique_ptr<fs::TempFolder> folder_;
  std::string debug_;
};

// A 4 x 4 8-bit bitmap with a grey colour table (for the images a level start opens).
inline std::string TinyBmp() {
  std::string b;
  auto put16 = [&](int v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
  auto put32 = [&](int v) { put16(v & 0xFFFF); put16((v >> 16) & 0xFFFF); };
  const int pixels = 16, table = 1024, offset = 14 + 40 + table;
  b += "BM";
  put32(offset + pixels);
  put32(0);
  put32(offset);
  put32(40);
  put32(4);
  put32(4);
  put16(1);
  put16(8);
  put32(0);
  put32(pixels);
  put32(2835);
  put32(2835);
  put32(256);
  put32(0);
  for (int i = 0; i < 256; ++i) b += std::string{char(i), char(i), char(i), '\0'};
  b += std::string(pixels, char(7));
  return b;
}

// Runs f and answers the code of the fatal exit it ended in, or -1000 when it returned.
template <class F>
int FatalCodeOf(F&& f, std::string* message = nullptr) {
  try {
    f();
  } catch (const FatalExitSeen& seen) {
    if (message) *message = seen.message;
    return seen.code;
  }
  return -1000;
}

}  // namespace level_test
