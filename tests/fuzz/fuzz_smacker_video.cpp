// A Smacker video over untrusted bytes: it opens or is refused, and every frame it decodes
// stays inside its target (a small buffer the frame is placed partly outside of), whatever
// the header, trees, palette chunks or frame data say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/video/smacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(std::vector<uint8_t>(data, data + size), nullptr);
  if (!smk) return 0;
  if (smk->Width() <= 0 || smk->Height() <= 0 || smk->Frames() <= 0) std::abort();
  constexpr int kSide = 48;
  std::vector<uint8_t> target(size_t(kSide) * (kSide + 1), 0xA5);
  smk->ToBuffer(-5, -3, kSide, kSide, target.data());
  for (int f = 0; f < smk->Frames() && f < 32; ++f) {
    smk->DoFrame();
    smk->NextFrame();
  }
  // The guard row below the target is never written.
  for (int x = 0; x < kSide; ++x)
    if (target[size_t(kSide) * kSide + x] != 0xA5) std::abort();
  return 0;
}
