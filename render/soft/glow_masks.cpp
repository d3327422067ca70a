/*
 * Builds dome-shaped byte masks and caches them in a linked list, and also reads frame widths from
 * a text file. GetGlowMask searches the list for the same four values and calls MakeGlowMask on a
 * miss. Each node owns its mask through texture.record, and callers get a pointer into the node,
 * so that pointer is good only until FreeGlowMaskCache.
 */
#include "render/soft/glow_masks.h"

#include <cmath>
#include <cstdio>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

namespace {

struct GlowMaskNode {
  int32_t length, rows, diameter;
  float brightness;
  TextureHandle texture;
  GlowMaskNode* next;
};

GlowMaskNode* gGlowMasks = nullptr;

}  // namespace

uint8_t* MakeGlowMask(int32_t length, int32_t rows, int32_t diameter, float brightness) {
  // The 4096 limit also keeps both sizes within the int16_t fields GetGlowMask stores them in.
  if (length <= 0 || rows <= 0 || length > 4096 || rows > 4096) return nullptr;
  auto* mask = static_cast<uint8_t*>(MemAlloc(std::size_t(length) * std::size_t(rows)));
  if (!mask) return nullptr;
  const int r = diameter >> 1;
  // The peak is a quarter of the brightness, so 1020 corresponds to the byte maximum 255.
  float b = brightness < 1020.0f ? brightness : 1020.0f;
  if (!(b > 0.0f)) b = 0.0f;
  // With diameter 32 and brightness 400, r is 16 and e 6.25. The texel nearest the middle has q
  // 0.5, so its value is int(15.98 x 6.25) = 99.
  const float e = r > 0 ? b / float(r) * 0.25f : 0.0f;
  const float r2 = float(r) * float(r);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < length; ++j) {
      // Rows measured from the middle row, columns from the middle column.
      const float a = std::fabs(float(rows >> 1) - float(i) + 0.5f);
      const float c = std::fabs(float(length >> 1) - float(j) + 0.5f);
      const float q = a * a + c * c;
      int v = 0;
      if (r > 0 && !(q > r2)) {
        const float s = std::sqrt(r2 - q) * e;
        v = s >= 255.0f ? 255 : int(s);
      }
      mask[std::size_t(i) * std::size_t(length) + std::size_t(j)] = uint8_t(v);
    }
  }
  return mask;
}

TextureHandle* GetGlowMask(int32_t length, int32_t rows, int32_t diameter, float brightness) {
  for (GlowMaskNode* n = gGlowMasks; n; n = n->next)
    if (n->length == length && n->rows == rows && n->diameter == diameter && n->brightness == brightness)
      return &n->texture;
  uint8_t* mask = MakeGlowMask(length, rows, diameter, brightness);
  if (!mask) return nullptr;
  auto* n = static_cast<GlowMaskNode*>(MemAlloc(sizeof(GlowMaskNode)));
  if (!n) {
    // No node has taken the mask over yet, so it must be freed here.
    MemFree(mask);
    return nullptr;
  }
  *n = GlowMaskNode{length, rows, diameter, brightness,
                    TextureHandle{int16_t(length), int16_t(rows), reinterpret_cast<TexRecord*>(mask)}, gGlowMasks};
  gGlowMasks = n;
  return &n->texture;
}

void ClearGlowMaskCache() { gGlowMasks = nullptr; }

void FreeGlowMaskCache() {
  while (GlowMaskNode* n = gGlowMasks) {
    // The head moves on before the node is freed, as n->next cannot be read afterwards.
    gGlowMasks = n->next;
    MemFree(n->texture.record);
    MemFree(n);
  }
}

int GlowMaskCount() {
  int count = 0;
  for (GlowMaskNode* n = gGlowMasks; n; n = n->next) ++count;
  return count;
}

// The caller owns the returned array. The file is closed on every path once opened, and a partly
// filled array is freed rather than returned.
int32_t* ReadZmwWidthFile(const char* path, int count) {
  if (count <= 0) return nullptr;
  FILE* f = fs::Open(path, "r");
  if (!f) return nullptr;
  auto* widths = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * std::size_t(count)));
  int read = 0;
  if (widths) {
    for (; read < count; ++read) {
      int v = 0;
      if (std::fscanf(f, "%d", &v) != 1) {
        DebugPrintf("Error reading line %d in (zmw) width file %s\n", read + 1, path);
        break;
      }
      widths[read] = v;
    }
  }
  std::fclose(f);
  if (widths && read < count) {
    MemFree(widths);
    widths = nullptr;
  }
  return widths;
}
