/*
 * Collects the kit's output in memory, then writes the game folder in one pass. Add only fills a
 * map keyed by target and lower-cased path, so nothing reaches the disk until Write. Write puts
 * down loose files, then folders, then the archives, and last deletes what the previous run listed
 * and this one did not make. File bytes go through WriteIfChanged, which leaves an identical file
 * untouched. GamePaletteTable reads the collected map, not the disk, so its result depends on what
 * was added before the call.
 */
#include "tools/datakit/kit_output.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/fs/temp_folder.h"

namespace datakit {

// Write looks up these names and "loose" and no other target. An archive with no entries is still
// built, from an empty list.
const char* const kArchives[3] = {"xgame.cln", "xshell.cln", "xsound.cln"};

namespace {

constexpr const char* kOutputList = ".datakit-outputs";

// Changes only A to Z, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string LinuxPath(const std::string& gamePath) {
  std::string out = gamePath;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  unsigned char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// Writes the bytes unless the file already holds exactly them.
bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::vector<uint8_t> old;
  if (ReadFile(path, &old) && old == bytes) return true;
  std::size_t cut = path.find_last_of('/');
  if (cut != std::string::npos && !fs::MakeFolders(path.substr(0, cut))) {
    *error = "cannot make the folder of " + path;
    return false;
  }
  // The bytes go to a temporary name first, so a failed write leaves the old file under its real
  // name.
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes and can itself fail. It stands before "&& ok" so that the file
  // is closed even after a short write.
  if (f) ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    *error = "cannot write " + path;
  }
  return ok;
}

}  // namespace

void KitOutput::Add(const std::string& target, const std::string& gamePath, std::vector<uint8_t> bytes,
                    Packing packing) {
  // A new slot has an empty name, which tells a first Add from a replacement. "Data\A.txt" and
  // "data\a.txt" share one slot; the later spelling and bytes win.
  auto& slot = files_[target][Lower(gamePath)];
  if (!slot.first.empty()) notes_.push_back(target + ": " + gamePath + " replaces " + slot.first);
  slot = {gamePath, File{std::move(bytes), packing}};
}

void KitOutput::Add(const std::string& target, const std::string& gamePath, const std::string& bytes,
                    Packing packing) {
  Add(target, gamePath, std::vector<uint8_t>(bytes.begin(), bytes.end()), packing);
}

void KitOutput::AddFolder(const std::string& gamePath) { folders_.push_back(gamePath); }

bool KitOutput::Write(const std::string& gameDir, std::string* error) const {
  // Being a sorted set, it gives the saved list the same order for the same files.
  std::set<std::string> written;
  auto loose = files_.find("loose");
  if (loose != files_.end()) {
    for (const auto& [key, named] : loose->second) {
      std::string rel = LinuxPath(named.first);
      if (!WriteIfChanged(gameDir + "/" + rel, named.second.bytes, error)) return false;
      written.insert(rel);
    }
  }
  for (const std::string& folder : folders_) {
    if (!fs::MakeFolders(gameDir + "/" + LinuxPath(folder))) {
      *error = "cannot make the folder " + folder;
      return false;
    }
  }
  for (const char* archive : kArchives) {
    std::vector<ArchiveEntry> entries;
    auto it = files_.find(archive);
    if (it != files_.end())
      for (const auto& [key, named] : it->second)
        entries.push_back({named.first, named.second.bytes, named.second.packing});
    std::vector<uint8_t> bytes;
    if (!BuildArchive(entries, &bytes, error)) {
      *error = std::string(archive) + ": " + *error;
      return false;
    }
    if (!WriteIfChanged(gameDir + "/" + archive, bytes, error)) return false;
    written.insert(archive);
  }
  // Files that an earlier run wrote and this one no longer makes are stale data.
  std::vector<uint8_t> listed;
  // Without a list, as on a first run, nothing is deleted.
  if (ReadFile(gameDir + "/" + kOutputList, &listed)) {
    std::string text(listed.begin(), listed.end());
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t nl = text.find('\n', start);
      std::string rel = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!rel.empty() && !written.count(rel)) std::remove((gameDir + "/" + rel).c_str());
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  std::string list;
  for (const std::string& rel : written) list += rel + "\n";
  // Saved last, so a run that stops early leaves the former list for the next run to compare with.
  return WriteIfChanged(gameDir + "/" + kOutputList, std::vector<uint8_t>(list.begin(), list.end()), error);
}

std::vector<uint8_t> GamePaletteTable(const KitOutput& out) {
  std::vector<uint8_t> table(1024, 0);
  // Entry i fills bytes 4i to 4i + 2, so entry 200 sets bytes 800 to 802 to 200; the fourth byte
  // stays 0.
  for (int i = 0; i < 256; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = uint8_t(i);
  const auto& files = out.files();
  const auto archive = files.find("xgame.cln");
  if (archive == files.end()) return table;
  // The inner map's keys are lower-cased, so this literal has to be lower case too.
  const auto bg = archive->second.find("data\\bg.bmp");
  // The colour table follows 54 bytes of bitmap headers, so fewer than 1078 bytes cannot hold it
  // and the ramp is returned.
  if (bg == archive->second.end() || bg->second.second.bytes.size() < 54 + 1024) return table;
  const std::vector<uint8_t>& bytes = bg->second.second.bytes;
  std::copy(bytes.begin() + 54, bytes.begin() + 54 + 1024, table.begin());
  return table;
}

}  // namespace datakit
