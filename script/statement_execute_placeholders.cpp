// What the statements do when the script runs, until the run time gives each its work: the
// statements compile and dump, and running one changes nothing.

#include "script/script_statements.h"

// A class has exactly one definition of its Execute in the whole program. When a statement gets a
// real body in another source file, its line here has to go in the same change, or the linker
// reports a duplicate symbol. The bodies read no member and no global, so they may run in any
// order and any number of times with the same result, 0.
int CreateUnitAction::Execute() { return 0; }
int ProduceUnitAction::Execute() { return 0; }
int DestroyUnitAction::Execute() { return 0; }
int RemoveUnitAction::Execute() { return 0; }
int FreeUnitsAction::Execute() { return 0; }
int SetHealthAction::Execute() { return 0; }
// The 0 is a constant, not a reading: nothing is looked up and no variable is written, so a later
// statement finds the script's variables as they were.
int GetHealthAction::Execute() { return 0; }
int GetTankLocationAction::Execute() { return 0; }
int GetObjectLocationAction::Execute() { return 0; }
int CountObjectsAction::Execute() { return 0; }
int CountLocalObjectsAction::Execute() { return 0; }
int EndMissionAction::Execute() { return 0; }
int SetUseDefaultVictoryAction::Execute() { return 0; }
int DebriefLineAction::Execute() { return 0; }
int DebriefSummaryAction::Execute() { return 0; }
int ParTimeAction::Execute() { return 0; }
int AddToMissionRewardAction::Execute() { return 0; }
int SwitchToCampaignAction::Execute() { return 0; }
int PlayMessageAction::Execute() { return 0; }
int PlaySoundAction::Execute() { return 0; }
int ShowBillboardAction::Execute() { return 0; }
int HudDisplayAction::Execute() { return 0; }
int PrintErrorAction::Execute() { return 0; }
int GotoOverheadAction::Execute() { return 0; }
int SetGateAction::Execute() { return 0; }
int SetTeleporterAction::Execute() { return 0; }
int SetTportOwnerAction::Execute() { return 0; }
int CallAirStrikeAction::Execute() { return 0; }
int SetStrikeEdgeAction::Execute() { return 0; }
int KillerSatAction::Execute() { return 0; }
int NukeItAction::Execute() { return 0; }
int CreatePowerUpAction::Execute() { return 0; }
int RefreshWeaponsAction::Execute() { return 0; }
int CurrentWeaponAction::Execute() { return 0; }
// No record of ScriptVariables is touched here, so a value stored by AddInt still stands after
// this statement has run.
int ChangeVblAction::Execute() { return 0; }
int ChangeLocVblAction::Execute() { return 0; }
int AddOrderAction::Execute() { return 0; }
int OrderMoveAction::Execute() { return 0; }
int SetMovementPathAction::Execute() { return 0; }
int FlushOrdersAction::Execute() { return 0; }
int SetNavPointAction::Execute() { return 0; }
int UpdateNPAction::Execute() { return 0; }
int AddLocNavPointAction::Execute() { return 0; }
int AddObjNavPointAction::Execute() { return 0; }
int AddAnotherObjToNavPointAction::Execute() { return 0; }
int RemoveNavPointAction::Execute() { return 0; }
