#pragma once
// The campaign: a fixed series of missions in chapters, read from the text file
// "fonts\camp.cmp" each time the campaign screen is entered, with the progress of play (which
// missions are completed, the current and entry missions).
//
// The file: lines of at most 127 characters (a longer one is split), leading spaces skipped,
// empty lines and lines starting with '#' skipped. The first other line is the header, tab
// separated: N missions, M chapters (at most 50), the M entry mission ids and the M end ids
// (comma separated), M chapter values. Every later line describes one mission: id, level file
// name, related ids, unlocked ids (lists of ids and ranges a-b), text, "a,b", a value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kCampaignVariableWords = 100;
constexpr int kCampaignMaxChapters = 50;
constexpr int kCampaignMaxMissions = 10000;
constexpr int kCampaignNoEntry = -22;

struct CampaignMission {
  int32_t m_chapter = 0;
  int32_t m_extraValue = 0;
  int32_t m_id = 0;
  int32_t m_numUnlocks = 0;
  int32_t m_numRelated = 0;
  std::vector<CampaignMission*> m_unlocks;
  std::vector<CampaignMission*> m_related;
  char m_name[50] = {};
  char m_text[255] = {};
  int32_t m_pairFirst = 0, m_pairSecond = 0;
  int32_t m_completed = 0;
};

class Campaign {
 public:
  int32_t m_numMissions = 0;
  int32_t m_numChapters = 0;
  std::vector<int32_t> m_chapterValues;
  int32_t m_entryMissionId = kCampaignNoEntry;
  CampaignMission* m_currentMission = nullptr;
  std::vector<std::unique_ptr<CampaignMission>> m_missions;  // ids 0 .. N - 1, owned
  std::vector<CampaignMission*> m_entryMissions;
  std::vector<CampaignMission*> m_endMissions;
  char m_name[32] = {};

  // The mission with the id, or null.
  CampaignMission* Mission(int id) const;
};

// Null while no campaign screen is active.
extern Campaign* gCampaign;
// The campaign's copy of the mission scripts' campaign variables.
extern int32_t gCampaignVariables[kCampaignVariableWords];
// The chapter being played.
extern int32_t gCurrentChapter;

// Parses a campaign from the file's text. Null (and *error says why) for a file the game
// cannot play: no header, fewer than one mission or more than 10000. Ids outside 0..N-1 are
// skipped and chapters beyond 50 left out, each with a diagnostic; a line split at 127
// characters is logged.
std::unique_ptr<Campaign> ParseCampaignText(const std::string& text, std::string* error);
// Reads and parses "fonts\camp.cmp" on its own (gCampaign untouched): null, and *error says
// why, when it is missing or unplayable.
std::unique_ptr<Campaign> ReadCampaignFile(std::string* error);
// Why the last ParseCampaignFile failed ("" after one that succeeded).
extern std::string gCampaignFileError;
// Reads "fonts\camp.cmp" into gCampaign, mission 0 current, the campaign variables zeroed:
// 1, or 0 (with a diagnostic, gCampaign null) when the file is missing or unplayable.
int ParseCampaignFile();
// Records the current mission's id for the debrief map and destroys the campaign.
void FreeCampaign();

CampaignMission* FindMissionById(const std::vector<CampaignMission*>& list, int id);
CampaignMission* FindMissionByChapter(const std::vector<CampaignMission*>& list, int chapter);
void SelectMission(Campaign* campaign, int id);
void SetEntryMission(Campaign* campaign, int id);
// The chapter's entry and end mission ids; false when the chapter has either missing.
bool ChapterRange(const Campaign& campaign, int chapter, int* first, int* last);
// Whether the mission may be started, given its chapter's range.
bool IsMissionPlayable(const Campaign& campaign, int first, int last, int id);
