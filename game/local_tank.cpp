#include "game/local_tank.h"

#include "tank/hmntank.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"

namespace {

// The local tank while it has hit points.
HumanTankObject* LiveLocalTank() {
  HumanTankObject* tank = LocalTank();
  return tank && tank->m_hitPoints > 0 ? tank : nullptr;
}

}  // namespace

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

void PostLocalTankCommand(int code) {
  if (HumanTankObject* tank = LiveLocalTank()) tank->Post(code);
}

void AverageLocalTankAim(int ticks) {
  if (HumanTankObject* tank = LiveLocalTank()) tank->AverageAim(ticks);
}

void ClearLocalTankAim() {
  if (HumanTankObject* tank = LiveLocalTank()) tank->ClearAim();
}
