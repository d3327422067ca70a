// The readers of the small settings and text files over untrusted bytes. The first byte picks
// the reader, the rest is its file:
//   0  the key map (settings\keymap.cfg): a map that reads is checked whole, one that is
//      refused leaves the built-in map
//   1  the sound table text (fonts\audioinfo.txt) into its rows
//   2  a string file (fonts\strcamp.txt ... fonts\strohm.txt, as the second byte says), every
//      text of it looked up
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/files/string_table.h"
#include "app/input/keymap.h"
#include "app/sound/sound_man.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

void CheckKeyMap() {
  for (int32_t action : gKeyMap)
    if (action < 0 || action >= kKeyActionCount) std::abort();
}

void CheckRows(const std::vector<AudioInfoEntry>& rows, int count) {
  if (count < 0 || count > kNumSounds) std::abort();
  for (int i = 0; i < count; ++i) {
    if (!std::memchr(rows[i].name, 0, sizeof rows[i].name) || !std::memchr(rows[i].path, 0, sizeof rows[i].path))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::GameFolder();
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 3) {
    case 0: {
      SetDefaultKeyMap();
      BuildKeyReverseMap();
      fuzz::PutFile("settings/keymap.cfg", body, length);
      try {
        if (LoadKeyMap()) CheckKeyMap();
      } catch (const fuzz::Refused&) {
      }
      break;
    }
    case 1: {
      std::vector<AudioInfoEntry> rows(kNumSounds);
      CheckRows(rows, ParseAudioInfo(reinterpret_cast<const char*>(body), length, rows.data()));
      break;
    }
    default: {
      const int file = data[1] % kStringFileCount;
      fuzz::PutFile(std::string("fonts/") + (std::strrchr(kStringFileNames[file], '\\') + 1), body + 1, length - 1);
      const int count = int(kStringFileCounts[file] & 0xFFFF);
      StringFile strings(count);
      strings.Load(file);
      for (int i = -1; i <= count; ++i) {
        if (const char* text = strings.Get(i)) {
          if (i < 0 || i >= count) std::abort();
          (void)std::strlen(text);
        }
      }
      break;
    }
  }
  return 0;
}
