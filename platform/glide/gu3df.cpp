// The 3DF reader (the file layout is described in tdf_format.h).

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/glide/glide_device.h"
#include "platform/glide/tdf_format.h"
#include "platform/glide/texture_formats.h"
#include "platform/os/debug.h"

namespace glide {

namespace {

// While this is set, OpenFile uses it for each open; null brings back fopen. It is a plain global
// without a lock.
FileOpener gOpener = nullptr;

FILE* OpenFile(const char* path) {
  if (!path) return nullptr;
  return gOpener ? gOpener(path, "rb") : std::fopen(path, "rb");
}

// Reads the four header lines; leaves the file just after them.
bool ReadHeader(FILE* f, Gu3dfHeader* h, const char* path) {
  // Each line holds up to 95 characters, and the four together up to 256 bytes counting carriage
  // returns and newlines. A longer header, or an end of file before the fourth newline, fails here
  // without a message.
  char lines[4][96];
  int total = 0;
  for (auto& line : lines) {
    int n = 0;
    for (;;) {
      int c = std::fgetc(f);
      if (c == EOF || ++total > 256) return false;
      if (c == '\n') break;
      if (c == '\r') continue;
      if (n + 1 >= int(sizeof line)) return false;
      line[n++] = char(c);
    }
    line[n] = 0;
  }
  if (std::strncmp(lines[0], "3df v", 5) != 0) {
    DebugPrintf("glide: %s is not a 3DF file\n", path);
    return false;
  }
  int format = TdfFormatFromName(lines[1]);
  int smallSize = 0, largeSize = 0, rw = 0, rh = 0;
  char tail;
  // The trailing %c matches only when something other than white space follows the second number.
  // Asking for exactly two conversions therefore accepts "lod range: 1 256" and rejects "lod
  // range: 1 256 x", which would give three.
  if (format < 0 || std::sscanf(lines[2], "lod range: %d %d %c", &smallSize, &largeSize, &tail) != 2 ||
      std::sscanf(lines[3], "aspect ratio: %d %d %c", &rw, &rh, &tail) != 2) {
    DebugPrintf("glide: %s has a bad 3DF header\n", path);
    return false;
  }
  int smallLod = TdfLodFromSize(smallSize), largeLod = TdfLodFromSize(largeSize);
  int aspect = TdfAspectFromRatio(rw, rh);
  if (smallLod < 0 || largeLod < 0 || largeLod > smallLod || aspect < 0) {
    DebugPrintf("glide: %s has a bad LOD range or aspect ratio\n", path);
    return false;
  }
  int w, hgt;
  LevelSize(largeLod, aspect, &w, &hgt);
  h->width = uint32_t(w);
  h->height = uint32_t(hgt);
  h->small_lod = smallLod;
  h->large_lod = largeLod;
  h->aspect_ratio = aspect;
  h->format = format;
  return true;
}

// The high byte comes first: bytes 0x12 0x34 give 0x1234. On a short read *v keeps its old value.
bool Read16(FILE* f, int* v) {
  int a = std::fgetc(f), b = std::fgetc(f);
  if (a == EOF || b == EOF) return false;
  *v = (a << 8) | b;
  return true;
}

// Sign-extends the low nine bits: 0x0FF stays 255, 0x100 becomes -256 and 0x1FF becomes -1.
int Sign9(int v) {
  v &= 0x1FF;
  return (v & 0x100) ? v - 512 : v;
}

}  // namespace

void SetFileOpener(FileOpener opener) { gOpener = opener; }

}  // namespace glide

bool gu3dfGetInfo(const char* filename, Gu3dfInfo* info) {
  if (!info) return false;
  FILE* f = glide::OpenFile(filename);
  if (!f) return false;
  Gu3dfHeader h;
  bool ok = glide::ReadHeader(f, &h, filename);
  std::fclose(f);
  if (!ok) return false;
  info->header = h;
  info->mem_required = grTexCalcMemRequired(h.small_lod, h.large_lod, h.aspect_ratio, h.format);
  return true;
}

bool gu3dfLoad(const char* filename, Gu3dfInfo* info) {
  if (!info || !info->data) return false;
  FILE* f = glide::OpenFile(filename);
  if (!f) return false;
  Gu3dfHeader h;
  bool ok = glide::ReadHeader(f, &h, filename);
  uint32_t need = ok ? grTexCalcMemRequired(h.small_lod, h.large_lod, h.aspect_ratio, h.format) : 0;
  // The caller sized the buffer from gu3dfGetInfo: a file changed in between must not overrun it.
  if (ok && need > info->mem_required) ok = false;
  if (ok && (h.format == GR_TEXFMT_YIQ_422 || h.format == GR_TEXFMT_AYIQ_8422)) {
    GuNccTable& t = info->table.nccTable;
    std::memset(&t, 0, sizeof t);
    int v = 0;
    for (int i = 0; i < 16 && ok; ++i) {
      ok = glide::Read16(f, &v);
      t.yRGB[i] = uint8_t(v & 0xFF);
    }
    // Twelve values fill four rows of three, so i = 7 lands in row 2, column 1.
    for (int i = 0; i < 12 && ok; ++i) {
      ok = glide::Read16(f, &v);
      t.iRGB[i / 3][i % 3] = int16_t(glide::Sign9(v));
    }
    for (int i = 0; i < 12 && ok; ++i) {
      ok = glide::Read16(f, &v);
      t.qRGB[i / 3][i % 3] = int16_t(glide::Sign9(v));
    }
  } else if (ok && (h.format == GR_TEXFMT_P_8 || h.format == GR_TEXFMT_AP_88)) {
    for (int i = 0; i < 256 && ok; ++i) {
      // The upper half of an entry is read first: 0x0012 then 0x3456 make 0x00123456.
      int hi = 0, lo = 0;
      ok = glide::Read16(f, &hi) && glide::Read16(f, &lo);
      info->table.palette.data[i] = (uint32_t(hi) << 16) | uint32_t(lo);
    }
  }
  if (ok) {
    uint8_t* out = static_cast<uint8_t*>(info->data);
    ok = std::fread(out, 1, need, f) == need;
    // Two-byte texels are stored high byte first, like the table values, so each pair is swapped
    // to the low byte first order of the host.
    if (ok && glide::TexelBytes(h.format) == 2)
      for (uint32_t i = 0; i + 1 < need; i += 2) std::swap(out[i], out[i + 1]);
  }
  std::fclose(f);
  if (!ok) {
    DebugPrintf("glide: %s could not be read as a 3DF file\n", filename ? filename : "(null)");
    return false;
  }
  // Header and size are stored only on success. A failed load leaves them as they were, though the
  // table and the data buffer may already be partly overwritten.
  info->header = h;
  info->mem_required = need;
  return true;
}
