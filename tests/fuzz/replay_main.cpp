// Runs a fuzz target without libFuzzer: every seed file given on the command line, then a
// fixed number of deterministic mutations of them (bytes flipped, cut, grown), so that the
// normal test build exercises the target on every run. Usage: replay ITERATIONS SEED...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path, "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

uint32_t gState = 12345;
uint32_t Next() {
  gState = gState * 1664525u + 1013904223u;
  return gState >> 8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ITERATIONS [SEED...]\n", argv[0]);
    return 2;
  }
  long iterations = std::strtol(argv[1], nullptr, 10);
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> s = ReadFile(argv[i]);
    if (s.empty()) {
      std::fprintf(stderr, "seed %s is missing or empty\n", argv[i]);
      return 1;
    }
    seeds.push_back(std::move(s));
  }
  if (seeds.empty()) seeds.push_back(std::vector<uint8_t>(64, 0));
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (long i = 0; i < iterations; ++i) {
    std::vector<uint8_t> input = seeds[Next() % seeds.size()];
    int edits = 1 + static_cast<int>(Next() % 8);
    for (int e = 0; e < edits; ++e) {
      switch (Next() % 4) {
        case 0:  // flip a byte
          if (!input.empty()) input[Next() % input.size()] ^= static_cast<uint8_t>(1 + Next() % 255);
          break;
        case 1:  // set a byte to an extreme
          if (!input.empty()) input[Next() % input.size()] = (Next() & 1) ? 0xFF : 0x00;
          break;
        case 2:  // cut the tail
          input.resize(input.empty() ? 0 : Next() % input.size());
          break;
        default:  // grow
          input.push_back(static_cast<uint8_t>(Next()));
          break;
      }
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%ld inputs run\n", iterations + static_cast<long>(seeds.size()));
  return 0;
}
