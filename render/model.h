#pragma once
// Model: the loaded contents of one model file, or an instance of it. A template's own Model
// owns the file's data; an instance (the copy constructor) shares its name, named points,
// bounds, wreckage pieces and gun ports, and has its own clones of the part trees and the
// collision shapes and its own shot and fire positions, so that every object can animate,
// tint and scroll its model on its own.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class CollisionShape;
class ModelNode;

// One piece a destroyed model breaks into.
struct WreckagePiece {
  int16_t wreckModel = 0;  // index in the wreckage model registry
  Vector3 offset;          // from the model origin
  int16_t yaw = 0;
  int16_t pitch = 0;
  int16_t roll = 0;
  int32_t thrownOut = 1;  // the piece is thrown outwards
};

class Model : public MemObject {
 public:
  // Everything empty; owns its data.
  Model();
  // An instance of a template's Model.
  explicit Model(const Model& source);
  Model& operator=(const Model&) = delete;
  ~Model();

  // Reads the model file of that name (a missing or damaged file leaves the model empty) and
  // derives the gun port, shot and fire positions from its named points.
  void Load(const char* name);

  ModelNode* GetPart(int index) const;
  CollisionShape* GetCollisionShape(int index) const;
  // The first point whose name equals name without regard to case; the first point when none
  // does (or name is null); null without points.
  const Vector3* FindPoint(const char* name) const;

  char* m_name = nullptr;
  int32_t m_partCount = 0;
  ModelNode** m_parts = nullptr;
  int32_t m_pointCount = 0;
  Vector3* m_pointPositions = nullptr;
  char** m_pointNames = nullptr;
  float m_radius = 0.0f;
  Vector3 m_halfExtents;
  int32_t m_shapeCount = 0;
  CollisionShape** m_shapes = nullptr;
  int32_t m_wreckCount = 0;
  WreckagePiece* m_wreckPieces = nullptr;
  int32_t m_shotCount = 0;
  Vector3* m_shots = nullptr;
  int32_t m_gunportCount = 0;
  Vector3* m_gunports = nullptr;
  int32_t m_fireCount = 0;
  Vector3* m_fires = nullptr;
  int32_t m_ownsData = 1;
};

// 1 when part occurs in text without regard to case; 0 when either is null, empty or longer
// than 128 characters.
int NameContains(const char* text, const char* part);
