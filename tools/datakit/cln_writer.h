#pragma once
// Writes resource archives in the layout the game reads (see app/files/cln_archive.h): entry
// count, the directory of (name length, name, unpacked size, packed size or 0, data offset),
// then per entry a 12-byte block header and the stored bytes or (count, value) pairs.
// The block header holds the unpacked size, the packed size and an FNV-1a hash of the
// unpacked bytes; the game skips it, but it lets a person check an archive by hand.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

enum class Packing { kAuto,
                     kStored,
                     kPacked };

struct ArchiveEntry {
  std::string name;                  // backslash game path, at least one folder
  std::vector<uint8_t> data;         // unpacked bytes, at least one
  Packing packing = Packing::kAuto;  // kAuto packs when that is smaller
};

// (count, value) pairs of runs of at most 255 bytes.
std::vector<uint8_t> PackRuns(const std::vector<uint8_t>& data);

// The bytes of a whole archive; false with *error when an entry cannot be stored.
bool BuildArchive(const std::vector<ArchiveEntry>& entries, std::vector<uint8_t>* out, std::string* error);

uint32_t Fnv1a(const std::vector<uint8_t>& data);

}  // namespace datakit
