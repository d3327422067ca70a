#include "shell/campaign_progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/replace_file.h"
#include "platform/os/debug.h"
#include "shell/campaign_file.h"
#include "shell/campaign_flow.h"
#include "shell/shell_dialogs.h"
#include "shell/file_menus.h"
#include "shell/ingame_menus.h"
#include "shell/shell_controller.h"
#include "shell/shell_state.h"
#include "world/save_game.h"

namespace {

constexpr const char* kTempFile = "settings\\saves\\temp";
constexpr size_t kMaxSaveName = 64;
constexpr uint32_t kMaxNameBytes = 30;

bool PutI32(FILE* f, int32_t v) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  return std::fwrite(b, 1, 4, f) == 4;
}

int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

// A file read whole; false when it cannot be opened (or is no regular file).
bool ReadWhole(const char* path, std::vector<uint8_t>* out) {
  FILE* f = fs::Open(path, "rb");
  if (!f) return false;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The fields of a progress part, read but not yet applied.
struct ProgressRecord {
  char name[32] = {};
  std::vector<int32_t> states;
  int32_t current = 0;
  int32_t variables[kCampaignVariableWords] = {};
  int32_t entry = 0;
  int32_t chapter = 0;
  size_t length = 0;  // bytes of the progress part
};

// Reads a progress part from the start of bytes; the reason it cannot be used, or null. With a
// campaign the record must fit it (mission count, ids, chapter); without one only its own
// layout is checked.
const char* ParseProgress(const std::vector<uint8_t>& b, const Campaign* c, ProgressRecord* r) {
  constexpr const char* kShort = "it is too short";
  if (b.size() < 8) return kShort;
  const int32_t n = WordAt(b, 4);
  if (n < 0) return "its campaign name has a negative length";
  size_t at = 8;
  if (b.size() < at + size_t(n) + 4) return kShort;
  // A longer name is read whole and kept to its first 30 bytes.
  std::memcpy(r->name, b.data() + at, std::min(size_t(n), size_t(kMaxNameBytes)));
  at += size_t(n);
  const int32_t count = WordAt(b, at);
  at += 4;
  if (c ? count != c->m_numMissions : (count < 0 || count > kCampaignMaxMissions))
    return "it was written for another number of missions";
  const size_t length = at + 4 * size_t(count) + 4 + 4 * kCampaignVariableWords + 8;
  if (b.size() < length) return kShort;
  r->states.resize(size_t(count));
  for (int32_t& v : r->states) v = WordAt(b, at), at += 4;
  r->current = WordAt(b, at), at += 4;
  for (int32_t& v : r->variables) v = WordAt(b, at), at += 4;
  r->entry = WordAt(b, at), at += 4;
  r->chapter = WordAt(b, at), at += 4;
  r->length = at;
  if (c) {
    if (!c->Mission(r->current)) return "its current mission is not in the campaign";
    if (r->entry != kCampaignNoEntry && !c->Mission(r->entry)) return "its entry mission is not in the campaign";
    if (r->chapter < 0 || r->chapter >= c->m_numChapters) return "its chapter is not in the campaign";
  }
  return nullptr;
}

// Why the bytes of a named save cannot be loaded, or null: the progress part as above, and in a
// save holding a mission an L that points past the progress part to a body inside the file.
const char* CheckSave(const std::vector<uint8_t>& b, const Campaign* c) {
  ProgressRecord r;
  if (const char* bad = ParseProgress(b, c, &r)) return bad;
  const int64_t l = WordAt(b, 0);
  if (l != 0 && (l < static_cast<int64_t>(r.length) || l >= static_cast<int64_t>(b.size())))
    return "its mission part is missing or cut off";
  return nullptr;
}

std::string gCampaignSaveError;

void SetSaveError(const std::string& text) {
  gCampaignSaveError = text;
  DebugPrintf("%s\n", text.c_str());
}

}  // namespace

