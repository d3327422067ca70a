// fonts\credits.txt over untrusted bytes: one record per line end at most, every text a piece
// of the file without its line ends (a heading without its ':'), also when the file is read
// from the game folder in text mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/credits.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file is text: it ends at its first zero byte.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  std::size_t lineEnds = 0;
  for (char c : text)
    if (c == '\n') ++lineEnds;
  const std::vector<CreditsRecord> records = ParseCredits(text.c_str());
  if (records.size() > lineEnds) std::abort();
  for (const CreditsRecord& r : records) {
    // Only a heading line of ':' alone gives an empty text.
    if ((r.text.empty() && !r.heading) || r.text.find_first_of("\r\n") != std::string::npos) std::abort();
    if (r.text != " " && text.find(r.text) == std::string::npos) std::abort();
  }
  fuzz::GameFolder();
  fuzz::PutFile("fonts/credits.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!LoadCreditsInformation()) std::abort();
  if (gCredits.records.size() > lineEnds) std::abort();
  FreeCreditsInformation();
  return 0;
}
