/*
 * Loads the campaign description from a text file and answers questions about its missions.
 * ParseCampaignFile drops the old campaign, reads the file into one string and has
 * ParseCampaignText turn it into a Campaign, which then becomes gCampaign. The first line with
 * content is the header, which fixes the number of missions and chapters; later lines fill in
 * single missions. The Campaign owns its missions, and its lists hold plain pointers to them, so
 * such pointers end with FreeCampaign.
 */
#include "shell/campaign_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "shell/debrief_screen.h"

// An owning raw pointer: ParseCampaignFile releases a unique_ptr into it and FreeCampaign deletes
// it.
Campaign* gCampaign = nullptr;
int32_t gCampaignVariables[kCampaignVariableWords] = {};
int32_t gCurrentChapter = 0;
std::string gCampaignFileError;

namespace {

constexpr int kLineBuffer = 128;
constexpr const char* kCampaignFile = "fonts\\camp.cmp";

// A number as atoi reads it (blanks, sign, digits), held to 32 bits; *end after the digits.
int32_t ReadInt(const char* p, const char** end) {
  char* stop = nullptr;
  errno = 0;
  // strtoll saturates on overflow, so the clamp below also handles numbers too long for 64 bits.
  // Without digits the result is 0 and stop equals p.
  long long v = std::strtoll(p, &stop, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  if (end) *end = stop;
  return static_cast<int32_t>(v);
}

// Up to count comma-separated numbers; reading stops at the first not followed by a comma.
std::vector<int32_t> ReadNumbers(const std::string& field, int count) {
  // The result has count entries even for a short or empty field: "3,7" with count 4 gives 3, 7,
  // 0, 0. Callers can subscript it without checking the size.
  std::vector<int32_t> out(static_cast<size_t>(count), 0);
  const char* p = field.c_str();
  for (int i = 0; i < count; ++i) {
    const char* end = nullptr;
    out[static_cast<size_t>(i)] = ReadInt(p, &end);
    if (*end != ',') break;
    p = end + 1;
  }
  return out;
}

// The file's lines as the 128-character line buffer reads them.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t take = 0;
    while (at + take < text.size() && take < kLineBuffer - 1 && text[at + take] != '\n') ++take;
    const bool newline = at + take < text.size() && text[at + take] == '\n';
    // A piece holds at most 127 characters, so a line of 200 becomes pieces of 127 and 73. The
    // second is parsed as a line of its own and counts in the line numbers of later messages.
    if (!newline && at + take < text.size()) DebugPrintf("camp.cmp: a line longer than 126 characters was split\n");
    lines.push_back(text.substr(at, take));
    at += take + (newline ? 1 : 0);
  }
  return lines;
}

// Tab-separated fields, a run of tabs one separator; with singleAfter2 the second and third
// fields are parted by exactly one tab.
std::vector<std::string> SplitFields(const std::string& line, bool singleAfter2) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find('\t', at);
    if (end == std::string::npos) end = line.size();
    fields.push_back(line.substr(at, end - at));
    at = end;
    if (at >= line.size()) break;
    ++at;
    // Keeping the second separator single lets the third field be empty. "3", tab, "2", two tabs,
    // "4" gives 3, 2, an empty field and 4 with the flag, but 3, 2, 4 without it.
    if (!(singleAfter2 && fields.size() == 2))
      while (at < line.size() && line[at] == '\t') ++at;
  }
  return fields;
}

// A list of ids and ranges, at most n items and at most n entries in all; ranges are read in
// every item, or with lastSingle only in items followed by a comma. Ids outside 0..n-1 are
// skipped.
void ReadList(const std::string& field, int n, bool lastSingle, Campaign* c, std::vector<CampaignMission*>* out,
              int32_t* count, int line) {
  const char* p = field.c_str();
  bool outside = false, full = false;
  for (int item = 0; item < n && *p; ++item) {
    const char* comma = std::strchr(p, ',');
    const bool last = comma == nullptr;
    int32_t a = 0, b = 0;
    const char* end = nullptr;
    // With lastSingle, "2-5" yields only 2, while "2-5,7" yields 2 to 5 and 7.
    if (lastSingle && last) {
      a = b = ReadInt(p, nullptr);
    } else if (*p == '-') {
      // A leading minus is an open range start here, not a sign: "-4" means 0 to 4.
      a = 0;
      b = ReadInt(p + 1, nullptr);
    } else {
      a = b = ReadInt(p, &end);
      // A range whose end is below its start, such as "5-" read as 5 to 0, adds nothing and gives
      // no message.
      if (*end == '-') b = ReadInt(end + 1, nullptr);
    }
    // Only ids of the campaign are looked at, however wide the range is written.
    if (a < 0 || b >= n) outside = outside || a <= b;
    // With n = 10, "7-2000000000" is cut to 7..9, so the loop stays short. The clamp also keeps
    // the Mission call below from returning null.
    const int64_t from = a < 0 ? 0 : a, to = b >= n ? n - 1 : b;
    for (int64_t id = from; id <= to; ++id) {
      // A list never holds more entries than the campaign has missions, however many ranges
      // (or lines for the same mission) repeat them: a file cannot make it grow without bound.
      if (out->size() >= static_cast<size_t>(n)) {
        full = true;
        break;
      }
      out->push_back(c->Mission(static_cast<int>(id)));
      ++*count;
    }
    if (last || full) break;
    p = comma + 1;
  }
  if (outside) DebugPrintf("camp.cmp line %d: ids outside 0..%d skipped\n", line, n - 1);
  if (full) DebugPrintf("camp.cmp line %d: a list holds at most %d missions; the rest is skipped\n", line, n);
}