bool CampaignSavePath(const char* name, std::string* path) {
  if (!name || !*name) return false;
  const size_t n = strnlen(name, kMaxSaveName + 1);
  if (n > kMaxSaveName) return false;
  // A save name is a plain file name of the saves folder.
  if (std::strpbrk(name, "\\/:") || std::strstr(name, "..")) return false;
  *path = std::string("settings\\saves\\") + name + ".sav";
  return true;
}

const char* CampaignSaveError() { return gCampaignSaveError.c_str(); }

int SaveCampaignProgress(const char* name, bool toTemp) {
  gCampaignSaveError.clear();
  if (!gCampaign) return 0;
  std::string path = kTempFile;
  if (!toTemp && !CampaignSavePath(name, &path)) return 0;
  fs::ReplacingFile out(path.c_str());
  FILE* f = out.File();
  const Campaign& c = *gCampaign;
  const uint32_t n = static_cast<uint32_t>(strnlen(c.m_name, sizeof c.m_name));
  bool ok = f && PutI32(f, 0) && PutI32(f, static_cast<int32_t>(n)) && std::fwrite(c.m_name, 1, n, f) == n &&
            PutI32(f, static_cast<int32_t>(c.m_missions.size()));
  for (const auto& m : c.m_missions) ok = ok && PutI32(f, m->m_completed);
  ok = ok && PutI32(f, c.m_currentMission ? c.m_currentMission->m_id : 0);
  for (int32_t v : gCampaignVariables) ok = ok && PutI32(f, v);
  ok = ok && PutI32(f, c.m_entryMissionId) && PutI32(f, gCurrentChapter);
  if (ok && out.Commit()) return 1;
  SetSaveError("The campaign progress could not be saved: " + std::string(out.Error()[0] ? out.Error() : "writing failed"));
  return 0;
}

int LoadCampaignProgress() {
  gCampaignSaveError.clear();
  if (!gCampaign) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(kTempFile, &bytes)) return 0;
  Campaign& c = *gCampaign;
  ProgressRecord r;
  if (const char* bad = ParseProgress(bytes, &c, &r)) {
    SetSaveError(std::string("The campaign progress cannot be read: ") + bad + ".");
    return 0;
  }
  std::memcpy(c.m_name, r.name, sizeof c.m_name);
  c.m_name[kMaxNameBytes] = '\0';
  for (size_t i = 0; i < r.states.size(); ++i) c.m_missions[i]->m_completed = r.states[i];
  SelectMission(&c, r.current);
  std::memcpy(gCampaignVariables, r.variables, sizeof r.variables);
  c.m_entryMissionId = r.entry;
  gCurrentChapter = r.chapter;
  return 1;
}

int SaveCampaignWithMission(const char* name, bool (*writeBody)(FILE*)) {
  if (!writeBody) writeBody = WriteSaveGame;
  std::string path;
  if (!CampaignSavePath(name, &path)) return 0;
  std::vector<uint8_t> temp;
  if (!ReadWhole(kTempFile, &temp) || temp.size() < 4) return 0;
  int64_t l = WordAt(temp, 0);
  if (l == 0) l = static_cast<int64_t>(temp.size());
  if (l < 4 || l > static_cast<int64_t>(temp.size())) {
    DebugPrintf("SaveCampaignWithMission: the progress part's length %lld does not fit %s\n",
                static_cast<long long>(l), kTempFile);
    return 0;
  }
  fs::ReplacingFile out(path.c_str());
  FILE* f = out.File();
  const bool ok = f && PutI32(f, static_cast<int32_t>(l)) &&
                  std::fwrite(temp.data() + 4, 1, static_cast<size_t>(l - 4), f) == static_cast<size_t>(l - 4) &&
                  writeBody(f);
  if (ok && out.Commit()) return 1;
  if (out.Error()[0]) SetSaveError(std::string("The game could not be saved: ") + out.Error());
  return 0;
}

