#include "platform/fs/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/fs.h"

namespace fs {
namespace {

long long gSpaceLeft = -1;  // the test hook's pretend free space; negative = the real disk

int NoClose(void*) { return 0; }  // the descriptor is closed by its owner

}  // namespace

// The temporary file's writer: its descriptor, keeping the first error's errno (the stream
// itself forgets it before Commit asks) and counting down the test hook's pretend space. The
// stream takes a short count as an error, so every byte is written or an error is kept.
ssize_t ReplacingFile::WriteBytes(void* cookie, const char* data, size_t size) {
  auto* self = static_cast<ReplacingFile*>(cookie);
  size_t done = 0;
  while (done < size && !self->writeError_) {
    size_t part = size - done;
    if (gSpaceLeft >= 0 && static_cast<long long>(part) > gSpaceLeft) part = static_cast<size_t>(gSpaceLeft);
    if (part == 0) {
      self->writeError_ = ENOSPC;
      break;
    }
    const ssize_t n = ::write(self->fd_, data + done, part);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      self->writeError_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
    if (gSpaceLeft >= 0) gSpaceLeft -= n;
  }
  if (done == size) return static_cast<ssize_t>(done);
  errno = self->writeError_;
  return done > 0 ? static_cast<ssize_t>(done) : -1;
}

void SetReplacingFileSpaceForTests(long long bytes) { gSpaceLeft = bytes; }

ReplacingFile::ReplacingFile(const char* gamePath, const char* temporaryGamePath) {
  if (!gamePath || !*gamePath) {
    error_ = "no file name";
    return;
  }
  target_ = Resolve(gamePath);
  temporary_ = temporaryGamePath && *temporaryGamePath ? Resolve(temporaryGamePath) : target_ + ".tmp";
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Fail("cannot create", errno);
    return;
  }
  cookie_io_functions_t io{};
  io.write = WriteBytes;
  io.close = NoClose;
  file_ = ::fopencookie(this, "wb", io);
  if (!file_) {
    Fail("cannot write", errno);
    Abandon();
  }
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Fail(const char* what, int err) {
  error_ = std::string(what) + " " + temporary_ + ": " + std::strerror(err);
}

void ReplacingFile::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
  fd_ = -1;
}

bool ReplacingFile::Commit() {
  if (!file_) {
    if (error_.empty()) error_ = "nothing to write";
    return false;
  }
  errno = 0;
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const int flushError = writeError_ ? writeError_ : (errno ? errno : EIO);
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  const int closeError = errno ? errno : EIO;
  file_ = nullptr;
  bool ok = flushed && closed;
  if (!flushed) Fail("writing", flushError);
  else if (!closed) Fail("closing", closeError);
  if (ok && ::fsync(fd_) != 0) {
    Fail("writing", errno);
    ok = false;
  }
  const int fdClosed = ::close(fd_);
  fd_ = -1;
  if (ok && fdClosed != 0) {
    Fail("closing", errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary_.c_str());
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    error_ = "cannot replace " + target_ + ": " + std::strerror(err);
    ::unlink(temporary_.c_str());
    return false;
  }
  error_.clear();
  return true;
}

}  // namespace fs
