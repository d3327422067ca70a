#pragma once
// The statement table's rows and their parse routines. Each routine starts with its keyword
// as the current token and gives the new node (a do-nothing node when the statement could not
// be read).

#include "script/script_nodes.h"

constexpr int kNumScriptStatements = 55;
// The keyword of a table row, null outside.
const char* ScriptStatementKeyword(int row);

ActionPtr GetAddOrderAction();
ActionPtr GetOldOrderMoveAction();
ActionPtr GetAddLocNavPointAction();
ActionPtr GetAddObjNavPointAction();
ActionPtr GetAddAnotherObjToNavPointAction();
ActionPtr GetAddToCampReward();
ActionPtr GetCallAirStrikeAction();
ActionPtr GetCreateUnitAction();
ActionPtr GetChangeVblAction();
ActionPtr GetChangeLocVblAction();
ActionPtr GetCountObjectsAction();
ActionPtr GetCountLocalObjectsAction();
ActionPtr GetCurrentWeaponAction();
ActionPtr GetCreateFallingPUAction();
ActionPtr GetCreateFixedPUAction();
ActionPtr GetDestroyUnitAction();
ActionPtr GetDebriefPrimaryAction();
ActionPtr GetDebriefSecondaryAction();
ActionPtr GetDebriefSummaryAction();
ActionPtr GetDebriefBonusAction();
ActionPtr GetEndMissionAction();
ActionPtr GetEvaluateAction();
ActionPtr GetForAction();
ActionPtr GetFlushOrderAction();
ActionPtr GetFreeUnitsAction();
ActionPtr GetGotoOverheadAction();
ActionPtr GetGetHealthAction();
ActionPtr GetLocationAction();
ActionPtr GetHudDisplayAction();
ActionPtr GetIfAction();
ActionPtr GetKillerSatAction();
ActionPtr GetNukeItAction();
ActionPtr GetPlayMessageAction();
ActionPtr GetPlaySoundAction();
ActionPtr GetPrintErrorAction();
ActionPtr GetProduceUnitAction();
ActionPtr GetParTimeAction();
ActionPtr GetRemoveUnitAction();
ActionPtr GetRemoveNavPointAction();
ActionPtr GetRefreshWeaponsAction();
ActionPtr GetSetOrderMoveAction();
ActionPtr GetSwitchAction();
ActionPtr GetSetHealthAction();
ActionPtr GetSetMovementPathAction();
ActionPtr GetSetMovementPathPriorityAction();
ActionPtr GetSetTeleporterAction();
ActionPtr GetSetTportOwnershipAction();
ActionPtr GetSetGateAction();
ActionPtr GetSetNavPointAction();
ActionPtr GetSetDetailNavPointAction();
ActionPtr GetSetUseDefaultVictoryAction();
ActionPtr GetSetStrikeEdgeAction();
ActionPtr GetShowBillboardAction();
ActionPtr GetSwitchToCampaign();
ActionPtr GetUpdateNPAction();
