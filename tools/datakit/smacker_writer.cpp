// The Smacker writer. Bits are written least significant first; each of the four block
// trees (mono map, mono colours, full pixels, block types) is a 16-bit value tree whose leaves
// carry their low and high bytes as codes of two small 8-bit trees. The trees here are
// balanced over the values used (at least two leaves each), and the three escape values are
// values no leaf holds, so the player's recent-value cache never touches a leaf.

#include "tools/datakit/smacker_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/datakit/byte_writer.h"

namespace datakit {
namespace {

// Packs bits into bytes from bit 0 up; used_ counts the bits taken in the last byte and wraps to 0
// after eight. Bytes() hands out the live buffer, and a byte appended there leaves used_ as it
// was, so no bits may follow it.
class BitWriter {
 public:
  void Bit(int b) {
    if (used_ == 0) bytes_.push_back(0);
    if (b) bytes_.back() |= uint8_t(1u << used_);
    used_ = (used_ + 1) & 7;
  }
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  struct Code {
    uint32_t bits = 0;
    int length = 0;
  };
  void Put(const Code& c) {
    for (int i = 0; i < c.length; ++i) Bit((c.bits >> i) & 1);
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

using Code = BitWriter::Code;

// A balanced tree over sorted values; codes record the path (first branch in bit 0).
template <typename Leaf>
void BalancedTree(BitWriter& bw, const std::vector<uint32_t>& values, size_t from, size_t to, Code path,
                  std::map<uint32_t, Code>& codes, Leaf leaf) {
  // A 0 bit marks a leaf and a 1 bit a branch, followed by its left half and then its right. Three
  // values split into one and two: the first gets code 0 of length 1, the others codes 1 and 3 of
  // length 2.
  if (to - from == 1) {
    bw.Bit(0);
    leaf(values[from]);
    codes[values[from]] = path;
    return;
  }
  bw.Bit(1);
  const size_t mid = from + (to - from) / 2;
  BalancedTree(bw, values, from, mid, Code{path.bits, path.length + 1}, codes, leaf);
  BalancedTree(bw, values, mid, to, Code{path.bits | (1u << path.length), path.length + 1}, codes, leaf);
}

// A lone leaf would be the root with a code of no bits, so the smallest unused values fill the set
// up to two: {} becomes {0, 1} and {5} becomes {0, 5}.
std::vector<uint32_t> AtLeastTwo(std::set<uint32_t> values, uint32_t limit) {
  for (uint32_t v = 0; values.size() < 2 && v < limit; ++v) values.insert(v);
  return std::vector<uint32_t>(values.begin(), values.end());
}

// One block tree; returns the codes of its 16-bit values.
std::map<uint32_t, Code> WriteBlockTree(BitWriter& bw, const std::set<uint32_t>& used, uint32_t* entries) {
  const std::vector<uint32_t> values = AtLeastTwo(used, 0x10000);
  std::set<uint32_t> lows, highs;
  for (uint32_t v : values) {
    lows.insert(v & 0xFF);
    highs.insert(v >> 8);
  }
  bw.Bit(1);  // the tree is present
  std::map<uint32_t, Code> lowCodes, highCodes, codes;
  for (auto* part : {&lows, &highs}) {
    const std::vector<uint32_t> bytes = AtLeastTwo(*part, 256);
    std::map<uint32_t, Code>& out = part == &lows ? lowCodes : highCodes;
    bw.Bit(1);
    BalancedTree(bw, bytes, 0, bytes.size(), Code{}, out, [&](uint32_t b) { bw.Bits(b, 8); });
    bw.Bit(0);
  }
  // Each search starts past the escape before it, so the three differ: values {0, 1} give 2, 3 and
  // 4.
  uint32_t escape = 0;
  for (int k = 0; k < 3; ++k) {
    while (std::binary_search(values.begin(), values.end(), escape)) ++escape;
    bw.Bits(escape++, 16);
  }
  // Each leaf looks up codes that the two small trees filled in, so those trees must be written
  // first.
  BalancedTree(bw, values, 0, values.size(), Code{}, codes, [&](uint32_t v) {
    bw.Put(lowCodes[v & 0xFF]);
    bw.Put(highCodes[v >> 8]);
  });
  bw.Bit(0);
  *entries = uint32_t(2 * values.size() + 3);
  return codes;
}

constexpr uint32_t kTypeFull = 1, kTypeFill = 3;

bool Solid(const SmackerMovie& m, const SmackerFrame& f, int bx, int by, uint8_t* colour) {
  const uint8_t c = f.pixels[size_t(by * 4) * m.width + bx * 4];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (f.pixels[size_t(by * 4 + y) * m.width + bx * 4 + x] != c) return false;
  *colour = c;
  return true;
}

// The left pixel is the low byte and the right one the high byte: 5 then 6 gives 0x0605.
uint32_t Pair(const SmackerMovie& m, const SmackerFrame& f, int x, int y) {
  const size_t at = size_t(y) * m.width + x;
  return f.pixels[at] | (uint32_t(f.pixels[at + 1]) << 8);
}

}  // namespace

// The first pass over the blocks collects the words the trees must hold, the second writes their
// codes. Both must class blocks and pair pixels alike, since at() throws for a word that the first
// pass did not collect.
std::vector<uint8_t> WriteSmacker(const SmackerMovie& m) {
  const int bw4 = m.width / 4, bh4 = m.height / 4;
  // The values each tree needs.
  std::set<uint32_t> types, fulls;
  for (const SmackerFrame& f : m.frames)
    for (int by = 0; by < bh4; ++by)
      for (int bx = 0; bx < bw4; ++bx) {
        uint8_t c;
        if (Solid(m, f, bx, by, &c)) {
          // The colour sits in the byte above the type: colour 5 gives 0x0503. The bits between
          // stay 0, a run of one block.
          types.insert(kTypeFill | (uint32_t(c) << 8));
          continue;
        }
        types.insert(kTypeFull);
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 4; x += 2) fulls.insert(Pair(m, f, bx * 4 + x, by * 4 + y));
      }

