#pragma once
// The six control values of a tank's command queue (the tank's CommandQueue derives from this):
// move x, move y (throttle), turn x, turn y, aim x, aim y.

class CommandControls {
 public:
  float m_moveX = 0.0f;
  float m_moveY = 0.0f;
  float m_turnX = 0.0f;
  float m_turnY = 0.0f;
  float m_aimX = 0.0f;
  float m_aimY = 0.0f;

  void SetMoveXY(float x, float y) {
    m_moveX = x;
    m_moveY = y;
  }
  void SetMoveX(float x) { m_moveX = x; }
  void SetThrottle(float y) { m_moveY = y; }
  void SetTurnXY(float x, float y) {
    m_turnX = x;
    m_turnY = y;
  }
  void SetTurn(float x) { m_turnX = x; }
  void SetTurnY(float y) { m_turnY = y; }
  void SetAimX(float x) { m_aimX = x; }
  void SetAimY(float y) { m_aimY = y; }
  void ClearControls();
  void ClearAim() {
    m_aimX = 0.0f;
    m_aimY = 0.0f;
  }
  // The aim gathered over n ticks becomes its mean; n of 0 or 1 changes nothing.
  void AverageAim(int n);
};
