#pragma once
// AIObject: the base of every computer-steered unit and of the player's tank class (which
// inherits it without its order machinery). On top of MobileObject it carries the order list,
// a movement state machine that walks the unit one step per tick, the squad links, the AI
// attributes cached from the unit attributes, the unit's own cursor into the shared random
// table, the target bookkeeping and the unit's network control state. The base supplies the
// default of every operation; the unit classes replace the movement steps, the order handlers
// and the attack logic.
//
// Each tick the owner calls DispatchOrder (the handler of the head order) and then Update,
// which drops dead references and calls Move.

#include <cstdint>

#include "units/unit_order.h"
#include "world/mobile_object.h"

class ModelNode;
class MovementPath;
class Model;

// m_moveState values.
enum AIMoveState : int32_t {
  kMoveToPoint = 0,
  kMoveStopped = 1,
  kMoveFollow = 2,
  kMoveState4 = 4,
  kMoveIdle = 5,
  kMoveState7 = 7,
};

// m_aiFlags bits of the base (bit 0 belongs to the player's tank, bit 2 to the AI tank).
constexpr uint8_t kAIAvoidLeft = 0x2;      // the AVOID manoeuvre's obstacle lies to the left
constexpr uint8_t kAIRebuildMatrix = 0x8;  // the next Move rebuilds the transform and looks for contacts
constexpr uint8_t kAIGridLineTest = 0x10;  // the last free-line test used the walkability grid

// The type byte of an object that is being taken out of the world.
constexpr uint8_t kTypeLeavingWorld = 254;

class AIObject : public MobileObject {
 public:
  AIObject();
  // Copies only the MobileObject part of the prototype; the AI state starts as new.
  AIObject(const AIObject& prototype);
  // The order list back to the pool.
  ~AIObject() override;

  // GameObject / MobileObject operations.
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void Update() override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void ResolveGUIDs() override;
  void Move() override;
  // A damaging contact takes hit points (and may kill); any other contact is a bump that may
  // make the unit wait or back off.
  void OnHit(Contact* contact) override;

  // Orders (the handler of the head order's kind, once per tick before Update).
  virtual void DispatchOrder();
  virtual void DoMoveAt();
  virtual void DoMoveTo();
  virtual void DoFlee();
  virtual void DoGuardActive();
  virtual void ApproachOrderPoint();
  virtual void DoGuardLeash();
  virtual void DoAttack();
  virtual void DoAttackRange();
  virtual void DoReturnToBase();
  virtual void DoHide();
  virtual void DoAttackRockHop();
  virtual void DoWait();
  virtual void DoInRoute();
  virtual void DoAvoid();
  virtual void DoRabbleAdd();
  virtual void DoUnstick();

  // Movement steps by m_moveState.
  virtual void StepMoveToPoint();
  virtual void StepStopped();
  virtual void StepFollow();
  virtual void StepMoveState4();
  virtual void StepIdle();
  virtual void StepMoveState7();
  virtual void SetGoalFromOrder();
  virtual void OnGoalReached();

  // Squads: a chain through m_squadLeader (toward the head) and m_squadFollower.
  virtual void LeaveSquad();
  virtual void SetSquadLeader(AIObject* unit);
  virtual void SetSquadFollower(AIObject* unit);
  virtual void OnSquadMemberLeft(AIObject* unit);
  virtual void DisbandSquad();

  virtual void OnAttacked(GameObject* attacker, int damage);

  // Placing orders.
  virtual UnitOrder* AddSimpleOrder(int priority, int kind, GameObject* target);
  virtual UnitOrder* AddOrder(int priority, int kind, GameObject* target, const Vector3& point, int pathStep,
                              int value, int loop);
  virtual void ClearOrders(int priority);
  virtual void DropPathSteps();
  virtual void AddMoveOrder(int priority, const Vector3& point);
  virtual void SetRoute(int priority, MovementPath* route);
  virtual void AttackGUID(int priority, int32_t guid);
  virtual void AttackObject(int priority, GameObject* object);
  virtual void GuardGUID(int priority, int32_t guid);
  virtual void GuardPosition(int priority, const Vector3& point);
  virtual void GuardObject(int priority, GameObject* object);
  virtual void NextOrder();
  virtual UnitOrder* AddOrderToSquad(int priority, int kind, GameObject* target, const Vector3& point);
  virtual void RequestSquadOrder(AIObject* follower);
  virtual void FinishOrder();
  virtual void BeginOrder();

