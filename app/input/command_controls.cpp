/*
 * Zeroes the six control values and averages aim that was summed over several ticks.
 */
#include "app/input/command_controls.h"

void CommandControls::ClearControls() {
  SetMoveXY(0.0f, 0.0f);
  SetTurnXY(0.0f, 0.0f);
  ClearAim();
}

void CommandControls::AverageAim(int n) {
  if (n <= 1) return;
  const float scale = 1.0f / static_cast<float>(n);
  m_aimX *= scale;
  m_aimY *= scale;
}
