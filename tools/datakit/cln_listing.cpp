/*
 * Walks an archive's directory from the front of the file and turns the entries into a text table.
 * The data blocks are not visited, so sizes and offsets are reported as found, unchecked.
 */
#include "tools/datakit/cln_listing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace datakit {
namespace {
bool Read32(FILE* f, uint32_t* v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}
}  // namespace

bool ReadArchiveListing(const std::string& linuxPath, std::vector<ListedEntry>* out, std::string* error) {
  out->clear();
  struct stat st {};
  if (::stat(linuxPath.c_str(), &st) != 0) {
    *error = "cannot open " + linuxPath + ": " + std::strerror(errno);
    return false;
  }
  // On Linux fopen can open a directory for reading, so it is turned away here with a clear
  // message.
  if (!S_ISREG(st.st_mode)) {
    *error = linuxPath + " is not an archive (not a regular file)";
    return false;
  }
  FILE* f = std::fopen(linuxPath.c_str(), "rb");
  if (!f) {
    *error = "cannot open " + linuxPath + ": " + std::strerror(errno);
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  uint32_t count = 0;
  bool ok = Read32(f, &count);
  for (uint32_t i = 0; ok && i < count; ++i) {
    ListedEntry e;
    uint32_t length = 0;
    // Bounding the length by the bytes left in the file keeps a damaged value from making resize
    // ask for up to 4 GB.
    ok = Read32(f, &length) && length <= static_cast<uint64_t>(size) - static_cast<uint64_t>(std::ftell(f));
    if (ok) {
      e.name.resize(length);
      ok = std::fread(e.name.data(), 1, length, f) == length && Read32(f, &e.unpackedSize) &&
           Read32(f, &e.packedSize) && Read32(f, &e.offset);
    }
    // Only complete entries are kept, so the error below can give out->size() as the count read
    // before the damage.
    if (ok) out->push_back(std::move(e));
  }
  std::fclose(f);
  if (!ok) {
    *error = linuxPath + " is not an archive, or its directory is damaged after " +
             std::to_string(out->size()) + " entries";
  }
  return ok;
}

std::string FormatListing(const std::vector<ListedEntry>& entries) {
  std::string text = "  unpacked    packed  name\n";
  // Two 32-bit numbers of at most 10 digits and two spaces fit easily; the name is appended
  // outside the buffer.
  char line[64];
  for (const ListedEntry& e : entries) {
    if (e.packedSize)
      std::snprintf(line, sizeof line, "%10u%10u  ", e.unpackedSize, e.packedSize);
    else
      std::snprintf(line, sizeof line, "%10u    stored  ", e.unpackedSize);
    text += line + e.name + "\n";
  }
  return text;
}

}  // namespace datakit