  // Movement.
  virtual void SetMoveTarget3(float x, float y, float z);
  virtual void SetMoveTarget(float x, float z);
  virtual void SetFollowTarget(GameObject* object);
  virtual void StopMoving();
  virtual bool IsPathClear(float x, float z);

  // Targeting and combat.
  virtual bool FindApproachPoint();
  virtual bool FindFlankPoint();
  virtual int TargetPriority();
  virtual GameObject* FindTarget(uint32_t mask, bool needSight);
  virtual GameObject* ScanCellForTarget(int cellX, int cellZ, float* bestDistance2, int* bestScore,
                                        GameObject* best, uint32_t mask, bool needSight);
  virtual uint32_t TargetFlagsMask();
  virtual int DamageAgainst(GameObject* target);

  // Network control.
  virtual bool IsLocallyControlled();
  virtual int GetControllerSlot();
  virtual void UpdateNetControl();
  virtual float DistanceToPlayer(int slot);
  virtual void SendNetUpdate();
  virtual bool IsAttacking();

  // The AI attributes.
  virtual int GetFiringAccuracy();
  virtual int GetDiscipline();
  virtual int GetIntelligence();
  virtual int GetAggression();
  virtual int GetOrderDiscipline();
  virtual float GetVisualRange();
  virtual bool FindHidePoint();
  virtual bool IsHidePointValid();
  virtual void CacheAIAttributes();

  virtual bool SidestepToward(const Vector3& point);
  virtual bool IsAtPoint(float x, float z);
  // The unit's own random stream (its cursor into the shared table).
  virtual int RandomInt(int n);
  virtual int RandomIntRange(int a, int b);
  virtual float RandomFloat(float x);
  virtual float RandomFloatRange(float a, float b);
  virtual float TravelDistance(int ticks);
  virtual Model* GetModel();
  virtual Model* GetModel2();
  virtual int PlayDeathSound(int count);
  virtual void StepDeadReckoning();
  virtual void SendHitPointUpdate();

  // Height above the unit's origin from which it aims (the AI tank's turret and barrel
  // pivots); 0 in the base.
  virtual float AimPivotHeight();

  // The head of the squad chain (bounded: a ring of links ends the walk).
  AIObject* SquadHead();
  // The AI set-up of entering the world, also run by Load.
  void SetUpAI(int32_t guid);

  int32_t m_randomIndex = 0;
  Vector3 m_netVelocity;
  int32_t m_netStepsLeft = 0;
  int32_t m_lastAvoidTick = 0;
  float m_stepX = 0.0f, m_stepZ = 0.0f;
  Vector3 m_hidePoint;
  GameObject* m_target = nullptr;
  int32_t m_targetGUID = 0;
  int32_t m_waitUntil = -1;
  int32_t m_lastSearchTick = 0;
  uint8_t m_aiFlags = 0;
  UnitOrder* m_orders = nullptr;  // the head = the current order; null only for the player's tank
  int32_t m_moveState = kMoveIdle;
  Vector3 m_goal;
  GameObject* m_orderObject = nullptr;
  int32_t m_orderObjectGUID = 0;
  Vector3 m_destination;
  AIObject* m_squadLeader = nullptr;
  AIObject* m_squadFollower = nullptr;
  int32_t m_firingAccuracy = 0;
  int32_t m_discipline = 0;
  int32_t m_intelligence = 99;
  int32_t m_aggression = 99;
  int32_t m_orderDiscipline = 99;
  float m_visualRange = 0.0f;
  float m_baseSpeed = 0.0f;
  int32_t m_ticksSinceAttacked = 0;
  int32_t m_avoidState = 0;
  int32_t m_avoidUntil = 0;
  int32_t m_lastSentHitPoints = -1;
  int32_t m_lastSyncTick = 0;
  GameObject* m_avoidObject = nullptr;

 private:
  // Identities read by Load until ResolveGUIDs turns them into pointers.
  int32_t m_squadLeaderGUID = 0;
  int32_t m_squadFollowerGUID = 0;
  int32_t m_avoidObjectGUID = 0;
};

// The longest squad chain a walk follows.
constexpr int kMaxSquadWalk = 1024;
