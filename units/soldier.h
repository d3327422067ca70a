#pragma once
// The infantry unit: an animated figure that walks straight legs, always upright, fires its
// personal weapon with a short firing animation (or, with no player near, has the outcome
// settled at once), may fire a second weapon, carries one satchel charge for structures and is
// crushed by a player's tank driving into it fast.

#include <cstdint>
#include <vector>

#include "units/ai_object.h"

class ProjectileWeaponSystem;

// The soldier's animations: entries of its model's tracks, with their lengths in ticks.
constexpr int kSoldierRun = 0;
constexpr int kSoldierFire = 1;
constexpr int kSoldierCrouch = 2;
constexpr int kSoldierStand = 5;

// A player's tank kills a soldier it touches above these (horizontal speed squared, or the
// tank's own speed value).
constexpr float kCrushSpeed2 = 20.0f;
constexpr float kCrushDriveSpeed = 10.0f;
// The shot leaves this many ticks before the fire animation ends.
constexpr int kShotLead = 5;
// The crouch after StopMoving lasts this long.
constexpr int kCrouchTicks = 208;

// The animation entry's track length and loop flag (length 0: not an entry of the table).
struct SoldierAnimation {
  int ticks;
  bool loop;
};
SoldierAnimation SoldierAnimationOf(int animation);

class SoldierObject : public AIObject {
 public:
  SoldierObject();
  SoldierObject(const SoldierObject& prototype);
  ~SoldierObject() override;

  int16_t GetStateCode() const override;
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void OnHit(Contact* contact) override;
  void Die(GameObject* attacker) override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;

  void DoGuardActive() override;
  void DoAttack() override;
  void DoAttackRange() override;
  void DoRabbleAdd() override;
  void StepFollow() override;
  void StepMoveState7() override;
  void SetMoveTarget(float x, float z) override;
  void SetFollowTarget(GameObject* target) override;
  void StopMoving() override;
  uint32_t TargetFlagsMask() override;
  int DamageAgainst(GameObject* target) override;

  virtual void PlayRunAnimation() { ChooseAnimation(kSoldierRun); }
  virtual void PlayFireAnimation() { ChooseAnimation(kSoldierFire); }
  virtual void PlayStandAnimation() { ChooseAnimation(kSoldierStand); }
  virtual void PlayCrouchAnimation() {
    ChooseAnimation(kSoldierCrouch);
    m_stance = 2;
  }

  // The entry chosen last (-1 none) and its length in ticks.
  int CurrentAnimation() const { return m_animation; }
  int CurrentAnimationLength() const;
  // The spread in yaw steps of a firing accuracy: a quarter of the missing percentage, in
  // degrees turned into 2048ths of a turn.
  static int Spread(int accuracy);

  int32_t m_actionEndTick = 0;
  int32_t m_reserved = 0;
  int16_t m_restPitch = 0;
  int16_t m_satchels = 1;
  uint8_t m_stance = 0;
  int32_t m_useSecondWeapon = 0;
  ProjectileWeaponSystem* m_weapon = nullptr;
  ProjectileWeaponSystem* m_secondWeapon = nullptr;

 private:
  // Sets the tracks' duration and loop and restarts them, only when the entry changes.
  void ChooseAnimation(int animation);
  // Both weapon systems built afresh from the unit's first and second weapon.
  void BuildWeapons();
  // Deletes both weapon systems and nulls them.
  void DeleteWeapons();
  // The unit attrib's SPEED (the current speed without one).
  float AttribSpeed() const;
  // The weapon plants its object at the target with the accuracy roll's outcome.
  void ResolveFiring(GameObject* target);
  bool IsSatchelErrand(const GameObject* target) const;
  // MOVE_TO path steps along the first cells of a planned path, while a share of the squared
  // distance to the target lasts.
  void WalkPathPart(const std::vector<Vector3>& points, float distance2);

  int m_animation = -1;
};
