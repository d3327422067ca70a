#pragma once
// The kit's own minimal Smacker writer ("SMK2"): the header, the frame sizes and types, a
// palette chunk (all 256 colours, 6 bits each) where a frame changes the palette, the video as
// 4 x 4 blocks, each either one solid colour or sixteen pixels, through small Huffman trees,
// and uncompressed 16-bit mono PCM on audio track 0.

#include <cstdint>
#include <vector>

namespace datakit {

struct SmackerFrame {
  std::vector<uint8_t> pixels;  // width x height palette indices, rows top first
  bool newPalette = false;      // frame 0 always carries its palette
  uint8_t palette[768] = {};    // red, green, blue, 0 to 63 each
  std::vector<int16_t> audio;   // samples of track 0 for this frame
};

struct SmackerMovie {
  int width = 0, height = 0;  // multiples of 4
  int msPerFrame = 66;
  int audioRate = 0;  // 0: no audio track
  std::vector<SmackerFrame> frames;
};

std::vector<uint8_t> WriteSmacker(const SmackerMovie& movie);

// A 6-bit colour component as the player widens it to 8 bits.
inline uint8_t SmackerColour(uint8_t v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }

// The kit's videos, as their pictures: the file name under video\ and the movie it writes.
struct KitVideo {
  const char* name;
  SmackerMovie movie;
};
std::vector<KitVideo> KitVideos();

}  // namespace datakit
