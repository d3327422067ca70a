#pragma once
// Sprite frames of the data kit and their packed sequence file "sprites\<name>.sqc".

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datakit {

// One frame of 8-bit palette indices, top row first.
struct Frame {
  int width, height;
  std::vector<uint8_t> pixels;
  Frame(int w, int h, uint8_t fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  uint8_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

// int32 width, height, frame count, bytes per frame, then every frame's rows of
// (width + 3) & ~3 bytes (the padding transparent), bottom row first as the bitmaps hold them:
// the form of a packed file in the archives, whose rows the game turns over on reading.
std::vector<uint8_t> PackSequence(const std::vector<Frame>& frames);

}  // namespace datakit
