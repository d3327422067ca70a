/*
 * Answers the world's rendering requests by passing them to the template pools, the models and
 * their nodes, the terrain functions and the current camera. A null model or visual is handled
 * here with an empty result or no action, so callers need no test of their own. The single service
 * object is built on first use and registered by InstallRenderCoreServices.
 */
#include "render/model_services.h"

#include "render/camera.h"
#include "render/model.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "render/terrain_grid.h"
#include "render/visual.h"
#include "render/collision_shape.h"

// The leading :: picks the free function; without it the call would find this method again and
// recurse without end.
Model* RenderCoreServices::TakeModelInstance(const char* name) { return ::TakeModelInstance(name); }

void RenderCoreServices::ReturnModelInstance(Model* model) { ::ReturnModelInstance(model); }

// The description is reset before the null test, so a null model gives a default one and unused
// shape slots keep their defaults.
void RenderCoreServices::DescribeModel(Model* model, ModelDescription* out) {
  *out = ModelDescription{};
  if (!model) return;
  out->name = model->m_name;
  out->rootNode = model->GetPart(0);
  // The capped number is also what shapeCount reports, so shapes past kMaxObjectShapes are left
  // out of the description.
  const int32_t shapes = model->m_shapeCount < kMaxObjectShapes ? model->m_shapeCount : kMaxObjectShapes;
  for (int32_t i = 0; i < shapes; ++i) out->shapes[i] = model->GetCollisionShape(i);
  out->shapeCount = shapes;
  out->radius = model->m_radius;
  out->extents = model->m_halfExtents;
  out->debrisCount = model->m_wreckCount;
  out->debrisPieces = model->m_wreckPieces;
}

int RenderCoreServices::GunportCount(const Model* model) { return model ? model->m_gunportCount : 0; }

// A bad index gives a default vector, which looks like a real position; check the index against
// GunportCount to tell them apart.
Vector3 RenderCoreServices::GunportPosition(const Model* model, int index) {
  if (!model || !model->m_gunports || index < 0 || index >= model->m_gunportCount) return Vector3{};
  return model->m_gunports[index];
}

// On false, out is left as it was.
bool RenderCoreServices::GetDebrisPiece(const Model* model, int index, DebrisPieceInfo* out) {
  if (!model || !model->m_wreckPieces || index < 0 || index >= model->m_wreckCount) return false;
  const WreckagePiece& p = model->m_wreckPieces[index];
  out->wreckModel = p.wreckModel;
  out->offset = p.offset;
  out->yaw = p.yaw;
  out->pitch = p.pitch;
  out->roll = p.roll;
  out->thrown = p.thrownOut;
  return true;
}

// The pointer leads to the root's own matrix, not a copy, so later moves show through it and it
// must not outlive the node.
const Matrix34* RenderCoreServices::ModelMatrix(Model* model) {
  ModelNode* root = model ? model->GetPart(0) : nullptr;
  return root ? &root->m_matrix : nullptr;
}

void RenderCoreServices::DetachFirstPart(Model* model) {
  if (ModelNode* root = model ? model->GetPart(0) : nullptr) root->Unlink();
}

// This type test is what makes the static_casts in SetOwnLight and SetTeamTint valid; visuals of
// other kinds are ignored there.
bool RenderCoreServices::IsModelNode(Visual* node) { return node && node->IsKindOf(kVisualTypeModelNode); }

void RenderCoreServices::SetOwnLight(Visual* node, int lightKind) {
  if (!IsModelNode(node)) return;
  auto* n = static_cast<ModelNode*>(node);
  n->m_drawFlags |= kDrawOwnLight;
  n->m_lightKind = static_cast<uint8_t>(lightKind);
}

void RenderCoreServices::SetColourTables(Visual* node, const uint8_t* colours) {
  if (node) node->SetColourTables(colours);
}

void RenderCoreServices::SetTeamTint(Visual* node, int tint) {
  if (IsModelNode(node)) static_cast<ModelNode*>(node)->m_tintIndex = tint;
}

void RenderCoreServices::SetNodeMatrix(Visual* node, const Matrix34& matrix) {
  if (node) node->m_matrix = matrix;
}

void RenderCoreServices::DrawNode(Visual* node) {
  if (node) node->Draw();
}

Visual* RenderCoreServices::CloneVisual(Visual* visual) { return visual ? visual->Clone() : nullptr; }

void RenderCoreServices::DeleteVisual(Visual* visual) { delete visual; }

// Columns 0 to 2 hold the rotation and column 3 the position, so the position can be replaced
// while the rotation stays. A reset also removes any scale held in the first three columns.
void RenderCoreServices::SetVisualTransform(Visual* visual, const Vector3& position, bool resetRotation) {
  if (!visual) return;
  if (resetRotation) {
    const Matrix34 identity = IdentityMatrix34();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) visual->m_matrix.m[r][c] = identity.m[r][c];
    }
  }
  visual->m_matrix.m[0][3] = position.x;
  visual->m_matrix.m[1][3] = position.y;
  visual->m_matrix.m[2][3] = position.z;
}

void RenderCoreServices::DrawVisual(Visual* visual) {
  if (visual) visual->Draw();
}

float RenderCoreServices::GroundHeight(float x, float z) { return ::GroundHeight(x, z); }

Vector3 RenderCoreServices::GroundNormal(float x, float z) { return ::GroundNormal(x, z); }

bool RenderCoreServices::IsWaterCell(int column, int row) {
  // The grid is tested first, so nothing is indexed before a terrain exists and the answer is then
  // false.
  return gTerrainGrid && (gTerrainGrid[TerrainCellIndex(column, row)].flags & kCellWater) != 0;
}

Vector3 RenderCoreServices::CameraPosition() { return gCurrentCamera ? gCurrentCamera->m_position : Vector3{}; }

RenderCoreServices& TheRenderCoreServices() {
  // A function-local static lives until the program ends, so the pointer handed to
  // SetRenderServices stays valid.
  static RenderCoreServices services;
  return services;
}

void InstallRenderCoreServices() { SetRenderServices(&TheRenderCoreServices()); }
