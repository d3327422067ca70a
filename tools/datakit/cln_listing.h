#pragma once
// Reads an archive's directory as written (names in their own case, every header, also the
// ones the game would ignore), for `datakit list` and the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct ListedEntry {
  std::string name;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;  // 0 = stored
  uint32_t offset = 0;
};

// False with *error when the file is missing or its directory is damaged (the entries read
// before the damage are in *out).
bool ReadArchiveListing(const std::string& linuxPath, std::vector<ListedEntry>* out, std::string* error);

// The listing as text: a heading, then one line per entry: unpacked size, packed size (or
// "stored"), name.
std::string FormatListing(const std::vector<ListedEntry>& entries);

}  // namespace datakit
