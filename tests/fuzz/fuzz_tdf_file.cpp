// The 3DF texture file reader over untrusted bytes: the header read for the size of the
// texels, then the whole file loaded into a buffer of exactly that size (the levels, the NCC
// table or the palette), as the texture loaders use the pair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("fuzz.3df", data, size);
  static const std::string path = fuzz::GameFolder().Path() + "/fuzz.3df";
  Gu3dfInfo info{};
  if (!gu3dfGetInfo(path.c_str(), &info)) return 0;
  // Every level of the largest texture (256 x 256, 16-bit texels) fits 175 KB.
  if (info.mem_required == 0 || info.mem_required > 256 * 256 * 2 * 4 / 3 + 16) std::abort();
  std::vector<uint8_t> texels(info.mem_required);
  info.data = texels.data();
  gu3dfLoad(path.c_str(), &info);
  return 0;
}