// Cuts text that is too long and always terminates it; size must be at least 1, or size - 1 wraps
// around.
void CopyField(char* out, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// Works by position, because ParseCampaignText creates the missions in id order. An id out of
// range gives null, which the callers use as their range check.
CampaignMission* Campaign::Mission(int id) const {
  return id >= 0 && id < static_cast<int>(m_missions.size()) ? m_missions[static_cast<size_t>(id)].get() : nullptr;
}

// Returns null and sets *error if there is no usable header; faults in later lines are only logged
// and skipped.
std::unique_ptr<Campaign> ParseCampaignText(const std::string& text, std::string* error) {
  std::unique_ptr<Campaign> c;
  int lineNumber = 0;
  for (const std::string& raw : SplitLines(text)) {
    ++lineNumber;
    size_t start = 0;
    while (start < raw.size() && raw[start] == ' ') ++start;
    std::string line = raw.substr(start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!c) {
      const std::vector<std::string> f = SplitFields(line, true);
      const int32_t n = f.empty() ? 0 : ReadInt(f[0].c_str(), nullptr);
      if (n < 1 || n > kCampaignMaxMissions) {
        *error = "the header names " + std::to_string(n) + " missions (1 to 10000 are playable)";
        return nullptr;
      }
      int32_t m = f.size() > 1 ? ReadInt(f[1].c_str(), nullptr) : 0;
      if (m > kCampaignMaxChapters) {
        DebugPrintf("camp.cmp: %d chapters, the first %d kept\n", m, kCampaignMaxChapters);
        m = kCampaignMaxChapters;
      }
      // m becomes a vector size in ReadNumbers, where a negative value would turn into a huge one.
      if (m < 0) m = 0;
      c = std::make_unique<Campaign>();
      c->m_numMissions = n;
      c->m_numChapters = m;
      // All missions must exist before any list is read, since a line may name missions described
      // further down.
      for (int id = 0; id < n; ++id) {
        auto mission = std::make_unique<CampaignMission>();
        mission->m_id = id;
        c->m_missions.push_back(std::move(mission));
      }
      const std::vector<int32_t> entries = ReadNumbers(f.size() > 2 ? f[2] : "", m);
      const std::vector<int32_t> ends = ReadNumbers(f.size() > 3 ? f[3] : "", m);
      c->m_chapterValues = ReadNumbers(f.size() > 4 ? f[4] : "", m);
      int k = 0;
      for (int g = 0; g < n; ++g) {
        // With ends 4 and 9 and 12 missions, 0..4 get chapter 0 and 5..9 chapter 1; beyond the
        // last end the number rises with each mission, 10 getting 2 and 11 getting 3. Testing k >=
        // m first keeps the subscript inside ends.
        if (k >= m || g > ends[static_cast<size_t>(k)]) ++k;
        c->m_missions[static_cast<size_t>(g)]->m_chapter = k;
      }
      for (int i = 0; i < m; ++i) {
        CampaignMission* entry = c->Mission(entries[static_cast<size_t>(i)]);
        CampaignMission* end = c->Mission(ends[static_cast<size_t>(i)]);
        if (!entry || !end) DebugPrintf("camp.cmp: chapter %d names a mission outside 0..%d\n", i, n - 1);
        // Unknown ids are left out, so a position in these lists need not equal the chapter
        // number; ChapterRange searches by m_chapter instead.
        if (entry) c->m_entryMissions.push_back(entry);
        if (end) c->m_endMissions.push_back(end);
      }
      continue;
    }
    const std::vector<std::string> f = SplitFields(line, false);
    // f[0] exists because the line is not empty. A first field without digits reads as mission 0.
    const int32_t id = ReadInt(f[0].c_str(), nullptr);
    CampaignMission* mission = c->Mission(id);
    if (!mission) {
      DebugPrintf("camp.cmp line %d: mission %d is outside 0..%d, skipped\n", lineNumber, id, c->m_numMissions - 1);
      continue;
    }
    const auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
    CopyField(mission->m_name, sizeof mission->m_name, field(1));
    // A second line for the same mission replaces its name, text and numbers, but adds to these
    // lists.
    ReadList(field(2), c->m_numMissions, false, c.get(), &mission->m_related, &mission->m_numRelated, lineNumber);
    ReadList(field(3), c->m_numMissions, true, c.get(), &mission->m_unlocks, &mission->m_numUnlocks, lineNumber);
    CopyField(mission->m_text, sizeof mission->m_text, field(4));
    const char* end = nullptr;
    // Needs a named string: end points into it and is still read on the lines after.
    const std::string pair = field(5);
    mission->m_pairFirst = ReadInt(pair.c_str(), &end);
    mission->m_pairSecond = *end == ',' ? ReadInt(end + 1, nullptr) : 0;
    mission->m_extraValue = ReadInt(field(6).c_str(), nullptr);
  }
  if (!c) {
    *error = "no header line";
    return nullptr;
  }
  // Cannot be null, as the header check demands at least one mission.
  c->m_currentMission = c->Mission(0);
  return c;
}

std::unique_ptr<Campaign> ReadCampaignFile(std::string* error) {
  FILE* file = fs::Open(kCampaignFile, "r");
  if (!file) {
    *error = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return nullptr;
  }
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return ParseCampaignText(text, error);
}

int ParseCampaignFile() {
  // The old campaign goes first, so after a failed read gCampaign is null. The campaign variables
  // are cleared only on success.
  FreeCampaign();
  std::unique_ptr<Campaign> c = ReadCampaignFile(&gCampaignFileError);
  if (!c) {
    DebugPrintf("ParseCampaignFile: %s: %s\n", kCampaignFile, gCampaignFileError.c_str());
    return 0;
  }
  gCampaignFileError.clear();
  gCampaign = c.release();
  std::memset(gCampaignVariables, 0, sizeof gCampaignVariables);
  return 1;
}

void FreeCampaign() {
  // The id has to be saved before the delete; without a current mission it becomes 0.
  gLastCampaignMissionId = gCampaign && gCampaign->m_currentMission ? gCampaign->m_currentMission->m_id : 0;
  delete gCampaign;
  gCampaign = nullptr;
}

CampaignMission* FindMissionById(const std::vector<CampaignMission*>& list, int id) {
  for (CampaignMission* m : list)
    if (m && m->m_id == id) return m;
  return nullptr;
}

CampaignMission* FindMissionByChapter(const std::vector<CampaignMission*>& list, int chapter) {
  for (CampaignMission* m : list)
    if (m && m->m_chapter == chapter) return m;
  return nullptr;
}

void SelectMission(Campaign* campaign, int id) {
  if (!campaign) return;
  if (campaign->m_currentMission && campaign->m_currentMission->m_id == id) return;
  // An unknown id leaves the current mission as it was.
  if (CampaignMission* m = campaign->Mission(id)) campaign->m_currentMission = m;
}

void SetEntryMission(Campaign* campaign, int id) {
  if (!campaign) return;
  campaign->m_entryMissions.clear();
  if (CampaignMission* m = campaign->Mission(id)) campaign->m_entryMissions.push_back(m);
  // The id is stored even if no mission has it; the entry list is then empty and ChapterRange
  // fails for every chapter.
  campaign->m_entryMissionId = id;
}

// With entries 0 and 5 and ends 4 and 9, chapter 1 gives 5 and 9. On failure *first and *last are
// left untouched.
bool ChapterRange(const Campaign& campaign, int chapter, int* first, int* last) {
  const CampaignMission* entry = FindMissionByChapter(campaign.m_entryMissions, chapter);
  const CampaignMission* end = FindMissionByChapter(campaign.m_endMissions, chapter);
  if (!entry || !end) return false;
  *first = entry->m_id;
  *last = end->m_id;
  return true;
}

// The first mission is open until completed; another needs a completed mission in the range that
// unlocks it. A completed mission is not playable again.
bool IsMissionPlayable(const Campaign& campaign, int first, int last, int id) {
  const CampaignMission* target = campaign.Mission(id);
  if (!target) return false;
  if (id == first && !target->m_completed) return true;
  // last itself is not examined: for 5 and 9 only missions 5..8 can unlock. Ids beyond the
  // campaign give null and are passed over.
  for (int i = first < 0 ? 0 : first; i < last; ++i) {
    const CampaignMission* m = campaign.Mission(i);
    if (!m || !m->m_completed || target->m_completed) continue;
    for (const CampaignMission* u : m->m_unlocks)
      if (u && u->m_id == id) return true;
  }
  return false;
}
