/*
 * Fills a SettingsSource from a loose disk file or, when that cannot be opened or read, from an
 * archive entry. LoadSettingsSource clears the record first without freeing it, so a text still
 * held there must go through FreeSettingsSource beforehand. After success the caller owns the text
 * block and releases it the same way.
 */
#include "app/files/settings_parser_source.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/files/cln_archive.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"

namespace {

// Reads a whole open file into a MemAlloc block; false on a read error.
bool ReadWholeFile(FILE* file, SettingsSource* source) {
  std::string bytes;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  if (std::ferror(file)) return false;
  source->size = bytes.size();
  source->text = static_cast<char*>(MemAlloc(bytes.size() + 1));
  std::memcpy(source->text, bytes.data(), bytes.size());
  source->text[bytes.size()] = '\0';
  return true;
}

}  // namespace

bool LoadSettingsSource(const char* name, SettingsSource* source) {
  *source = SettingsSource();
  std::string loose = std::string("fonts\\") + name;
  if (FILE* file = fs::Open(loose.c_str(), "rb")) {
    bool read = ReadWholeFile(file, source);
    std::fclose(file);
    if (read) {
      std::snprintf(source->displayName, sizeof source->displayName, "%s(LOCAL)", name);
      return true;
    }
    // A loose file that opens but fails while being read does not end the load: control goes on to
    // the archive copy.
    FreeSettingsSource(source);
  }
  std::string packed = std::string("text\\") + name;
  int size = 0;
  void* text = ReadArchiveEntry(packed.c_str(), &size, nullptr);
  if (!text) return false;
  source->text = static_cast<char*>(text);
  // A negative size becomes 0, since converted to size_t it would turn into a huge length.
  source->size = size > 0 ? std::size_t(size) : 0;
  std::snprintf(source->displayName, sizeof source->displayName, "%s(CLN)", name);
  return true;
}

void FreeSettingsSource(SettingsSource* source) {
  MemFree(source->text);
  source->text = nullptr;
  source->size = 0;
}
