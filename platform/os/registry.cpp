/*
 * Stores string values by key and name in a text file, one tab-separated line per entry. Nothing
 * is cached: each lookup or change reads the whole file through ReadAll, and changes go back whole
 * through WriteAll. Keys and names are matched without regard to case.
 */
#include "platform/os/registry.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/debug.h"

namespace os {

namespace {
std::string gPathOverride;

struct Entry {
  std::string key, name, value;
};

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Tabs and line breaks would break the line format: refuse them.
bool Storable(const std::string& s) {
  for (char c : s)
    if (c == '\t' || c == '\n' || c == '\r') return false;
  return true;
}

// A file that cannot be opened reads as an empty registry, which is the normal first run.
std::vector<Entry> ReadAll() {
  std::vector<Entry> entries;
  FILE* f = std::fopen(RegistryPath().c_str(), "rb");
  if (!f) return entries;
  std::string line;
  int c;
  auto flush = [&] {
    const size_t a = line.find('\t');
    // Only the first two tabs split the line; later ones stay in the value. Lines with fewer than
    // two are skipped, and so disappear at the next write.
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b != std::string::npos)
      entries.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    line.clear();
  };
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') flush();
    else line.push_back(static_cast<char>(c));
  }
  // Keeps a last line that has no newline.
  if (!line.empty()) flush();
  std::fclose(f);
  return entries;
}

// Creates each directory above the file: /a/b/f.txt makes /a and /a/b. Starting at 1 skips the
// root slash. Failure is not reported here; opening the file then fails in WriteAll.
void MakeParents(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    const std::string dir = path.substr(0, i);
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return;
  }
}

bool WriteAll(const std::vector<Entry>& entries) {
  const std::string path = RegistryPath();
  MakeParents(path);
  // Placed beside the target so that the rename stays within one file system.
  const std::string temp = path + ".new";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    DebugPrintf("registry: cannot write %s\n", temp.c_str());
    return false;
  }
  bool ok = true;
  for (const Entry& e : entries)
    ok = std::fprintf(f, "%s\t%s\t%s\n", e.key.c_str(), e.name.c_str(), e.value.c_str()) > 0 && ok;
  // Buffered data may reach the disk only at the close, so its result counts too. It stands before
  // `ok` so the file is closed even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  // Replace the file only once the new one is complete: a failed write loses nothing.
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
}  // namespace

void SetRegistryPath(const std::string& path) { gPathOverride = path; }

// Variables that are set but empty count as unset.
std::string RegistryPath() {
  if (!gPathOverride.empty()) return gPathOverride;
  if (const char* p = std::getenv("SARNHOLD_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    return std::string(x) + "/sarnhold/registry.txt";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/sarnhold/registry.txt";
}

bool RegSetString(const std::string& key, const std::string& name, const std::string& value) {
  if (key.empty() || !Storable(key) || !Storable(name) || !Storable(value)) return false;
  std::vector<Entry> entries = ReadAll();
  bool found = false;
  // Updates every matching entry and keeps the stored spelling of its key and name.
  for (Entry& e : entries) {
    if (SameText(e.key, key) && SameText(e.name, name)) {
      e.value = value;
      found = true;
    }
  }
  if (!found) entries.push_back({key, name, value});
  return WriteAll(entries);
}

bool RegGetString(const std::string& key, const std::string& name, std::string* value) {
  for (const Entry& e : ReadAll()) {
    if (SameText(e.key, key) && SameText(e.name, name)) {
      // The first match wins; a null `value` just tests for existence.
      if (value) *value = e.value;
      return true;
    }
  }
  return false;
}

bool RegDeleteValue(const std::string& key, const std::string& name) {
  std::vector<Entry> entries = ReadAll();
  const size_t before = entries.size();
  std::erase_if(entries, [&](const Entry& e) { return SameText(e.key, key) && SameText(e.name, name); });
  // Nothing matched, so the file is left untouched.
  if (entries.size() == before) return false;
  return WriteAll(entries);
}

}  // namespace os