int SaveCampaignUnderName(const char* name) {
  const int written = SaveCampaignProgress(name, false);
  CloseSaveGameMenu();
  gInGameMenuState = kMenuNone;
  return written;
}

void SaveCampaignProgressIfAbsent(const char* name) {
  if (!name || !*name) return;
  const std::string plain(name, strcspn(name, "."));
  std::string path;
  if (!CampaignSavePath(plain.c_str(), &path)) return;
  if (FILE* f = fs::Open(path.c_str(), "rb")) {
    std::fclose(f);
    return;
  }
  if (!SaveCampaignUnderName(plain.c_str())) TellCampaignSaveError();
}

void TellCampaignSaveError() {
  if (!gCampaignSaveError[0]) return;
  int width = 300, height = 140;
  ShowShellMessage(gCampaignSaveError.c_str(), &width, &height);
}

void LoadCampaignSave(const char* name) {
  std::string path;
  if (!CampaignSavePath(name, &path)) return;
  // A damaged save is refused and stays on disk; the progress in play is not touched.
  if (!CopySaveToTemp(name)) {
    TellCampaignSaveError();
    return;
  }
  const bool holdsMission = SaveHoldsMission(name) != 0;
  const bool onCampaignScreen = gShellController && gShellController->currentScreen == 61;
  if (holdsMission) std::snprintf(gPendingSaveName, sizeof gPendingSaveName, "%s", path.c_str());
  else if (onCampaignScreen) gCampaignReloadRequest = 1;
  CloseLoadGameMenu();
  gInGameMenuState = kMenuNone;
  if (holdsMission) {
    gCampaignGame = 1;
    gResumingSavedMission = 1;
  }
  GoToScreen(holdsMission ? 55 : 61);
}

namespace {

// Reads a named save whole and checks it: against the campaign it belongs to when that can be
// read, else against its own layout alone. False, and *reason says why, when it cannot be used.
bool ReadCheckedSave(const char* name, std::vector<uint8_t>* bytes, std::string* reason) {
  std::string path;
  if (!CampaignSavePath(name, &path)) {
    *reason = "it has no valid name";
    return false;
  }
  if (!ReadWhole(path.c_str(), bytes)) {
    *reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  std::unique_ptr<Campaign> owned;
  const Campaign* campaign = gCampaign;
  if (!campaign) {
    std::string ignored;
    owned = ReadCampaignFile(&ignored);
    campaign = owned.get();
  }
  if (const char* bad = CheckSave(*bytes, campaign)) {
    *reason = bad;
    return false;
  }
  return true;
}

}  // namespace

bool CheckCampaignSave(const char* name, std::string* reason) {
  std::vector<uint8_t> bytes;
  return ReadCheckedSave(name, &bytes, reason);
}

bool CopySaveToTemp(const char* name) {
  gCampaignSaveError.clear();
  std::vector<uint8_t> bytes;
  std::string reason;
  const std::string shown = name ? name : "";
  if (!ReadCheckedSave(name, &bytes, &reason)) {
    SetSaveError("The saved game " + shown + " cannot be loaded: " + reason + ".");
    return false;
  }
  // A checked save is never empty, so the copy always has bytes to write.
  fs::ReplacingFile out(kTempFile);
  const bool ok = out.File() && std::fwrite(bytes.data(), 1, bytes.size(), out.File()) == bytes.size();
  if (ok && out.Commit()) return true;
  SetSaveError("The saved game " + shown + " cannot be loaded: " + (out.Error()[0] ? out.Error() : "writing failed"));
  return false;
}

int32_t SaveHoldsMission(const char* name) {
  std::string path;
  std::vector<uint8_t> bytes;
  if (!CampaignSavePath(name, &path) || !ReadWhole(path.c_str(), &bytes) || bytes.size() < 4) return 0;
  return WordAt(bytes, 0);
}
