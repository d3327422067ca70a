/*
 * Keeps the user's settings in one flat binary file and hands them to the detail options, the HUD
 * and the difficulty. LoadPlayerProfile creates the global record and Read fills it: defaults
 * first, then the fields from the file over them, and at the end ApplySettings passes the result
 * on. Shutdown goes the other way: gPlayerName is copied back into the record, Write stores it and
 * the record is freed. No field carries a tag, so the order of the calls in Read and Write is the
 * file format and the two must change together. The record owns its three texts as MemAlloc
 * buffers, which are released through FreeCountedString.
 */
#include "shell/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/detail_settings.h"
#include "app/files/string_table.h"
#include "app/memory/memory.h"
#include "app/sound/sound_manager.h"
#include "platform/fs/fs.h"
#include "platform/fs/replace_file.h"
#include "platform/os/debug.h"
#include "ui/headsup.h"
#include "world/game_object.h"

char gPlayerName[kPlayerNameSize] = "Unset player name";

namespace {

constexpr const char* kProfileTempName = "settings\\settings.tmp";
constexpr uint32_t kDefaultNameString = MakeStringId(2, 2);

// Detail option of each of the words 0-5 and 8-14.
constexpr int kDetailAOption[6] = {0, 2, 3, 4, 5, 6};
// Options 1, 14 and 15 are in neither table because they have fields of their own: viewPercent,
// detail14 and detail15.
constexpr int kDetailBOption[7] = {7, 8, 9, 10, 11, 12, 13};

// The size comes from fstat, so the read position is not moved. At position 100 of a 140-byte file
// the result is 40; an error counts as nothing left, which makes ReadCountedString refuse every
// count above 0.
long BytesLeft(FILE* file) {
  const long here = std::ftell(file);
  struct stat st;
  if (here < 0 || fstat(fileno(file), &st) != 0) return 0;
  return st.st_size > here ? static_cast<long>(st.st_size - here) : 0;
}

// Puts the word together from its low byte up, so the file reads the same on any host: 2C 01 00 00
// gives 300. On a short read *value is not touched, which is how a missing field keeps its
// default.
bool ReadInt(FILE* file, int32_t* value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  *value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}
bool ReadFloat(FILE* file, float* value) {
  int32_t bits;
  if (!ReadInt(file, &bits)) return false;
  std::memcpy(value, &bits, 4);
  return true;
}
bool WriteInt(FILE* file, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return std::fwrite(b, 1, 4, file) == 4;
}
bool WriteFloat(FILE* file, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, 4);
  return WriteInt(file, bits);
}

// The caller owns the copy. Null comes back for a null text and also when the allocation fails.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

const char* DefaultPlayerName() {
  const char* name = gStringTable ? gStringTable->GetString(kDefaultNameString) : "";
  return name ? name : "";
}

// The values a missing field takes: the words of the detail options from the options as
// they stand, the rest from the record's defaults.
void SetDefaults(PlayerProfile* p) {
  // Only the plain values are set. The three texts are left alone, so Read has to deal with the
  // player name itself.
  const PlayerProfile fresh;
  for (int i = 0; i < 6; ++i) p->detailA[i] = GetDetailOption(kDetailAOption[i]);
  for (int i = 0; i < 7; ++i) p->detailB[i] = GetDetailOption(kDetailBOption[i]);
  p->detail14 = GetDetailOption(14);
  p->detail15 = GetDetailOption(15);
  p->viewPercent = GetDetailOption(1);
  p->sound3D = p->environmentEffect = 0;
  p->hudDisplay = fresh.hudDisplay;
  p->reserved18 = fresh.reserved18;
  p->reserved19 = fresh.reserved19;
  p->keyToggle = fresh.keyToggle;
  p->mouseScale = fresh.mouseScale;
  p->mouseAcceleration = fresh.mouseAcceleration;
  p->stickLayout = fresh.stickLayout;
  p->cdVolume = fresh.cdVolume;
  p->waveVolume = fresh.waveVolume;
  p->difficulty = fresh.difficulty;
  p->cdMusicOn = fresh.cdMusicOn;
  for (int i = 0; i < 3; ++i) p->cockpitEnvironment[i] = p->chaseEnvironment[i] = 0.0f;
}

