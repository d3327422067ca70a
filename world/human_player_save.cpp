// The human player's record of a mission save: version, name, tank, area count, the debrief
// texts of the mission script and the Player record.

#include <cstring>

#include "app/files/save_stream.h"
#include "app/memory/memory.h"
#include "world/human_player.h"
#include "world/save_game.h"
#include "world/script_services.h"

namespace {

// The seven debrief lines and the summary.
constexpr int kSavedTexts = kNumDebriefLines + 1;

// A text written as its length, then (when not 0) the text with its zero.
void WriteSavedText(SaveStream& file, const char* text) {
  // A null text and an empty one are both stored as length 0 and cannot be told apart on loading.
  // Longer texts are cut at 4096 characters, the most that ReadSavedText accepts.
  const size_t length = text ? strnlen(text, kMaxSavedDebriefText) : 0;
  file.WriteInt(static_cast<int32_t>(length));
  if (length == 0) return;
  char field[kMaxSavedDebriefText + 1];
  std::memcpy(field, text, length);
  field[length] = '\0';
  // The terminating zero is written too but not counted: "abc" becomes the length 3 followed by
  // four bytes.
  file.WriteString(field, static_cast<int>(length) + 1);
}

// The texts read before any is applied: one MemAlloc block of kSavedTexts fields.
struct StagedTexts {
  // Each field is one byte larger than the longest text, for its zero. The destructor frees the
  // block on every way out of Load, including the early failures.
  char* block = static_cast<char*>(MemAllocOrExit(size_t(kSavedTexts) * (kMaxSavedDebriefText + 1), "debrief texts"));
  bool present[kSavedTexts] = {};
  ~StagedTexts() { MemFree(block); }
  char* Text(int i) { return block + size_t(i) * (kMaxSavedDebriefText + 1); }
};

bool ReadSavedText(SaveStream& file, StagedTexts& staged, int index, int slot) {
  int32_t length = 0;
  file.ReadInt(&length);
  if (file.Failed()) return SaveGameFail("player %d: debrief text %d is missing", slot, index);
  // The length decides how much ReadString puts into a fixed field, so its range is checked before
  // it is used.
  if (length < 0 || length > kMaxSavedDebriefText)
    return SaveGameFail("player %d: debrief text %d has the length %d (at most %d)", slot, index, length,
                        kMaxSavedDebriefText);
  staged.present[index] = length > 0;
  // The writer puts nothing after a length of 0, so reading on would eat into the next value.
  if (length == 0) return true;
  char* text = staged.Text(index);
  file.ReadString(text, length + 1);
  if (file.Failed()) return SaveGameFail("player %d: debrief text %d is cut off", slot, index);
  // The zero must stand exactly at the length and not before: a length of 5 over "ab", a zero and
  // "cd" measures 2 and is refused.
  if (text[length] != '\0' || strnlen(text, size_t(length)) != size_t(length))
    return SaveGameFail("player %d: debrief text %d does not end where its length says", slot, index);
  return true;
}

}  // namespace

bool HumanPlayer::Save(SaveStream& file) {
  // Load reads into an existing tank, so a record without one would have no counterpart.
  if (!m_tank) return SaveGameFail("player %d has no tank to save", Slot());
  // The field is zeroed first, so the fixed 32 bytes carry nothing left over behind a short name.
  char name[kPlayerNameChars] = {};
  std::memcpy(name, m_name, strnlen(m_name, kPlayerNameChars - 1));
  file.WriteInt(kHumanPlayerRecordVersion);
  file.WriteString(name, kPlayerNameChars);
  // The order of the writes from the version to the Player record is the format, and Load reads in
  // the same order.
  m_tank->Save(file);
  file.WriteInt(m_areaCount);
  for (int i = 0; i < kNumDebriefLines; ++i) {
    file.WriteInt(Script().DebriefValue(i));
    WriteSavedText(file, Script().DebriefText(i));
  }
  WriteSavedText(file, Script().DebriefSummary());
  return Player::Save(file);
}

bool HumanPlayer::Load(SaveStream& file) {
  int32_t version = 0;
  file.ReadInt(&version);
  if (file.Failed()) return SaveGameFail("player %d: the record version is missing", Slot());
  // Only an exact match is accepted, so a change to the fields or their order needs a new
  // kHumanPlayerRecordVersion.
  if (version != kHumanPlayerRecordVersion)
    return SaveGameFail("Old save game version %d not compatible with %d", version, kHumanPlayerRecordVersion);
  char name[kPlayerNameChars] = {};
  file.ReadString(name, kPlayerNameChars);
  if (file.Failed()) return SaveGameFail("player %d: the name is missing", Slot());
  // The whole field is copied into m_name later, so a name without a zero must be stopped here.
  if (strnlen(name, kPlayerNameChars) == kPlayerNameChars) return SaveGameFail("player %d: the name has no end", Slot());
  if (!m_tank) return SaveGameFail("player %d has no tank to load the saved one into", Slot());
  // The tank loads straight into the live object, while the name, area count and debrief data wait
  // in locals.
  if (!m_tank->Load(file)) return SaveGameFail("player %d: the tank's record is damaged", Slot());
  int32_t areaCount = 0;
  file.ReadInt(&areaCount);
  if (file.Failed()) return SaveGameFail("player %d: the area count is missing", Slot());

  StagedTexts texts;
  int32_t values[kNumDebriefLines] = {};
  for (int i = 0; i < kNumDebriefLines; ++i) {
    file.ReadInt(&values[i]);
    if (file.Failed()) return SaveGameFail("player %d: debrief value %d is missing", Slot(), i);
    if (!ReadSavedText(file, texts, i, Slot())) return false;
  }
  if (!ReadSavedText(file, texts, kNumDebriefLines, Slot())) return false;

  // This is the last step that can fail; the fields and script texts below are set only after it
  // has succeeded.
  if (!LoadPlayerRecord(file)) return false;

  std::memcpy(m_name, name, sizeof m_name);
  m_areaCount = areaCount;
  for (int i = 0; i < kNumDebriefLines; ++i)
    Script().SetDebriefLine(i, values[i], texts.present[i] ? texts.Text(i) : nullptr);
  Script().SetDebriefSummary(texts.present[kNumDebriefLines] ? texts.Text(kNumDebriefLines) : nullptr);
  return true;
}
