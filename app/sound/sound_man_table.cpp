// The sound table "fonts\audioinfo.txt": one row per line of name, file, voices, range, group
// and type; a run of group-2 lines of one name is a set of alternatives of which one is kept.

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/sound/sound_man.h"
#include "platform/fs/fs.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"

AudioInfoEntry* gSoundTable = nullptr;

namespace {

constexpr size_t kMaxLineLength = 255;
constexpr int kMaxAlternatives = 10;
constexpr int kSoundGroupAlternatives = 2;

// The lines that carry rows: each cut at its newline less the one character before it, at
// most 255 characters; shorter than two characters and "//" lines are dropped, and so is a
// last line without a newline.
std::vector<std::string> RowLines(const char* text, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    if (!line.empty()) line.pop_back();
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    if (line.size() >= 2 && line.compare(0, 2, "//") != 0) lines.push_back(line);
    line.clear();
  }
  return lines;
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n'; }

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The name of a line (its first field).
std::string NameOf(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  return f.empty() ? std::string() : f[0];
}

// The file column without folder and extension.
std::string FileStem(const std::string& file) {
  std::string stem = file;
  const size_t slash = stem.find_last_of("\\/");
  if (slash != std::string::npos) stem.erase(0, slash + 1);
  const size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos) stem.erase(dot);
  return stem;
}

void ParseRow(const std::string& line, AudioInfoEntry* row) {
  std::memset(row, 0, sizeof *row);
  const std::vector<std::string> f = Fields(line);
  auto field = [&f](size_t i) { return i < f.size() ? f[i].c_str() : ""; };
  // Over-long names and paths are cut to the field.
  std::snprintf(row->name, sizeof row->name, "%s", field(0));
  std::snprintf(row->path, sizeof row->path, "sound\\group%02d\\%s.wav",
                static_cast<int>(static_cast<uint8_t>(std::atoi(field(4)))), FileStem(field(1)).c_str());
  row->voices = static_cast<uint8_t>(std::atoi(field(2)));
  row->range = static_cast<float>(std::atof(field(3)));
  row->group = static_cast<uint8_t>(std::atoi(field(4)));
  row->type = static_cast<uint8_t>(std::atoi(field(5)));
}

}  // namespace

int ParseAudioInfo(const char* text, size_t size, AudioInfoEntry* rows) {
  std::memset(rows, 0, sizeof(AudioInfoEntry) * kNumSounds);
  const std::vector<std::string> lines = RowLines(text, size);
  int count = 0;
  size_t i = 0;
  while (i < lines.size()) {
    if (count >= kNumSounds) {
      DebugPrintf("numsounds failed cur = %d, max = %d.  Line info: %s\n", count, kNumSounds,
                  lines[i].c_str());
      ++i;
      continue;
    }
    AudioInfoEntry* row = &rows[count];
    ParseRow(lines[i], row);
    size_t run = 1;
    if (row->group == kSoundGroupAlternatives) {
      const std::string name = NameOf(lines[i]);
      while (i + run < lines.size() && run < kMaxAlternatives && NameOf(lines[i + run]) == name) ++run;
      const size_t chosen = static_cast<size_t>(os::Rand()) * run / 32768;
      if (chosen != 0) ParseRow(lines[i + chosen], row);
    }
    ++count;
    i += run;
  }
  return count;
}

int SoundIdOfName(const char* name) {
  if (!gSoundTable || !name) return -1;
  for (int id = 0; id < kNumSounds; ++id)
    if (gSoundTable[id].name[0] && strcasecmp(gSoundTable[id].name, name) == 0) return id;
  return -1;
}

void SoundMan::ReadAudioInfo() {
  gSoundTable = static_cast<AudioInfoEntry*>(MemAllocOrExit(sizeof(AudioInfoEntry) * kNumSounds, "the sound table"));
  FILE* file = fs::Open(kAudioInfoPath, "rb");
  if (!file) FatalExit(1, "The sound table %s is missing.", kAudioInfoPath);
  std::vector<char> text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.insert(text.end(), chunk, chunk + n);
  std::fclose(file);
  ParseAudioInfo(text.data(), text.size(), gSoundTable);
}
