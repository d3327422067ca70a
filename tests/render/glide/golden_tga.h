#pragma once
// 24-bit pictures for golden-image tests: TGA files (uncompressed as the game writes its
// screenshots, or run-length packed to keep the golden files small) and binary PPM files (X
// screenshots), all read into rows top first.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace golden_tga {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue; rows top first
};

inline bool Read(const std::string& path, Image* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 18 || (b[2] != 2 && b[2] != 10) || b[1] != 0 || b[16] != 24) return false;
  const int w = b[12] | b[13] << 8, h = b[14] | b[15] << 8;
  const bool topFirst = (b[17] & 0x20) != 0;
  std::size_t at = 18 + b[0];
  std::vector<uint8_t> bgr;
  const std::size_t pixels = std::size_t(w) * h;
  bgr.reserve(pixels * 3);
  if (b[2] == 2) {
    if (b.size() < at + pixels * 3) return false;
    bgr.assign(b.begin() + long(at), b.begin() + long(at + pixels * 3));
  } else {
    while (bgr.size() < pixels * 3) {
      if (at >= b.size()) return false;
      const uint8_t head = b[at++];
      const std::size_t n = (head & 0x7f) + 1u;
      if (head & 0x80) {
        if (at + 3 > b.size()) return false;
        for (std::size_t k = 0; k < n; ++k) bgr.insert(bgr.end(), b.begin() + long(at), b.begin() + long(at + 3));
        at += 3;
      } else {
        if (at + 3 * n > b.size()) return false;
        bgr.insert(bgr.end(), b.begin() + long(at), b.begin() + long(at + 3 * n));
        at += 3 * n;
      }
    }
    bgr.resize(pixels * 3);
  }
  out->width = w;
  out->height = h;
  out->rgb.assign(pixels * 3, 0);
  for (int y = 0; y < h; ++y) {
    const int row = topFirst ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      const std::size_t s = (std::size_t(row) * w + x) * 3, d = (std::size_t(y) * w + x) * 3;
      out->rgb[d] = bgr[s + 2];
      out->rgb[d + 1] = bgr[s + 1];
      out->rgb[d + 2] = bgr[s];
    }
  }
  return true;
}

// A run-length packed 24-bit TGA, bottom row first.
inline bool WriteRle(const std::string& path, const Image& image) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 10;
  out[12] = uint8_t(image.width);
  out[13] = uint8_t(image.width >> 8);
  out[14] = uint8_t(image.height);
  out[15] = uint8_t(image.height >> 8);
  out[16] = 24;
  std::vector<uint32_t> px;
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
      px.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  auto put = [&](uint32_t c) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c >> 16));
  };
  for (std::size_t i = 0; i < px.size();) {
    std::size_t run = 1;
    while (i + run < px.size() && run < 128 && px[i + run] == px[i]) ++run;
    if (run > 1) {
      out.push_back(uint8_t(0x80 | (run - 1)));
      put(px[i]);
      i += run;
      continue;
    }
    std::size_t raw = 1;
    while (i + raw < px.size() && raw < 128 && !(i + raw + 1 < px.size() && px[i + raw] == px[i + raw + 1])) ++raw;
    out.push_back(uint8_t(raw - 1));
    for (std::size_t k = 0; k < raw; ++k) put(px[i + k]);
    i += raw;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

// Pixels whose channels differ by more than the tolerance (every pixel when the sizes differ).
inline int DifferingPixels(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    bool differs = false;
    for (int k = 0; k < 3; ++k) differs = differs || std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])) > tolerance;
    n += differs ? 1 : 0;
  }
  return n;
}

// The mean red, green and blue of the rows [top, bottom) of a picture.
struct MeanColour {
  double r = 0, g = 0, b = 0;
};
inline MeanColour MeanOfRows(const Image& image, int top, int bottom) {
  MeanColour m;
  if (top < 0) top = 0;
  if (bottom > image.height) bottom = image.height;
  if (bottom <= top || image.width <= 0) return m;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
      m.r += p[0];
      m.g += p[1];
      m.b += p[2];
    }
  const double n = double(bottom - top) * image.width;
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

// A level seen from the ground: the top of the frame is sky (clearly blue) and its bottom is
// ground (no bluer than it is red), so the view is upright and not all sky.
// The number of different colours (a blank picture has one).
inline std::size_t DistinctColours(const Image& image) {
  std::vector<uint32_t> colours;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    colours.push_back(uint32_t(image.rgb[i]) << 16 | uint32_t(image.rgb[i + 1]) << 8 | image.rgb[i + 2]);
  std::sort(colours.begin(), colours.end());
  return std::size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
}

inline bool SkyAboveGround(const Image& image) {
  const int band = image.height / 8;
  const MeanColour sky = MeanOfRows(image, 0, band);
  const MeanColour ground = MeanOfRows(image, image.height - band, image.height);
  return sky.b > sky.r + 40.0 && ground.b <= ground.r;
}

// A binary PPM (P6, maxval 255).
inline bool ReadPpm(const std::string& path, Image* out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> out->width >> out->height >> maxval;
  if (magic != "P6" || maxval != 255 || out->width <= 0 || out->height <= 0) return false;
  in.get();
  out->rgb.resize(std::size_t(out->width) * out->height * 3);
  in.read(reinterpret_cast<char*>(out->rgb.data()), std::streamsize(out->rgb.size()));
  return static_cast<bool>(in);
}

}  // namespace golden_tga
