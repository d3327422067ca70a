/*
 * Serves a file from memory as a read-only FILE. OpenTextReader loads and strips the bytes and
 * gives them to fopencookie in a MemoryFile; stdio then calls MemRead, MemSeek and MemClose with
 * it. The stream owns the MemoryFile until fclose.
 */
#include "platform/fs/text_stream.h"

#include <cstring>
#include <new>

namespace fs {
namespace {

struct MemoryFile {
  std::string data;
  std::size_t pos = 0;
};

ssize_t MemRead(void* cookie, char* buf, size_t size) {
  auto* f = static_cast<MemoryFile*>(cookie);
  // MemSeek lets pos go past the end; the subtraction below would wrap without this test.
  if (f->pos >= f->data.size()) return 0;
  std::size_t n = f->data.size() - f->pos;
  if (n > size) n = size;
  std::memcpy(buf, f->data.data() + f->pos, n);
  f->pos += n;
  return static_cast<ssize_t>(n);
}

int MemSeek(void* cookie, off64_t* offset, int whence) {
  auto* f = static_cast<MemoryFile*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(f->pos);
  else if (whence == SEEK_END) base = static_cast<off64_t>(f->data.size());
  else if (whence != SEEK_SET) return -1;
  off64_t target = base + *offset;
  if (target < 0) return -1;
  f->pos = static_cast<std::size_t>(target);
  *offset = target;
  return 0;
}

int MemClose(void* cookie) {
  delete static_cast<MemoryFile*>(cookie);
  return 0;
}

}  // namespace

std::string StripCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the CR right before the LF goes: CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

FILE* OpenTextReader(const char* linuxPath) {
  FILE* raw = std::fopen(linuxPath, "rb");
  if (!raw) return nullptr;
  std::string bytes;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, raw)) > 0) bytes.append(chunk, n);
  // fread gives 0 both at the end and on an error; a partly read file is refused.
  bool failed = std::ferror(raw) != 0;
  std::fclose(raw);
  if (failed) return nullptr;
  auto* mem = new (std::nothrow) MemoryFile;
  if (!mem) return nullptr;
  mem->data = StripCarriageReturns(bytes);
  cookie_io_functions_t io{MemRead, nullptr, MemSeek, MemClose};
  FILE* f = ::fopencookie(mem, "r", io);
  // Without a stream nothing will call MemClose, so mem is freed here.
  if (!f) delete mem;
  return f;
}

}  // namespace fs
