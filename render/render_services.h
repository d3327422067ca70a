#pragma once
// What the world's objects need of the rendering core: model instances and their part trees,
// the effect entities' visuals, the terrain under a point and the camera. The rendering core
// installs its implementation with SetRenderServices; until it does (and in tests that install
// a fake), a neutral one answers: no models, flat dry ground at height 0, a camera at the
// origin.

#include <cstdint>

#include "app/core/orientation.h"

class Model;
class Visual;
class CollisionShape;

constexpr int kMaxObjectShapes = 4;

// What an object copies from the model instance it takes when it enters the world.
struct ModelDescription {
  const char* name = nullptr;  // the model name (its file path)
  Visual* rootNode = nullptr;  // part 0 of the instance, the node drawn and tinted
  int32_t shapeCount = 0;      // 0..4
  CollisionShape* shapes[kMaxObjectShapes] = {};
  float radius = 0.0f;
  Vector3 extents;  // half sizes on x, y and z
  int32_t debrisCount = 0;
  const void* debrisPieces = nullptr;
};

// One debris piece of a model: the wreckage model it becomes, its model-space offset and
// rotation, and whether it is thrown outwards.
struct DebrisPieceInfo {
  int16_t wreckModel = 0;
  Vector3 offset;
  int16_t yaw = 0;
  int16_t pitch = 0;
  int16_t roll = 0;
  int32_t thrown = 0;
};

class RenderServices {
 public:
  virtual ~RenderServices() = default;

  // Model instances.
  virtual Model* TakeModelInstance(const char* name);
  virtual void ReturnModelInstance(Model* model);
  virtual void DescribeModel(Model* model, ModelDescription* out);
  virtual int GunportCount(const Model* model);
  virtual Vector3 GunportPosition(const Model* model, int index);
  virtual bool GetDebrisPiece(const Model* model, int index, DebrisPieceInfo* out);
  // The world matrix of the model's root part (null when it has none).
  virtual const Matrix34* ModelMatrix(Model* model);
  // Takes the model's first part off its parent (a part stuck onto another model).
  virtual void DetachFirstPart(Model* model);

  // The root node of an instance.
  virtual bool IsModelNode(Visual* node);                 // class id 11
  virtual void SetOwnLight(Visual* node, int lightKind);  // draw flag bit 2 and the light kind
  virtual void SetColourTables(Visual* node, const uint8_t* colours);
  virtual void SetTeamTint(Visual* node, int tint);
  virtual void SetNodeMatrix(Visual* node, const Matrix34& matrix);
  virtual void DrawNode(Visual* node);

  // Effect entities' visuals.
  virtual Visual* CloneVisual(Visual* visual);
  virtual void DeleteVisual(Visual* visual);
  virtual void SetVisualTransform(Visual* visual, const Vector3& position, bool resetRotation);
  virtual void DrawVisual(Visual* visual);

  // Terrain.
  virtual float GroundHeight(float x, float z);
  virtual Vector3 GroundNormal(float x, float z);
  // The terrain cell (column x / 512, row z / 512) carries the water flag.
  virtual bool IsWaterCell(int column, int row);

  // The current camera's position.
  virtual Vector3 CameraPosition();
};

// Installs the rendering core's services (null restores the neutral ones).
void SetRenderServices(RenderServices* services);
RenderServices& Render();