  BitWriter trees;
  uint32_t sizes[4];
  // No block is written as mono, so both mono trees hold just their two filler leaves.
  WriteBlockTree(trees, {}, &sizes[0]);
  WriteBlockTree(trees, {}, &sizes[1]);
  const std::map<uint32_t, Code> fullCodes = WriteBlockTree(trees, fulls, &sizes[2]);
  const std::map<uint32_t, Code> typeCodes = WriteBlockTree(trees, types, &sizes[3]);
  std::vector<uint8_t>& treeBytes = trees.Bytes();
  while (treeBytes.size() % 4) treeBytes.push_back(0);

  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> frameTypes;
  size_t maxAudio = 0;
  for (size_t i = 0; i < m.frames.size(); ++i) {
    const SmackerFrame& f = m.frames[i];
    std::vector<uint8_t> data;
    uint8_t type = 0;
    if (i == 0 || f.newPalette) {
      type |= 1;
      data.push_back(193);  // 772 bytes: the length, 256 new colours, padding
      // A byte with either top bit set would be read as a skip or copy command, so the mask keeps
      // every entry a plain colour.
      for (int k = 0; k < 768; ++k) data.push_back(f.palette[k] & 0x3F);
      data.insert(data.end(), 3, 0);
    }
    if (m.audioRate) {
      type |= 2;
      // The length counts its own four bytes: 3 samples give 10. With a rate set, a frame without
      // samples still gets its chunk, of length 4.
      Put32(data, uint32_t(4 + 2 * f.audio.size()));
      for (int16_t s : f.audio) Put16(data, uint16_t(s));
      maxAudio = std::max(maxAudio, 2 * f.audio.size());
    }
    BitWriter video;
    for (int by = 0; by < bh4; ++by)
      for (int bx = 0; bx < bw4; ++bx) {
        uint8_t c;
        if (Solid(m, f, bx, by, &c)) {
          video.Put(typeCodes.at(kTypeFill | (uint32_t(c) << 8)));
          continue;
        }
        video.Put(typeCodes.at(kTypeFull));
        for (int y = 0; y < 4; ++y) {
          // The right pair of a row goes before the left one. The first pass can go left to right
          // because it only fills a set.
          video.Put(fullCodes.at(Pair(m, f, bx * 4 + 2, by * 4 + y)));
          video.Put(fullCodes.at(Pair(m, f, bx * 4, by * 4 + y)));
        }
      }
    data.insert(data.end(), video.Bytes().begin(), video.Bytes().end());
    while (data.size() % 4) data.push_back(0);
    frames.push_back(std::move(data));
    frameTypes.push_back(type);
  }

  std::vector<uint8_t> out = {'S', 'M', 'K', '2'};
  Put32(out, uint32_t(m.width));
  Put32(out, uint32_t(m.height));
  Put32(out, uint32_t(m.frames.size()));
  Put32(out, uint32_t(m.msPerFrame));
  Put32(out, 0);  // flags
  for (int t = 0; t < 7; ++t) Put32(out, t == 0 && m.audioRate ? uint32_t(maxAudio) : 0);
  Put32(out, uint32_t(treeBytes.size()));
  // A tree of two leaves has 7 entries, which gives 4 * 7 + 64 = 92.
  for (uint32_t s : sizes) Put32(out, 4 * s + 64);
  for (int t = 0; t < 7; ++t)
    Put32(out, t == 0 && m.audioRate ? (0x40000000u | 0x20000000u | uint32_t(m.audioRate)) : 0);
  Put32(out, 0);
  // The padding made each size a multiple of 4, so the low two bits are free for flags; a first
  // frame of 1000 bytes is stored as 1001.
  for (size_t i = 0; i < frames.size(); ++i) Put32(out, uint32_t(frames[i].size()) | (i == 0 ? 1u : 0u));
  out.insert(out.end(), frameTypes.begin(), frameTypes.end());
  out.insert(out.end(), treeBytes.begin(), treeBytes.end());
  for (const std::vector<uint8_t>& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

}  // namespace datakit
