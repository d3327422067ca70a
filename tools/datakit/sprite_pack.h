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
// (width + 3) & ~3 bytes (the padding transparent), top row first: the rows as a level loads
// its bitmaps, which is also how the game writes the packed files it builds itself.
std::vector<uint8_t> PackSequence(const std::vector<Frame>& frames);

}  // namespace datakit