void ApplySettings(const PlayerProfile& p) {
  SetDetailOption(0, p.detailA[0]);
  SetDetailOption(15, p.detail15);
  // Starts at 1 because entry 0 of the table, option 0, was set above.
  for (int i = 1; i < 6; ++i) SetDetailOption(kDetailAOption[i], p.detailA[i]);
  for (int i = 0; i < 7; ++i) SetDetailOption(kDetailBOption[i], p.detailB[i]);
  SetDetailOption(14, p.detail14);
  // The HUD keeps its level in the profile (the view size sets it again); the level read
  // stays in the record as it was stored.
  const int stored = p.hudDisplay;
  SetHudDisplay(std::min(stored, 1));
  SetDetailOption(1, p.viewPercent);
  // When p is the global record itself, the HUD call can overwrite the field, hence the copy taken
  // beforehand. A stored 2 asks the HUD for level 1, and the record then gets its 2 back.
  if (gPlayerProfile) gPlayerProfile->hudDisplay = stored;
  gDifficulty = p.difficulty;
}

}  // namespace

// The terminating zero is not written: "Tank" becomes 04 00 00 00 and four letters. Null and ""
// both give the count 0, so a null text comes back from ReadCountedString as an empty one.
bool WriteCountedString(const char* text, FILE* file) {
  const int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  if (!WriteInt(file, n)) return false;
  return n == 0 || std::fwrite(text, 1, static_cast<std::size_t>(n), file) == static_cast<std::size_t>(n);
}

bool ReadCountedString(char** text, FILE* file) {
  int32_t n = 0;
  if (!ReadInt(file, &n)) return false;
  // Checked before the allocation, so that a damaged count cannot ask for a huge buffer.
  if (n < 0 || n > BytesLeft(file)) {
    DebugPrintf("ReadCountedString: a count of %d with %ld bytes left\n", n, BytesLeft(file));
    return false;
  }
  char* buffer = static_cast<char*>(MemAlloc(static_cast<std::size_t>(n) + 1));
  if (!buffer) return false;
  if (n > 0 && std::fread(buffer, 1, static_cast<std::size_t>(n), file) != static_cast<std::size_t>(n)) {
    MemFree(buffer);
    return false;
  }
  buffer[n] = '\0';
  // The old text goes only once the new one is complete; each failure above returns with *text
  // unchanged.
  FreeCountedString(text);
  *text = buffer;
  return true;
}

// Clears the caller's pointer too, so a second call on the same text does nothing.
void FreeCountedString(char** text) {
  if (!text || !*text) return;
  MemFree(*text);
  *text = nullptr;
}

// The old name is freed before the copy is made, so text must not point into lastLevelName.
void PlayerProfile::SetLastLevel(const char* text) {
  FreeCountedString(&lastLevelName);
  lastLevelName = CopyText(text);
}

void PlayerProfile::FreeTexts() {
  FreeCountedString(&playerName);
  FreeCountedString(&lastLevelName);
  FreeCountedString(&extraText);
}

int PlayerProfile::Read() {
  FILE* file = fs::Open(kProfileFileName, "rb");
  // Laid down before any field is read, because a read that fails leaves its field as it is here.
  SetDefaults(this);
  if (!file) {
    // The defaults are taken a second time because the first pass copied the detail options as
    // they stood before this reset.
    ResetDetailSettings();
    SetDefaults(this);
    FreeCountedString(&playerName);
    playerName = CopyText(DefaultPlayerName());
    return 1;
  }
  soundNotProbed = 0;
  // Each field is read in file order until the file ends; what is not read keeps its default.
  bool ok = true;
  for (int i = 0; i < 6 && ok; ++i) ok = ReadInt(file, &detailA[i]);
  ok = ok && ReadInt(file, &sound3D);
  ok = ok && ReadInt(file, &environmentEffect);
  // Sound group 0 follows the 3D-sound settings just read.
  UnloadSoundGroup(0);
  LoadSoundGroup(0);
  for (int i = 0; i < 7 && ok; ++i) ok = ReadInt(file, &detailB[i]);
  // Entry 1 is option 8. Only the upper end is limited: a stored 5 becomes 2.
  detailB[1] = std::min(detailB[1], 2);
  ok = ok && ReadCountedString(&playerName, file);
  // Covers a file that ends before the name. A name stored with count 0 is an empty string, not
  // null, and stays empty.
  if (!playerName) playerName = CopyText(DefaultPlayerName());
  ok = ok && ReadCountedString(&lastLevelName, file);
  ok = ok && ReadCountedString(&extraText, file);
  // viewPercent is replaced further down, but its word must still be read or the fields after it
  // would shift by four bytes.
  int32_t* const words[] = {&detail14, &viewPercent, &hudDisplay, &reserved18, &reserved19, &keyToggle};
  for (int32_t* w : words) ok = ok && ReadInt(file, w);
  ok = ok && ReadFloat(file, &mouseAcceleration);
  ok = ok && ReadFloat(file, &mouseScale);
  ok = ok && ReadInt(file, &stickLayout);
  ok = ok && ReadFloat(file, &cdVolume);
  int32_t* const more[] = {&waveVolume, &difficulty, &detail15, &cdMusicOn};
  for (int32_t* w : more) ok = ok && ReadInt(file, w);
  for (int i = 0; i < 3 && ok; ++i) ok = ReadFloat(file, &cockpitEnvironment[i]);
  for (int i = 0; i < 3 && ok; ++i) ok = ReadFloat(file, &chaseEnvironment[i]);
  if (!ok) DebugPrintf("PlayerProfile::Read: %s ends early; the rest takes its defaults\n", kProfileFileName);
  std::fclose(file);
  // The percentage is never carried over: it is the option's value as it stands (the option
  // itself is kept as a percentage here).
  viewPercent = GetDetailOption(1);
  ApplySettings(*this);
  return 1;
}

