// settings\settings.cfg over untrusted bytes: the profile reader keeps every text within the
// file and the player name within its buffer, and what it read, written again, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/profile.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// A null text is written as an empty one and read back so.
bool SameTexts(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

void Free(PlayerProfile* p) {
  p->FreeTexts();
  delete p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameFolder();
  fuzz::PutFile("settings/settings.cfg", data, size);
  auto* first = new PlayerProfile();
  gPlayerProfile = first;
  first->Read();
  for (const char* text : {first->playerName, first->lastLevelName, first->extraText})
    if (text && std::strlen(text) > size) std::abort();
  if (!first->playerName || first->detailB[1] > 2) std::abort();
  if (!first->Write()) std::abort();
  auto* second = new PlayerProfile();
  gPlayerProfile = second;
  second->Read();
  if (!SameTexts(first->playerName, second->playerName) || !SameTexts(first->lastLevelName, second->lastLevelName) ||
      !SameTexts(first->extraText, second->extraText) || first->waveVolume != second->waveVolume ||
      first->stickLayout != second->stickLayout || std::memcmp(first->detailA, second->detailA, sizeof first->detailA))
    std::abort();
  gPlayerProfile = nullptr;
  Free(first);
  Free(second);
  return 0;
}
