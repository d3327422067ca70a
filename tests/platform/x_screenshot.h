#pragma once
// What the tests that show a picture under Xvfb share: whether a program is on the path, and
// reading the binary PPM (P6, maxval 255) that ImageMagick's import writes, as RGB rows top
// down.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace x_screenshot {

inline bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool ReadPpm(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> *w >> *h >> maxval;
  if (magic != "P6" || maxval != 255 || *w <= 0 || *h <= 0) return false;
  in.get();
  rgb->resize(size_t(*w) * *h * 3);
  in.read(reinterpret_cast<char*>(rgb->data()), std::streamsize(rgb->size()));
  return bool(in);
}

// Runs `program READY` on an X server of its own (Xvfb, a 320 x 240 screen), waits up to 10 s for
// the program to create READY once its picture is up, and reads an X screenshot of the screen as
// RGB rows. False when no screenshot could be taken.
inline bool ShootProgramOnX(const std::string& program, const std::string& name, int* w, int* h, std::vector<uint8_t>* rgb) {
  const std::string tag = std::to_string(::getpid());
  const std::string dir = std::filesystem::temp_directory_path();
  const std::string ready = dir + "/" + name + "_ready_" + tag, shot = dir + "/" + name + "_" + tag + ".ppm";
  std::filesystem::remove(ready);
  const std::string script = "SDL_VIDEODRIVER=x11 " + program + " " + ready +
                             " & pid=$!; n=0; while [ ! -f " + ready +
                             " ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done;"
                             " sleep 0.5; import -window root -depth 8 ppm:" +
                             shot + " 2>/dev/null; kill $pid";
  const std::string cmd = "xvfb-run -a -s '-screen 0 320x240x24 -nolisten tcp' sh -c '" + script + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  (void)status;
  const bool taken = ReadPpm(shot, w, h, rgb);
  std::filesystem::remove(shot);
  std::filesystem::remove(ready);
  return taken;
}

// The pixels of two RGB pictures of one size that differ by more than `tolerance` in a channel.
inline int PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  int off = 0;
  for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
        ++off;
        break;
      }
  return off;
}

}  // namespace x_screenshot
