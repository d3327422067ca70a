#pragma once
// Writing a file so that a failed write never costs the old one. The bytes go to a temporary
// file beside the target ("<target>.tmp" unless named); Commit flushes it to the disk and renames it over
// the target. Until Commit succeeds the target stays exactly as it was, so a full disk, a
// write error or a crash in the middle leaves the previous file (or none) — never an empty
// or short one. A writer dropped without a successful Commit removes its temporary file.

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace fs {

class ReplacingFile {
 public:
  // gamePath is resolved as fs::Open resolves it; temporaryGamePath, when given, names the
  // temporary file (in the same folder, for the rename to replace the target at once).
  explicit ReplacingFile(const char* gamePath, const char* temporaryGamePath = nullptr);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file to write; null when it could not be created (Error says why).
  FILE* File() const { return file_; }
  // Flushes, syncs and closes the temporary file and renames it over the target: true when
  // the target now holds every byte written. False when anything failed: then the target is
  // untouched, the temporary file is gone and Error says what went wrong.
  bool Commit();
  // Drops what was written (the target stays as it was).
  void Abandon();
  // The reason of the last failure ("" when none), naming the file and the system's error.
  const char* Error() const { return error_.c_str(); }

 private:
  void Fail(const char* what, int err);
  static ssize_t WriteBytes(void* cookie, const char* data, size_t size);

  std::string target_;
  std::string temporary_;
  std::string error_;
  FILE* file_ = nullptr;
  int fd_ = -1;
  int writeError_ = 0;  // errno of the first failed write
};

// For tests: the free space of a pretend disk under every ReplacingFile opened from now on.
// After that many more bytes a write fails as on a full disk (ENOSPC); negative = no limit.
void SetReplacingFileSpaceForTests(long long bytes);

}  // namespace fs
