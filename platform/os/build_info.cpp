/*
 * Encodes and decodes the build info file, a little-endian sequence of a version, a build code
 * and, for Direct3D, a driver name, a fixed-size graphics record and two optional GUIDs.
 * EncodeInfoFile and DecodeInfoFile must agree on that order, since the fields carry no tags.
 * ReadInfoFile and WriteInfoFileBytes connect the byte form to the disk, and the smaller helpers
 * convert pixel formats, GUIDs and build codes.
 */
#include "platform/os/build_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace os {
namespace {

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Append32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  Put32(b, v);
  out->insert(out->end(), b, b + 4);
}

PixelFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  PixelFormat f;
  // The alpha flag follows from the mask, so formats without alpha pass 0.
  f.flags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  f.bitCount = bits;
  f.redMask = r;
  f.greenMask = g;
  f.blueMask = b;
  f.alphaMask = a;
  return f;
}

// Reads the file's fields in order; a fixed field past the end reads 0.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t Int() {
    if (size_ - pos_ < 4) {
      // Jumps to the end, so leftover bytes are not taken for a later field and each further Int
      // gives 0 as well.
      pos_ = size_;
      return 0;
    }
    int32_t v = int32_t(Get32(data_ + pos_));
    pos_ += 4;
    return v;
  }
  // n bytes; false when they run past the end.
  bool Bytes(size_t n, const uint8_t** out) {
    // pos_ never exceeds size_, so the subtraction cannot wrap. A refusal leaves the position
    // where it was.
    if (n > size_ - pos_) return false;
    *out = data_ + pos_;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A length field: false when it is negative, over `limit` or past the end.
bool ReadLength(FieldReader* r, size_t limit, std::string* out) {
  int32_t n = r->Int();
  // The sign is tested before the cast, which would turn a negative length into a huge one. A
  // length field missing at the end of the file reads as 0 and so gives an empty string.
  if (n < 0 || size_t(n) > limit) return false;
  const uint8_t* p = nullptr;
  if (!r->Bytes(size_t(n), &p)) return false;
  out->assign(reinterpret_cast<const char*>(p), size_t(n));
  return true;
}

}  // namespace

void EncodePixelFormat(const PixelFormat& f, uint8_t out[kPixelFormatSize]) {
  // This order is the stored layout, one word every 4 bytes; DecodePixelFormat reads the same
  // offsets.
  const uint32_t words[8] = {f.size, f.flags, f.fourCC, f.bitCount, f.redMask, f.greenMask, f.blueMask, f.alphaMask};
  for (int i = 0; i < 8; ++i) Put32(out + 4 * i, words[i]);
}

PixelFormat DecodePixelFormat(const uint8_t in[kPixelFormatSize]) {
  PixelFormat f;
  f.size = Get32(in);
  f.flags = Get32(in + 4);
  f.fourCC = Get32(in + 8);
  f.bitCount = Get32(in + 12);
  f.redMask = Get32(in + 16);
  f.greenMask = Get32(in + 20);
  f.blueMask = Get32(in + 24);
  f.alphaMask = Get32(in + 28);
  return f;
}

PixelFormat PixelFormatRgb565() { return Rgb(16, 0xF800, 0x07E0, 0x001F, 0); }
PixelFormat PixelFormatRgb555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0); }
PixelFormat PixelFormatArgb1555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
PixelFormat PixelFormatArgb4444() { return Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
PixelFormat PixelFormatArgb8888() { return Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); }
PixelFormat PixelFormatPalette8() {
  PixelFormat f;
  f.flags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  f.bitCount = 8;
  return f;
}
PixelFormat PixelFormatZ16() {
  PixelFormat f;
  f.flags = DDPF_ZBUFFER;
  f.bitCount = 16;
  f.redMask = 0xFFFF;
  return f;
}

// Counts the lowest unbroken run of ones, the width of a colour channel: 0x07E0 shifts down to
// 0x3F and gives 6.
int CountMaskBits(uint32_t mask) {
  // Without this test the shifting loop would never end, as a zero mask has no bit to reach.
  if (mask == 0) return 0;
  while (!(mask & 1)) mask >>= 1;
  int n = 0;
  while (mask & 1) {
    ++n;
    mask >>= 1;
  }
  return n;
}

