#pragma once
// MobileObject: the GameObject that moves. It carries an orientation matrix built from its
// placement, copies it into its model and collision shapes, and finds the objects it touches
// in the 3 x 3 world-grid cells around it. Base of the AI units, the player's tank, gates,
// checkpoints, explosions, transport ships and BallisticObject.

#include "world/game_object.h"

class MobileObject : public GameObject {
 public:
  MobileObject();
  MobileObject(const MobileObject& prototype);
  ~MobileObject() override = default;

  // GameObject::AddToWorld, the matrix into the model, then VISIBLE_IN_WORLD and SPEED.
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void Update() override;
  void UpdateCollisionShapes() override;
  int UpdateVisual() override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  const Matrix34* ObjectMatrix() override;

  // Prepends a contact for every object of the neighbourhood that this one touches (under
  // CanCollide, and approaching unless the pair is unconditional); true when any was added.
  virtual bool FindContacts(Contact** chain);
  // One tick of motion (nothing here; the moving classes override it).
  virtual void Move();
  virtual void CopyMatrixToModel();

  Matrix34 m_matrix;
  float m_speed = 0.0f;
  int32_t m_visible = 0;
};
