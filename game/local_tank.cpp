#include "game/local_tank.h"

#include "tank/hmntank.h"
#include "world/class_ids.h"
#include "world/human_player.h"

HumanTankObject* LocalTank() {
  if (!gLocalPlayer || !gLocalPlayer->m_tank) return nullptr;
  GameObject* tank = gLocalPlayer->m_tank;
  return tank->IsKindOf(kClassHumanTank) ? static_cast<HumanTankObject*>(tank) : nullptr;
}

CommandQueue* LocalTankCommands() {
  HumanTankObject* tank = LocalTank();
  return tank;
}

void IssueTankCommand(int kind, int32_t cycleSlot) {
  // Two words, as the weapon selection reads (slot, index); the input selects weapon 0.
  int32_t arguments[2] = {cycleSlot, 0};
  if (HumanTankObject* tank = LocalTank()) tank->IssueCommand(kind, arguments);
}
