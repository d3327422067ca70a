// fonts\camp.cmp and the campaign progress file over untrusted bytes. The first byte picks
// which: even, the rest is a campaign file (every list holds missions of the campaign, every
// mission a chapter not below 0); odd, the rest is a temporary progress file read into a
// fixed campaign of 10 missions (the reader takes it whole or leaves the campaign as it was),
// then the same bytes as a named save to load (a refused one is never copied).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/campaign_file.h"
#include "shell/campaign_progress.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if ((data[0] & 1) == 0) {
    std::string error;
    std::unique_ptr<Campaign> c = ParseCampaignText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), &error);
    if (!c) return 0;
    if (c->m_numMissions < 1 || static_cast<int>(c->m_missions.size()) != c->m_numMissions) std::abort();
    if (c->m_numChapters < 0 || c->m_numChapters > kCampaignMaxChapters) std::abort();
    for (const auto& m : c->m_missions) {
      if (m->m_chapter < 0 || m->m_name[sizeof m->m_name - 1] != '\0') std::abort();
      for (const CampaignMission* u : m->m_unlocks)
        if (!u || u != c->Mission(u->m_id)) std::abort();
      for (const CampaignMission* r : m->m_related)
        if (!r || r != c->Mission(r->m_id)) std::abort();
    }
    int first = 0, last = 0;
    for (int chapter = 0; chapter <= c->m_numChapters; ++chapter)
      if (ChapterRange(*c, chapter, &first, &last)) IsMissionPlayable(*c, first, last, first);
    return 0;
  }
  fuzz::GameFolder();
  static const char kCampaign[] = "10\t2\t0,5\t4,9\t0,0\n0\tcamp01.lfl\t0\t1\n";
  fuzz::PutFile("fonts/camp.cmp", reinterpret_cast<const uint8_t*>(kCampaign), sizeof kCampaign - 1);
  fuzz::PutFile("settings/saves/temp", data + 1, size - 1);
  if (!ParseCampaignFile()) std::abort();
  if (LoadCampaignProgress()) {
    if (!gCampaign->m_currentMission || gCampaign->m_name[30] != '\0') std::abort();
  } else {
    for (const auto& m : gCampaign->m_missions)
      if (m->m_completed) std::abort();
  }
  FreeCampaign();
  // The same bytes as a named save picked for loading: refused, it leaves the progress alone.
  static const uint8_t kProgress[] = {1, 2, 3, 4};
  fuzz::PutFile("settings/saves/temp", kProgress, sizeof kProgress);
  fuzz::PutFile("settings/saves/f.sav", data + 1, size - 1);
  std::string reason;
  const bool usable = CheckCampaignSave("f", &reason);
  if (CopySaveToTemp("f") != usable) std::abort();
  if (!usable && reason.empty()) std::abort();
  return 0;
}
