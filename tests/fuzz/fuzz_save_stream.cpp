// The save-stream readers over untrusted bytes: the input's own bytes choose the next item
// kind and array length, so every reader meets cut files and wrong tags.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/files/save_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::size_t plan = size < 16 ? 1 : 8;  // the first bytes are the plan
  FILE* f = fmemopen(const_cast<uint8_t*>(data + plan), size - plan, "rb");
  if (!f) return 0;
  SaveStream s(f);
  int32_t ints[64];
  float floats[64];
  char bytes[256];
  int16_t sh;
  for (std::size_t step = 0; step < 64; ++step) {
    uint8_t choice = data[step % plan];
    int n = (choice >> 4) * 4;
    switch ((choice + step) % 10) {
      case 0: s.ReadLong(ints); break;
      case 1: s.ReadChar(bytes); break;
      case 2: s.ReadInt(ints); break;
      case 3: s.ReadFloat(floats); break;
      case 4: s.ReadShort(&sh); break;
      case 5: s.ReadInts(ints, n); break;
      case 6: s.ReadBytes(bytes, n * 4); break;
      case 7: s.ReadLongs(ints, n); break;
      case 8: s.ReadFloats(floats, n); break;
      default: s.ReadString(bytes, n * 4); break;
    }
    if (std::feof(f)) break;
  }
  std::fclose(f);
  return 0;
}
