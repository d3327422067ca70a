/*
 * Turns Windows-style paths into Linux ones and does the file operations on the result. Resolve
 * walks a path component by component and asks FindComponent for the name really on disk; the
 * calls that take a game path go through it first. Open then hands plain text reads to
 * OpenTextReader and the rest to fopen, while FindFiles lists one folder and filters its names
 * with MatchWildcard.
 */
#include "platform/fs/fs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fs/text_stream.h"

namespace fs {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const std::string& a, const char* b) {
  std::size_t n = a.size();
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The real name of component in folder dir ("" = current folder), or empty when none.
// An exact match wins; among names differing only in case the first in byte order wins.
std::string FindComponent(const std::string& dir, const std::string& component) {
  // Plain joining works because Resolve has already put a slash at the end of dir.
  std::string probe = dir.empty() ? component : dir + component;
  struct stat st;
  // lstat does not follow links, so a link with a missing target still counts as present.
  if (::lstat(probe.c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::string();
  std::string best;
  // readdir gives no fixed order, so the whole folder is scanned: with Save.dat and SAVE.DAT
  // there, save.dat finds SAVE.DAT.
  while (dirent* e = ::readdir(d)) {
    if (SameNoCase(component, e->d_name) && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
      best = e->d_name;
  }
  ::closedir(d);
  return best;
}

}  // namespace

std::string Resolve(const char* gamePath) {
  if (!gamePath) return std::string();
  const char* p = gamePath;
  std::string out;
  if (IsSeparator(*p)) {
    out = "/";
    while (IsSeparator(*p)) ++p;
  }
  bool searching = true;  // false once a component does not exist: the rest is kept as written
  while (*p) {
    const char* end = p;
    while (*end && !IsSeparator(*end)) ++end;
    std::string component(p, end);
    bool trailing = *end != 0;
    if (component == "." || component == "..") {
      out += component;
    } else {
      // With only the folder data on disk, Data\New\a.txt becomes data/New/a.txt: the first lookup
      // finds data, the second finds nothing, and the third is skipped.
      std::string real = searching ? FindComponent(out, component) : std::string();
      if (real.empty()) {
        searching = false;
        out += component;
      } else {
        out += real;
      }
    }
    p = end;
    if (trailing) {
      out += '/';
      while (IsSeparator(*p)) ++p;
    }
  }
  return out;
}

FILE* Open(const char* gamePath, const char* mode) {
  if (!gamePath || !mode || !*gamePath) return nullptr;
  std::string path = Resolve(gamePath);
  std::string m;
  for (const char* c = mode; *c; ++c)
    if (*c != 't') m += *c;  // Windows' explicit text flag; text is the default
  // r+ is left out because the text reader is a memory copy that cannot be written; fopen takes
  // it.
  bool textRead = m.find('r') != std::string::npos && m.find('b') == std::string::npos &&
                  m.find('+') == std::string::npos;
  if (m.find('r') != std::string::npos && !IsRegularFile(path)) return nullptr;
  if (textRead) return OpenTextReader(path.c_str());
  return std::fopen(path.c_str(), m.c_str());
}

bool IsRegularFile(const std::string& linuxPath) {
  struct stat st {};
  if (::stat(linuxPath.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  // A folder (or a device) opens for reading on Linux and then answers nonsense sizes.
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

bool MakeDir(const char* gamePath, int* err) {
  std::string path = Resolve(gamePath);
  // Resolve folds a run of separators into one slash, so one removal is enough; a path of
  // separators alone ends up empty.
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) {
    if (err) *err = ENOENT;
    return false;
  }
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  if (err) *err = errno;
  return false;
}

bool Exists(const char* gamePath) {
  if (!gamePath || !*gamePath) return false;
  struct stat st;
  return ::stat(Resolve(gamePath).c_str(), &st) == 0;
}

bool Remove(const char* gamePath) {
  if (!gamePath || !*gamePath) return false;
  return ::unlink(Resolve(gamePath).c_str()) == 0;
}

bool MatchWildcard(const char* pattern, const char* name) {
  // "*.*" is every name to Windows, with or without a dot.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  // resume is where the text after the last * was last tried. On a mismatch that * takes one more
  // character and matching restarts behind it: with *ab and aab, b fails on the second a, the *
  // takes the first a, and ab then matches.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || Lower(*pattern) == Lower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

std::vector<DirEntry> FindFiles(const char* pattern) {
  std::vector<DirEntry> out;
  if (!pattern || !*pattern) return out;
  std::string pat(pattern);
  std::size_t cut = pat.find_last_of("\\/");
  std::string folderPart = cut == std::string::npos ? std::string() : pat.substr(0, cut + 1);
  std::string namePart = cut == std::string::npos ? pat : pat.substr(cut + 1);
  std::string folder = folderPart.empty() ? std::string() : Resolve(folderPart.c_str());
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!MatchWildcard(namePart.c_str(), e->d_name)) continue;
    DirEntry entry;
    entry.name = e->d_name;
    entry.hidden = e->d_name[0] == '.';
    struct stat st;
    std::string full = folder + e->d_name;
    // An entry that stat cannot follow, such as a dangling link, is still listed, as a non-folder
    // of size 0.
    if (::stat(full.c_str(), &st) == 0) {
      entry.isFolder = S_ISDIR(st.st_mode);
      entry.size = static_cast<long long>(st.st_size);
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

}  // namespace fs
