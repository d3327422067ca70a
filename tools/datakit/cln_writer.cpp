/*
 * Lays out an archive in memory. A first pass checks the entries and sizes the directory, because
 * each offset depends on its full length; a second fills directory and blocks side by side, and
 * the two are joined at the end. *out is left alone on failure.
 */
#include "tools/datakit/cln_writer.h"

#include "tools/datakit/byte_writer.h"

namespace datakit {

std::vector<uint8_t> PackRuns(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  std::size_t i = 0;
  while (i < data.size()) {
    uint8_t value = data[i];
    // The count must fit one byte: 300 equal bytes become (255, v), (45, v). Data without repeats
    // doubles in size.
    std::size_t run = 1;
    while (i + run < data.size() && data[i + run] == value && run < 255) ++run;
    out.push_back(static_cast<uint8_t>(run));
    out.push_back(value);
    i += run;
  }
  return out;
}

uint32_t Fnv1a(const std::vector<uint8_t>& data) {
  uint32_t h = 2166136261u;
  for (uint8_t b : data) h = (h ^ b) * 16777619u;
  return h;
}

bool BuildArchive(const std::vector<ArchiveEntry>& entries, std::vector<uint8_t>* out, std::string* error) {
  // 4 bytes for the count, then four 32-bit fields and the name per entry: a single 10-character
  // name puts the first block at 30.
  uint64_t directory = 4;
  for (const ArchiveEntry& e : entries) {
    // An empty name already fails the backslash search, so back() is not reached for it.
    if (e.data.empty() || e.name.find('\\') == std::string::npos || e.name.back() == '\\') {
      *error = "entry \"" + e.name + "\" needs bytes and a folder in its name";
      return false;
    }
    directory += 16 + e.name.size();
  }
  std::vector<uint8_t> dir, blocks;
  Put32(dir, static_cast<uint32_t>(entries.size()));
  for (const ArchiveEntry& e : entries) {
    std::vector<uint8_t> packed;
    bool pack = e.packing == Packing::kPacked;
    if (e.packing != Packing::kStored) {
      packed = PackRuns(e.data);
      // A tie stays stored; kPacked keeps the pairs even when they are longer.
      if (e.packing == Packing::kAuto) pack = packed.size() < e.data.size();
    }
    const std::vector<uint8_t>& body = pack ? packed : e.data;
    // Points at the 12-byte block header, not at the bytes after it.
    uint64_t offset = directory + blocks.size();
    if (offset + 12 + body.size() > 0xFFFFFFFFull) {
      *error = "archive grows beyond 4 GB at \"" + e.name + "\"";
      return false;
    }
    Put32(dir, static_cast<uint32_t>(e.name.size()));
    dir.insert(dir.end(), e.name.begin(), e.name.end());
    Put32(dir, static_cast<uint32_t>(e.data.size()));
    Put32(dir, pack ? static_cast<uint32_t>(packed.size()) : 0);
    Put32(dir, static_cast<uint32_t>(offset));
    Put32(blocks, static_cast<uint32_t>(e.data.size()));
    Put32(blocks, pack ? static_cast<uint32_t>(packed.size()) : 0);
    Put32(blocks, Fnv1a(e.data));
    blocks.insert(blocks.end(), body.begin(), body.end());
  }
  *out = std::move(dir);
  out->insert(out->end(), blocks.begin(), blocks.end());
  return true;
}

}  // namespace datakit
