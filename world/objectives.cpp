#include "world/objectives.h"

#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "platform/fs/fs.h"
#include "world/level_file.h"

char gLevelObjectives[kObjectivesTextSize];
int32_t gCampaignRanking = 1;

namespace {

constexpr int kObjectivesLineSize = 128;
constexpr const char kObjectiveEnd[] = "OBJECTIVE_END";
constexpr std::size_t kObjectiveEndLength = sizeof kObjectiveEnd - 1;

// Reads lines until one holds the marker; false at the end of the file.
bool SkipPastLineWith(FILE* file, const char* marker) {
  char line[kObjectivesLineSize];
  while (std::fgets(line, sizeof line, file)) {
    if (std::strstr(line, marker)) return true;
  }
  return false;
}

// The text after "OBJECTIVE_BEGIN": "\n" written as backslash and n becomes a line break, the
// file's own line breaks are dropped; it ends at "OBJECTIVE_END", at the end of the file (or a
// byte 0xFF) or when the buffer is full.
void ReadObjectiveText(FILE* file) {
  std::size_t length = 0;
  gLevelObjectives[0] = '\0';
  while (length < kObjectivesTextSize - 1) {
    int c = std::fgetc(file);
    if (c == EOF || c == 0xFF) break;
    if (c == '\n') continue;
    if (c == '\\') {
      int next = std::fgetc(file);
      if (next == 'n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    gLevelObjectives[length++] = char(c);
    gLevelObjectives[length] = '\0';
    if (length >= kObjectiveEndLength &&
        std::memcmp(gLevelObjectives + length - kObjectiveEndLength, kObjectiveEnd, kObjectiveEndLength) == 0) {
      gLevelObjectives[length - kObjectiveEndLength] = '\0';
      return;
    }
  }
}

}  // namespace

void ReadMissionObjectives() {
  gCampaignRanking = 1;
  std::snprintf(gLevelObjectives, sizeof gLevelObjectives, "%s", kNoObjectivesText);

  char path[kLevelPathSize];
  std::snprintf(path, sizeof path, "%s\\%s", gLevelFolder, gLevelVars.mapText);
  if (FILE* file = gLevelVars.mapText[0] ? fs::Open(path, "r") : nullptr) {
    if (SkipPastLineWith(file, "CAMPAIGN_RANKING")) {
      int ranking = 0;
      if (std::fscanf(file, "%d\n", &ranking) == 1) gCampaignRanking = ranking;
      if (SkipPastLineWith(file, "OBJECTIVE_BEGIN")) ReadObjectiveText(file);
    }
    std::fclose(file);
  }
  if (!gNetworkGame) gLevelFunds[0] = gLevelFunds[1] = 0;
}
