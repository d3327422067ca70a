/*
 * Streams the parts into a sibling .tmp file, which replaces the target only if all writes and the
 * close succeeded.
 */
#include "render/soft/atomic_file.h"

#include <cstdio>
#include <string>

#include "platform/fs/fs.h"

bool WriteGameFileWhole(const char* gamePath, const std::vector<FileBytes>& parts) {
  const std::string temp = std::string(gamePath) + ".tmp";
  FILE* f = fs::Open(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const FileBytes& part : parts) {
    if (part.size && std::fwrite(part.data, 1, part.size, f) != part.size) ok = false;
  }
  // Buffered bytes may first fail here, so the close counts too.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(fs::Resolve(temp.c_str()).c_str(), fs::Resolve(gamePath).c_str()) == 0;
  if (!ok) fs::Remove(temp.c_str());
  return ok;
}
