#pragma once
// What the world's objects get of the rendering core through RenderServices: model instances
// from the templates, their root nodes, the visuals of the effect entities, the ground and the
// current camera.

#include "render/render_services.h"

class RenderCoreServices : public RenderServices {
 public:
  Model* TakeModelInstance(const char* name) override;
  void ReturnModelInstance(Model* model) override;
  void DescribeModel(Model* model, ModelDescription* out) override;
  int GunportCount(const Model* model) override;
  Vector3 GunportPosition(const Model* model, int index) override;
  bool GetDebrisPiece(const Model* model, int index, DebrisPieceInfo* out) override;
  const Matrix34* ModelMatrix(Model* model) override;
  void DetachFirstPart(Model* model) override;

  bool IsModelNode(Visual* node) override;
  void SetOwnLight(Visual* node, int lightKind) override;
  void SetColourTables(Visual* node, const uint8_t* colours) override;
  void SetTeamTint(Visual* node, int tint) override;
  void SetNodeMatrix(Visual* node, const Matrix34& matrix) override;
  void DrawNode(Visual* node) override;

  Visual* CloneVisual(Visual* visual) override;
  void DeleteVisual(Visual* visual) override;
  void SetVisualTransform(Visual* visual, const Vector3& position, bool resetRotation) override;
  void DrawVisual(Visual* visual) override;

  float GroundHeight(float x, float z) override;
  Vector3 GroundNormal(float x, float z) override;
  bool IsWaterCell(int column, int row) override;

  Vector3 CameraPosition() override;
};

// The rendering core's services, installed for the world (SetRenderServices).
RenderCoreServices& TheRenderCoreServices();
void InstallRenderCoreServices();
