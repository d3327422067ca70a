#include "shell/campaign_progress.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "shell/campaign_file.h"
#include "shell/campaign_flow.h"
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

bool GetI32(FILE* f, int32_t* v) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  return true;
}

bool ReadWhole(const char* path, std::vector<uint8_t>* out) {
  FILE* f = fs::Open(path, "rb");
  if (!f) return false;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + got);
  std::fclose(f);
  return true;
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

int SaveCampaignProgress(const char* name, bool toTemp) {
  if (!gCampaign) return 0;
  std::string path = kTempFile;
  if (!toTemp && !CampaignSavePath(name, &path)) return 0;
  FILE* f = fs::Open(path.c_str(), "wb");
  if (!f) return 0;
  const Campaign& c = *gCampaign;
  const uint32_t n = static_cast<uint32_t>(strnlen(c.m_name, sizeof c.m_name));
  bool ok = PutI32(f, 0) && PutI32(f, static_cast<int32_t>(n)) && std::fwrite(c.m_name, 1, n, f) == n &&
            PutI32(f, static_cast<int32_t>(c.m_missions.size()));
  for (const auto& m : c.m_missions) ok = ok && PutI32(f, m->m_completed);
  ok = ok && PutI32(f, c.m_currentMission ? c.m_currentMission->m_id : 0);
  for (int32_t v : gCampaignVariables) ok = ok && PutI32(f, v);
  ok = ok && PutI32(f, c.m_entryMissionId) && PutI32(f, gCurrentChapter);
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

int LoadCampaignProgress() {
  if (!gCampaign) return 0;
  FILE* f = fs::Open(kTempFile, "rb");
  if (!f) return 0;
  Campaign& c = *gCampaign;
  const char* bad = nullptr;
  int32_t skip = 0, n = 0, count = 0, current = 0, entry = 0, chapter = 0;
  char name[sizeof c.m_name] = {};
  std::vector<int32_t> states;
  int32_t variables[kCampaignVariableWords] = {};
  if (!GetI32(f, &skip) || !GetI32(f, &n)) {
    bad = "it is too short";
  } else if (n < 0 || static_cast<uint32_t>(n) > kMaxNameBytes) {
    bad = "its campaign name is longer than 30 characters";
  } else if (std::fread(name, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n) || !GetI32(f, &count)) {
    bad = "it is too short";
  } else if (count != c.m_numMissions) {
    bad = "it was written for another number of missions";
  } else {
    states.resize(static_cast<size_t>(count));
    for (int32_t& s : states)
      if (!bad && !GetI32(f, &s)) bad = "it is too short";
    if (!bad && !GetI32(f, &current)) bad = "it is too short";
    for (int32_t& v : variables)
      if (!bad && !GetI32(f, &v)) bad = "it is too short";
    if (!bad && (!GetI32(f, &entry) || !GetI32(f, &chapter))) bad = "it is too short";
    if (!bad && !c.Mission(current)) bad = "its current mission is not in the campaign";
    if (!bad && entry != kCampaignNoEntry && !c.Mission(entry)) bad = "its entry mission is not in the campaign";
    if (!bad && (chapter < 0 || chapter > c.m_numChapters)) bad = "its chapter is not in the campaign";
  }
  std::fclose(f);
  if (bad) {
    DebugPrintf("LoadCampaignProgress: %s is not read: %s\n", kTempFile, bad);
    return 0;
  }
  std::memcpy(c.m_name, name, sizeof c.m_name);
  c.m_name[kMaxNameBytes] = '\0';
  for (size_t i = 0; i < states.size(); ++i) c.m_missions[i]->m_completed = states[i];
  SelectMission(&c, current);
  std::memcpy(gCampaignVariables, variables, sizeof variables);
  c.m_entryMissionId = entry;
  gCurrentChapter = chapter;
  return 1;
}

int SaveCampaignWithMission(const char* name, bool (*writeBody)(FILE*)) {
  if (!writeBody) writeBody = WriteSaveGame;
  std::string path;
  if (!CampaignSavePath(name, &path)) return 0;
  std::vector<uint8_t> temp;
  if (!ReadWhole(kTempFile, &temp) || temp.size() < 4) return 0;
  int64_t l = static_cast<int64_t>(temp[0] | (temp[1] << 8) | (temp[2] << 16) | (static_cast<uint32_t>(temp[3]) << 24));
  if (l > INT32_MAX) l -= int64_t(1) << 32;
  if (l == 0) l = static_cast<int64_t>(temp.size());
  if (l < 4 || l > static_cast<int64_t>(temp.size())) {
    DebugPrintf("SaveCampaignWithMission: the progress part's length %lld does not fit %s\n",
                static_cast<long long>(l), kTempFile);
    return 0;
  }
  FILE* out = fs::Open(path.c_str(), "wb");
  if (!out) return 0;
  bool ok = PutI32(out, static_cast<int32_t>(l)) &&
            std::fwrite(temp.data() + 4, 1, static_cast<size_t>(l - 4), out) == static_cast<size_t>(l - 4) &&
            writeBody(out);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) fs::Remove(path.c_str());
  return ok ? 1 : 0;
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
  SaveCampaignUnderName(plain.c_str());
}

void LoadCampaignSave(const char* name) {
  std::string path;
  if (!CampaignSavePath(name, &path)) return;
  CopySaveToTemp(name);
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

bool CopySaveToTemp(const char* name) {
  std::string path;
  std::vector<uint8_t> bytes;
  if (!CampaignSavePath(name, &path) || !ReadWhole(path.c_str(), &bytes)) return false;
  FILE* out = fs::Open(kTempFile, "wb");
  if (!out) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && ok;
}

int32_t SaveHoldsMission(const char* name) {
  std::string path;
  if (!CampaignSavePath(name, &path)) return 0;
  FILE* f = fs::Open(path.c_str(), "rb");
  if (!f) return 0;
  int32_t l = 0;
  if (!GetI32(f, &l)) l = 0;
  std::fclose(f);
  return l;
}