void EncodeGfxGuts(const GfxGuts& g, uint8_t out[kGfxGutsSize]) {
  // The layout has gaps that nothing below writes, such as bytes 8 to 15 and 76 to 79; clearing
  // them keeps the output the same for equal input.
  std::memset(out, 0, kGfxGutsSize);
  Put32(out, uint32_t(g.valid));
  Put32(out + 4, uint32_t(g.squareOnly));
  for (int i = 0; i < 3; ++i) {
    const FormatSummary& s = g.summary[i];
    // Summaries take 20 bytes each, at 16, 36 and 56; the pixel formats take 32 each, at 80, 112
    // and 144.
    uint8_t* p = out + 16 + 20 * i;
    Put32(p, uint32_t(s.bpt));
    Put32(p + 4, uint32_t(s.aph));
    Put32(p + 8, uint32_t(s.red));
    Put32(p + 12, uint32_t(s.grn));
    Put32(p + 16, uint32_t(s.blu));
    EncodePixelFormat(g.pixelFormat[i], out + 80 + 32 * i);
  }
  Put32(out + 188, uint32_t(g.driverGuidRef));
  Put32(out + 192, uint32_t(g.deviceGuidRef));
}

GfxGuts DecodeGfxGuts(const uint8_t in[kGfxGutsSize]) {
  GfxGuts g;
  g.valid = int32_t(Get32(in));
  g.squareOnly = int32_t(Get32(in + 4));
  for (int i = 0; i < 3; ++i) {
    const uint8_t* p = in + 16 + 20 * i;
    g.summary[i] = FormatSummary{int32_t(Get32(p)), int32_t(Get32(p + 4)), int32_t(Get32(p + 8)),
                                 int32_t(Get32(p + 12)), int32_t(Get32(p + 16))};
    g.pixelFormat[i] = DecodePixelFormat(in + 80 + 32 * i);
  }
  g.driverGuidRef = int32_t(Get32(in + 188));
  g.deviceGuidRef = int32_t(Get32(in + 192));
  return g;
}

// The first three fields are stored low byte first and the last eight bytes as given: a =
// 0x11223344 starts the GUID with 44 33 22 11.
Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, const uint8_t d[8]) {
  Guid g;
  Put32(g.bytes, a);
  g.bytes[4] = uint8_t(b);
  g.bytes[5] = uint8_t(b >> 8);
  g.bytes[6] = uint8_t(c);
  g.bytes[7] = uint8_t(c >> 8);
  std::memcpy(g.bytes + 8, d, 8);
  return g;
}

// Pads each number to two digits and ends with a space: 3 and 7 give "EXE0307 ".
std::string BuildCode(int ci, int vi) {
  char text[32];
  std::snprintf(text, sizeof text, "EXE%02d%02d ", ci, vi);
  return text;
}

bool ParseBuildCode(const std::string& code, int* ci, int* vi) {
  // "EXE%02d%02d ": each number is at most two characters, an optional sign and digits, after
  // optional white space.
  const char* p = code.c_str();
  if (std::strncmp(p, "EXE", 3) != 0) return false;
  p += 3;
  int values[2];
  for (int& v : values) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // The sign uses up one of the two characters, so "EXE-512" reads as -5 and 12, while "EXE0307
    // " reads as 3 and 7. Whatever follows the second number is ignored.
    int width = 2;
    bool negative = false;
    if (*p == '-' || *p == '+') {
      negative = *p == '-';
      ++p;
      --width;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = 0;
    for (; width > 0 && std::isdigit(static_cast<unsigned char>(*p)); --width) v = v * 10 + (*p++ - '0');
    if (negative) v = -v;
  }
  *ci = values[0];
  *vi = values[1];
  return true;
}