// The fixed part is 35 four-byte words (140 bytes) and the three text counts (12 bytes), together
// the 152 of kProfileFixedBytes. A new field changes that sum.
int PlayerProfile::Write() {
  // Through a temporary file renamed over the old one: a failed write keeps the old profile.
  fs::ReplacingFile out(kProfileFileName, kProfileTempName);
  FILE* file = out.File();
  // A file that could not be opened starts the chain as false, so no write below is tried on a
  // null file.
  bool ok = file != nullptr;
  for (int32_t w : detailA) ok = ok && WriteInt(file, w);
  ok = ok && WriteInt(file, sound3D) && WriteInt(file, environmentEffect);
  for (int32_t w : detailB) ok = ok && WriteInt(file, w);
  ok = ok && WriteCountedString(playerName, file) && WriteCountedString(lastLevelName, file) &&
       WriteCountedString(extraText, file);
  for (int32_t w : {detail14, viewPercent, hudDisplay, reserved18, reserved19, keyToggle}) ok = ok && WriteInt(file, w);
  ok = ok && WriteFloat(file, mouseAcceleration) && WriteFloat(file, mouseScale) && WriteInt(file, stickLayout) &&
       WriteFloat(file, cdVolume);
  for (int32_t w : {waveVolume, difficulty, detail15, cdMusicOn}) ok = ok && WriteInt(file, w);
  for (float f : cockpitEnvironment) ok = ok && WriteFloat(file, f);
  for (float f : chaseEnvironment) ok = ok && WriteFloat(file, f);
  // Commit is reached only when every write succeeded.
  if (!ok || !out.Commit()) {
    std::fprintf(stderr, "sarnhold: the settings were not saved: %s\n",
                 out.Error()[0] ? out.Error() : "writing failed");
    return 0;
  }
  return 1;
}

int LoadPlayerProfile() {
  if (!gPlayerProfile) gPlayerProfile = new PlayerProfile();
  gPlayerProfile->Read();
  // Cuts a longer name to 31 characters. SaveAndFreePlayerProfile writes gPlayerName back, so the
  // cut name is what the file holds afterwards.
  std::snprintf(gPlayerName, sizeof gPlayerName, "%s", gPlayerProfile->playerName ? gPlayerProfile->playerName : "");
  return 1;
}

int SaveAndFreePlayerProfile() {
  if (!gPlayerProfile) return 0;
  // The record's own name may be out of date by now: gPlayerName is the one that counts at
  // shutdown.
  FreeCountedString(&gPlayerProfile->playerName);
  gPlayerProfile->playerName = CopyText(gPlayerName);
  gPlayerProfile->Write();
  FreePlayerProfile();
  return 1;
}

void FreePlayerProfile() {
  if (!gPlayerProfile) return;
  // The texts go first, while the record still holds the pointers to them.
  gPlayerProfile->FreeTexts();
  delete gPlayerProfile;
  gPlayerProfile = nullptr;
}
