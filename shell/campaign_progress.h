#pragma once
// Campaign progress files under "settings\saves": the temporary file "temp", which carries
// progress between the campaign screen, the missions and the saved-games screen, and named
// saves "NAME.sav". Little-endian int32 fields: L (0, or in a save that also holds a mission
// the length of the progress part, where the mission body begins), the campaign name's length
// n and its n bytes, N, N completion states in id order, the current mission id, the 100
// campaign variables, the entry mission id (-22 none), the current chapter.

#include <cstdint>
#include <cstdio>
#include <string>

// "settings\saves\NAME.sav"; false for a name that is empty, too long or not a plain name.
bool CampaignSavePath(const char* name, std::string* path);

// Every writer here goes through a temporary file renamed over the old one: a write that fails
// (a full disk) keeps the old file, returns 0 and leaves its reason in CampaignSaveError.

// Writes gCampaign's progress to the temporary file (toTemp) or the named save: 1, or 0 when
// the file cannot be written.
int SaveCampaignProgress(const char* name, bool toTemp);
// Reads the temporary file into gCampaign: 1, or 0 when it is missing or does not fit the
// campaign (another mission count, a short file, ids or chapter outside the campaign): then
// nothing changes; a campaign name past 30 bytes is cut to 30; for a file that is there but damaged the reason is logged
// and kept in CampaignSaveError.
int LoadCampaignProgress();
// Writes the named save from the temporary file's progress part and the running mission
// (the save-game record): 1 written, 0 not (no temporary file, an L outside [4, its size],
// a file that cannot be written, a mission that cannot be saved: then no file is left).
// writeBody writes the mission (the game's save record).
int SaveCampaignWithMission(const char* name, bool (*writeBody)(FILE*) = nullptr);
// Writes the progress to the named save, then closes the save menu (menu state 0): 0 when the
// file cannot be written.
int SaveCampaignUnderName(const char* name);
// The name up to its first "." (all of it without one); written through SaveCampaignUnderName
// only when no save of that name exists yet (names match without regard to case).
void SaveCampaignProgressIfAbsent(const char* name);
// Loads the named save picked in the load menu: its copy becomes the temporary file and the
// load menu closes (menu state 0); a damaged save is refused with a message and nothing changes. A save holding a mission is resumed (the run-level screen
// with the save pending, a campaign game); one without goes to the campaign screen, which
// reads the progress again when it is the current screen.
void LoadCampaignSave(const char* name);
// Copies the named save over the temporary file: true when copied. A save that is damaged (too
// short, not fitting the campaign, a mission part outside the file) is refused: false, the
// temporary file is left as it was and CampaignSaveError says why.
bool CopySaveToTemp(const char* name);
// Whether the named save can be loaded; else false and *reason says why.
bool CheckCampaignSave(const char* name, std::string* reason);
// The player-facing reason of the last failed save, load or copy here ("" when none).
const char* CampaignSaveError();
// Shows CampaignSaveError in the shell's message box, when there is one.
void TellCampaignSaveError();
// L of the named save: non-zero when it holds a mission; 0 when it cannot be read.
int32_t SaveHoldsMission(const char* name);
