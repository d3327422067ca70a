// The model drawer's ground shadow in the software builds: a node whose draw flags carry
// kDrawGroundShadow casts the shadow of shape (flags >> 2) & 3 under the object.

#include "render/model_mesh_data.h"
#include "render/soft/ground_shadows.h"
#include "render/submit_mesh.h"
#include "render/visual.h"

void AddNodeGroundShadow(uint8_t drawFlags, const Matrix34& toCamera, const Vector3& centre, const MeshData& mesh) {
  if (!(drawFlags & kDrawGroundShadow)) return;
  const float extents[3] = {mesh.m_halfExtents.x, mesh.m_halfExtents.y, mesh.m_halfExtents.z};
  AddSpotQuad(toCamera, centre, (drawFlags >> 2) & 3, mesh.m_radius, extents);
}
