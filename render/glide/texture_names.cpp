/*
 * Builds the alternative file names the loaders try, checking that each fits before writing.
 */
#include "render/glide/texture_names.h"

#include <cstring>

namespace {

bool ReplaceExtension(const char* path, const char* ext, char* out, std::size_t outSize) {
  const std::size_t n = std::strlen(path);
  if (n + 1 > outSize) return false;
  std::memcpy(out, path, n + 1);
  // Overwrites three characters without looking for a dot: "wall.bmp" becomes "wall.3df".
  if (n > 3) std::memcpy(out + n - 3, ext, 3);
  return true;
}

}  // namespace

bool MakeTextureName3df(const char* path, char* out, std::size_t outSize) {
  return ReplaceExtension(path, "3df", out, outSize);
}

bool MakeTextureNameBfx(const char* path, char* out, std::size_t outSize) {
  return ReplaceExtension(path, "bfx", out, outSize);
}

bool InsertPathComponent(const char* path, const char* component, char* out, std::size_t outSize) {
  const std::size_t n = std::strlen(path), c = std::strlen(component);
  if (n + c + 1 > outSize) return false;
  const char* slash = std::strrchr(path, '\\');
  const std::size_t head = slash ? std::size_t(slash - path) + 1 : 0;
  std::memcpy(out, path, head);
  std::memcpy(out + head, component, c);
  // The + 1 carries the terminator along. "a\trans.bmp" with "fx\" has a head of 2 and gives
  // "a\fx\trans.bmp".
  std::memcpy(out + head + c, path + head, n - head + 1);
  return true;
}