// The version is written as it stands in info, and DecodeInfoFile goes no further when it is not
// kInfoFileVersion.
std::vector<uint8_t> EncodeInfoFile(const BuildInfo& info, bool direct3d) {
  std::vector<uint8_t> out;
  Append32(&out, uint32_t(info.version));
  Append32(&out, uint32_t(info.code.size()));
  out.insert(out.end(), info.code.begin(), info.code.end());
  // The short form ends here. It is enough for a read at depth kCode; a deeper read finds 0 where
  // the record size should be and reports kBadRecordSize.
  if (!direct3d) return out;
  Append32(&out, uint32_t(info.driverName.size()));
  out.insert(out.end(), info.driverName.begin(), info.driverName.end());
  Append32(&out, uint32_t(kGfxGutsSize));
  // Works on a copy so that the two reference fields are stored as plain 0 or 1, whatever values
  // the caller's record holds.
  GfxGuts guts = info.guts;
  guts.driverGuidRef = info.hasDriverGuid ? 1 : 0;
  guts.deviceGuidRef = info.hasDeviceGuid ? 1 : 0;
  uint8_t record[kGfxGutsSize];
  EncodeGfxGuts(guts, record);
  out.insert(out.end(), record, record + kGfxGutsSize);
  // Each GUID is a flag word followed by 16 bytes only when the flag is 1, so an absent one takes
  // 4 bytes and a present one 20.
  Append32(&out, info.hasDriverGuid ? 1 : 0);
  if (info.hasDriverGuid) out.insert(out.end(), info.driverGuid.bytes, info.driverGuid.bytes + 16);
  Append32(&out, info.hasDeviceGuid ? 1 : 0);
  if (info.hasDeviceGuid) out.insert(out.end(), info.deviceGuid.bytes, info.deviceGuid.bytes + 16);
  return out;
}

bool WriteInfoFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The bytes go to a neighbouring file that is renamed over the target once complete, so a failed
  // write leaves the old file in place.
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that it runs even after an earlier failure; in the next line
  // that is what closes the file.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// Stops at the first problem and returns what was read so far, so the status has to be looked at
// before the other fields are used.
InfoRead DecodeInfoFile(const uint8_t* data, size_t size, InfoDepth depth) {
  InfoRead out;
  FieldReader r(data, size);
  out.versionRead = r.Int();
  out.info.version = out.versionRead;
  if (out.versionRead != kInfoFileVersion) {
    out.status = InfoStatus::kBadVersion;
    return out;
  }
  if (!ReadLength(&r, kMaxBuildCodeLength, &out.info.code)) {
    out.status = InfoStatus::kDamaged;
    return out;
  }
  // An unreadable build code does not make the file damaged; both numbers become -1 and reading
  // goes on.
  if (!ParseBuildCode(out.info.code, &out.ci, &out.vi)) out.ci = out.vi = -1;
  if (depth == InfoDepth::kCode) {
    out.status = InfoStatus::kOk;
    return out;
  }
  if (!ReadLength(&r, kMaxDriverNameLength, &out.info.driverName)) {
    out.status = InfoStatus::kDamaged;
    return out;
  }
  // The stored size must match exactly, since the record is decoded by fixed offsets.
  if (r.Int() != int32_t(kGfxGutsSize)) {
    out.status = InfoStatus::kBadRecordSize;
    return out;
  }
  const uint8_t* record = nullptr;
  if (!r.Bytes(kGfxGutsSize, &record)) {
    out.status = InfoStatus::kDamaged;
    return out;
  }
  out.info.guts = DecodeGfxGuts(record);
  struct {
    bool* has;
    Guid* guid;
  } guids[2] = {{&out.info.hasDriverGuid, &out.info.driverGuid}, {&out.info.hasDeviceGuid, &out.info.deviceGuid}};
  // Driver first, then device, as EncodeInfoFile writes them. Any nonzero flag counts as present.
  for (auto& g : guids) {
    *g.has = r.Int() != 0;
    if (!*g.has) continue;
    const uint8_t* bytes = nullptr;
    if (!r.Bytes(16, &bytes)) {
      out.status = InfoStatus::kDamaged;
      return out;
    }
    std::memcpy(g.guid->bytes, bytes, 16);
  }
  out.status = InfoStatus::kOk;
  return out;
}

InfoRead ReadInfoFile(const std::string& path, InfoDepth depth) {
  // Opened without waiting: a FIFO (or a device) in the file's place must not hold the
  // program; anything but a regular file counts as damaged.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return InfoRead{};
  struct stat st {};
  // Checks the opened descriptor, not the path, so the file tested is the one that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    InfoRead damaged;
    damaged.status = InfoStatus::kDamaged;
    return damaged;
  }
  // On success the stream owns the descriptor and fclose closes both; on failure it still has to
  // be closed by hand.
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return InfoRead{};
  }
  // The largest well-formed file is far below this; what lies beyond is never read.
  std::vector<uint8_t> bytes(4096);
  // A shorter file just gives a smaller n, and the decoder judges whether the bytes suffice.
  size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return DecodeInfoFile(bytes.data(), n, depth);
}

}  // namespace os
