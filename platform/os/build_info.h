#pragma once
// The build information file DravokInfo.cfg that the wizard writes and the launcher and the
// Direct3D builds read, with the 196-byte device record `gfx_guts` inside it and the 32-byte
// pixel-format record that the display layer, the Direct3D device and its back-end share.
//
// File layout (32-bit signed little-endian integers, strings without a terminating zero):
// version (1); code length n; n bytes of build code ("EXE%02d%02d " of CI and VI); and only
// for a Direct3D build (VI 1): driver name length m; m bytes of driver name; record size
// (196); the 196-byte record; driver GUID flag (1 or 0) and, when 1, 16 GUID bytes; device
// GUID flag and, when 1, 16 GUID bytes.
//
// Readers check every length against what they can hold and against the end of the file; a
// length that fails counts as a damaged file, the same outcome as a wrong version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Pixel-format flags.
constexpr uint32_t DDPF_ALPHAPIXELS = 0x00000001;
constexpr uint32_t DDPF_FOURCC = 0x00000004;
constexpr uint32_t DDPF_PALETTEINDEXED4 = 0x00000008;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr uint32_t DDPF_RGB = 0x00000040;
constexpr uint32_t DDPF_ZBUFFER = 0x00000400;
constexpr uint32_t DDPF_STENCILBUFFER = 0x00004000;

// The 32-byte pixel-format record: size, flags, fourCC, bit count, then the red, green, blue
// and alpha masks (for a depth format the red mask slot holds the depth mask and the alpha
// slot the stencil mask).
struct PixelFormat {
  uint32_t size = 32;
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  bool operator==(const PixelFormat&) const = default;
};
constexpr size_t kPixelFormatSize = 32;

void EncodePixelFormat(const PixelFormat& format, uint8_t out[kPixelFormatSize]);
PixelFormat DecodePixelFormat(const uint8_t in[kPixelFormatSize]);

// The formats the programs name.
PixelFormat PixelFormatRgb565();
PixelFormat PixelFormatRgb555();
PixelFormat PixelFormatArgb1555();
PixelFormat PixelFormatArgb4444();
PixelFormat PixelFormatArgb8888();
PixelFormat PixelFormatPalette8();
PixelFormat PixelFormatZ16();

// The number of one bits in the lowest run of ones of a mask (0 for 0).
int CountMaskBits(uint32_t mask);

// Five numbers that sum a format up: bits per texel, alpha, red, green and blue bits.
struct FormatSummary {
  int32_t bpt = 0, aph = 0, red = 0, grn = 0, blu = 0;
  bool operator==(const FormatSummary&) const = default;
};

// `gfx_guts`: the chosen Direct3D device for the game. Format 0 is the standard texture
// format (its bpt is the display depth), 1 the alpha format with the most alpha bits, 2 the
// one with the fewest.
struct GfxGuts {
  int32_t valid = 0;
  int32_t squareOnly = 0;
  FormatSummary summary[3];
  PixelFormat pixelFormat[3];
  int32_t driverGuidRef = 0;  // 1 when the driver GUID follows the record, else 0
  int32_t deviceGuidRef = 0;  // the same for the device GUID
  bool operator==(const GfxGuts&) const = default;
};
constexpr size_t kGfxGutsSize = 196;

void EncodeGfxGuts(const GfxGuts& guts, uint8_t out[kGfxGutsSize]);
GfxGuts DecodeGfxGuts(const uint8_t in[kGfxGutsSize]);

// A GUID in its 16-byte memory form (a 32-bit and two 16-bit little-endian numbers, then 8
// bytes).
struct Guid {
  uint8_t bytes[16] = {};
  bool operator==(const Guid&) const = default;
};
Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, const uint8_t d[8]);

// The file's build code from CI and VI ("EXE0101 " for build 4).
std::string BuildCode(int ci, int vi);
// Parses a code as "EXE%02d%02d " does (the blank matches any run of white space, or none);
// false when it does not parse.
bool ParseBuildCode(const std::string& code, int* ci, int* vi);

// Everything the file holds.
struct BuildInfo {
  int32_t version = 1;
  std::string code;
  // The Direct3D part (written when the code's VI is 1).
  std::string driverName;
  GfxGuts guts;
  bool hasDriverGuid = false;
  Guid driverGuid;
  bool hasDeviceGuid = false;
  Guid deviceGuid;
};

constexpr int32_t kInfoFileVersion = 1;
constexpr size_t kMaxBuildCodeLength = 64;
constexpr size_t kMaxDriverNameLength = 255;

// The file's bytes. The Direct3D part is written when `direct3d` is set; the record's two
// GUID references are written from the GUID flags.
std::vector<uint8_t> EncodeInfoFile(const BuildInfo& info, bool direct3d);
// Writes the file whole: to a temporary name beside it, every write and the close checked,
// then renamed over the path. False (and no file changed) on any failure.
bool WriteInfoFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

enum class InfoStatus {
  kOk,
  kMissing,        // the file does not open
  kBadVersion,     // version other than 1
  kDamaged,        // a length it cannot hold or that runs past the end of the file
  kBadRecordSize,  // Direct3D part: record size other than 196 (also when the part is absent)
};

// How far a reader reads: the code alone (launcher, wizard preselection) or the whole
// Direct3D part (the Direct3D back-end).
enum class InfoDepth { kCode,
                       kDirect3D };

struct InfoRead {
  InfoStatus status = InfoStatus::kMissing;
  int32_t versionRead = 0;
  BuildInfo info;
  int ci = -1, vi = -1;  // -1 when the code does not parse
};

// Reads the file's bytes. A fixed-size field that the file lacks reads as 0 (a Direct3D
// reader of a file without the Direct3D part finds record size 0); GUID flags missing after
// the record read 0.
InfoRead DecodeInfoFile(const uint8_t* data, size_t size, InfoDepth depth);
InfoRead ReadInfoFile(const std::string& path, InfoDepth depth);

}  // namespace os
