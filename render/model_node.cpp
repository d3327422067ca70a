/*
 * Links model nodes into trees, draws them, and drives their keyframe tracks and texture
 * scrolling. A node owns its mesh and its children, which hang in a sibling chain from
 * m_firstChild. Draw walks the tree depth first, combining each node's matrix with its parent's on
 * matrix stack 0 and submitting each mesh with the root's draw settings. The animation calls
 * change the tracks that the next Draw advances, and the measuring calls work on raw mesh vertices
 * without applying node matrices.
 */
#include "render/model_node.h"

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/transform.h"
#include "app/files/texture_images.h"
#include "render/model_anim_track.h"
#include "render/model_arrays.h"
#include "render/model_mesh_data.h"
#include "render/model_module.h"
#include "render/point_lights.h"
#include "render/sim_ticks.h"
#include "render/submit_mesh.h"
#include "render/texture_handle.h"
#include "render/view_matrices.h"

namespace model_module_detail {
// Where NextInTree stops climbing, so that a walk started inside a larger tree does not run on
// into the siblings of its start. With null here the climb goes up to the topmost parent.
ModelNode* gWalkRoot = nullptr;
}

using model_module_detail::gWalkRoot;

ModelNode::ModelNode(const char* name) : m_name(CopyModelText(name)) {}

// Deleting a node also deletes the siblings after it, which is how deleting m_firstChild frees all
// the children. Call Unlink first to delete one node with its own subtree only.
ModelNode::~ModelNode() {
  // The siblings after this node one by one, so that a long chain does not recurse.
  for (ModelNode* sibling = m_next; sibling;) {
    ModelNode* after = sibling->m_next;
    sibling->m_next = nullptr;
    sibling->m_prev = nullptr;
    delete sibling;
    sibling = after;
  }
  delete m_firstChild;
  MemFree(m_name);
  delete m_mesh;
}

bool ModelNode::IsKindOf(int type) const { return type == kVisualTypeModelNode; }

int ModelNode::GetType() const { return kVisualTypeModelNode; }

// Takes ownership of mesh. The equality test keeps a repeated call from deleting the mesh the node
// is about to keep.
void ModelNode::SetMesh(MeshData* mesh) {
  if (mesh == m_mesh) return;
  delete m_mesh;
  m_mesh = mesh;
}

void ModelNode::SetName(const char* name) {
  MemFree(m_name);
  m_name = CopyModelText(name);
}

// Appends at the end, so children keep the order they were added in. The child's old links are
// overwritten, so a child that is still in another chain must be unlinked first.
void ModelNode::AddChild(ModelNode* child) {
  if (!child) return;
  child->m_parent = this;
  child->m_next = nullptr;
  if (!m_firstChild) {
    child->m_prev = nullptr;
    m_firstChild = child;
    return;
  }
  ModelNode* last = m_firstChild;
  while (last->m_next) last = last->m_next;
  last->m_next = child;
  child->m_prev = last;
}

void ModelNode::AddChildFront(ModelNode* child) {
  if (!child) return;
  child->m_parent = this;
  child->m_prev = nullptr;
  child->m_next = m_firstChild;
  if (m_firstChild) m_firstChild->m_prev = child;
  m_firstChild = child;
}

void ModelNode::Unlink() {
  if (m_parent && m_parent->m_firstChild == this) m_parent->m_firstChild = m_next;
  if (m_prev) m_prev->m_next = m_next;
  if (m_next) m_next->m_prev = m_prev;
  m_parent = nullptr;
  m_next = nullptr;
  m_prev = nullptr;
}

// Depth-first step: the first child, else the next sibling of this node or of its nearest ancestor
// that has one. Null ends the walk.
ModelNode* ModelNode::NextInTree() const {
  if (m_firstChild) return m_firstChild;
  for (const ModelNode* n = this; n && n != gWalkRoot; n = n->m_parent) {
    if (n->m_next) return n->m_next;
  }
  return nullptr;
}

int ModelNode::TreeDepth() const {
  int deepest = 0;
  for (const ModelNode* child = m_firstChild; child; child = child->m_next) {
    const int d = child->TreeDepth();
    if (d > deepest) deepest = d;
  }
  return deepest + 1;
}

// Copies the subtree but not the siblings. The matrix of a node without a mesh is copied by its
// parent's loop, so a root without a mesh keeps the matrix a new node starts with.
ModelNode* ModelNode::Clone() const {
  ModelNode* copy = new ModelNode("instance");
  for (const ModelNode* child = m_firstChild; child; child = child->m_next) {
    ModelNode* childCopy = child->Clone();
    if (!childCopy) {
      delete copy;
      return nullptr;
    }
    copy->AddChild(childCopy);
    childCopy->m_matrix = child->m_matrix;
  }
  if (m_mesh) {
    copy->m_mesh = m_mesh->Clone();
    if (!copy->m_mesh) {
      delete copy;
      return nullptr;
    }
    copy->m_matrix = m_matrix;
  }
  copy->m_drawFlags = m_drawFlags;
  return copy;
}

namespace {

// Rebuilds the polygon records of a mesh for this frame's submission.
void PreparePolygons(MeshData* mesh) {
  float* pairs = (gTextureImages && mesh->m_workUVs) ? mesh->m_workUVs : mesh->m_uvs;
  for (int32_t f = 0; f < mesh->m_faceCount; ++f) {
    RenderPoly& poly = mesh->m_polys[f];
    poly.vertexCount = 3;
    poly.vertices = &mesh->m_vertexPtrs[3 * f];
    poly.vertexData = pairs + 6 * f;
  }
  // The pipeline scales the working pairs in place, so they are refreshed from m_uvs for each
  // submission; otherwise the scaling would build up from frame to frame.
  if (gTextureImages && mesh->m_workUVs && mesh->m_uvs) {
    const int32_t floats = 6 * mesh->m_faceCount;
    for (int32_t i = 0; i < floats; ++i) mesh->m_workUVs[i] = mesh->m_uvs[i];
  }
}

// Needs a node with a mesh. Flags, tint and colour table come from root, so those set on a child
// have no effect here.
void SubmitNode(const ModelNode* root, const ModelNode* node, const Matrix34& world) {
  MeshData* mesh = node->m_mesh;
  mesh->AdvanceFaceFrames();
  Matrix34 toCamera;
  MultiplyTransforms(&toCamera, gWorldToCamera, world);
  const Vector3 position{world.m[0][3], world.m[1][3], world.m[2][3]};
  PreparePolygons(mesh);
  // Only a node without a parent adds the light, so a model gives one light, not one per part.
  if ((root->m_drawFlags & kDrawOwnLight) && !node->m_parent) {
    AddPointLight(position, mesh->m_radius, 0.0f, node->m_lightKind, &world);
  }
  const float farDistance = (root->m_drawFlags & kDrawFixedFar)
                                ? 61000.0f
                                : static_cast<float>(*GetModelDrawDistance() - 1024);
  const float depth = toCamera.m[2][3];
  AddNodeGroundShadow(root->m_drawFlags, toCamera, position, *mesh);
  if (root->m_drawFlags & kDrawNoColourTable) {
    SubmitMesh(toCamera, ModelMeshFlags(root->m_drawFlags, 0, false, depth, mesh->m_radius), farDistance,
               &position, mesh->m_radius, mesh->m_vertices, mesh->m_transformed, mesh->m_vertexCount,
               mesh->m_polys, mesh->m_faceCount, nullptr, nullptr, &world);
  } else if (root->m_groundFlag) {
    SubmitGroundMesh(toCamera, mesh->m_vertices, mesh->m_transformed, mesh->m_vertexCount,
                     mesh->m_polys, mesh->m_faceCount);
  } else {
    const uint32_t flags = ModelMeshFlags(root->m_drawFlags, static_cast<uint32_t>(root->m_tintIndex), true,
                                          depth, mesh->m_radius);
    SubmitMesh(toCamera, flags, farDistance, &position, mesh->m_radius, mesh->m_vertices,
               mesh->m_transformed, mesh->m_vertexCount, mesh->m_polys, mesh->m_faceCount,
               root->m_colourTable2, nullptr, &world);
  }
}

}  // namespace

// The inner loop pops once for each node it leaves, matching the push made on entry, so a sibling
// starts again from the parent's world matrix. The multiply order must be 1 for parent x local.
void ModelNode::Draw() {
  SelectMatrixStack(0);
  LoadIdentityMatrix();
  ModelNode* n = this;
  for (;;) {
    // Advance may rewrite the node's matrix, so it has to run before the matrix is multiplied in.
    if (n->m_mesh && n->m_mesh->m_track) n->m_mesh->m_track->Advance(&n->m_matrix);
    PushMatrix();
    MultiplyTopMatrix(n->m_matrix);
    if (n->m_mesh) {
      Matrix34 world;
      GetTopMatrix(&world);
      SubmitNode(this, n, world);
    }
    if (n->m_firstChild) {
      n = n->m_firstChild;
      continue;
    }
    for (;;) {
      PopMatrix();
      // Tested before m_next, so the siblings of the node Draw was called on are not drawn.
      if (n == this) return;
      if (n->m_next) {
        n = n->m_next;
        break;
      }
      n = n->m_parent;
    }
  }
}

// --- Animation -------------------------------------------------------------------------------

namespace {

// Returns 1 if the tree holds at least one track, else 0; the animation calls pass this on.
template <class Change>
int ForEachTrack(ModelNode* root, Change change) {
  int found = 0;
  ForEachNode(root, [&](ModelNode* n) {
    if (n->m_mesh && n->m_mesh->m_track) {
      change(n, *n->m_mesh->m_track);
      found = 1;
    }
  });
  return found;
}

}  // namespace

int ModelNode::StartAnim() { return StartAnimAt(0); }

// Backdates the start: at game tick 1000 with ticksAgo 30 the start tick becomes 970.
int ModelNode::StartAnimAt(int32_t ticksAgo) {
  return ForEachTrack(this, [&](ModelNode*, AnimTrack& t) {
    t.m_playing = 1;
    t.m_startTick = gGameTick - ticksAgo;
  });
}

int ModelNode::StopAnim() {
  return ForEachTrack(this, [](ModelNode*, AnimTrack& t) { t.m_playing = 0; });
}

// Also stops playback, so start the animation after setting the duration.
int ModelNode::SetAnimDuration(int32_t ticks) {
  return ForEachTrack(this, [&](ModelNode*, AnimTrack& t) {
    t.m_playing = 0;
    t.m_duration = ticks;
  });
}

int ModelNode::SetAnimLoop(int32_t flag) {
  return ForEachTrack(this, [&](ModelNode*, AnimTrack& t) { t.m_looping = flag; });
}

int ModelNode::SetAnimPhase(float phase) {
  return ForEachTrack(this, [&](ModelNode* n, AnimTrack& t) {
    const float span = static_cast<float>(t.m_keyCount > 1 ? t.m_keyCount - 1 : 0);
    float p = phase < 0.0f ? 0.0f : (phase > 1.0f ? 1.0f : phase);
    // The whole part of the scaled phase is the key, the rest the blend towards the next: 5 keys
    // and phase 0.6 give 4 x 0.6 = 2.4, so key 2 and fraction 0.4. Phase 1 gives the last key with
    // fraction 0.
    t.m_currentKey = static_cast<int32_t>(span * p);
    const float fraction = p * span - static_cast<float>(t.m_currentKey);
    t.Evaluate(&n->m_matrix, fraction);
  });
}

// --- Texture-coordinate scrolling --------------------------------------------------------------

void ModelNode::CopyUVs(const ModelNode& source) {
  const MeshData* from = source.m_mesh;
  MeshData* to = m_mesh;
  if (!from || !to || !from->m_uvs || !to->m_uvs) return;
  const int32_t faces = from->m_faceCount < to->m_faceCount ? from->m_faceCount : to->m_faceCount;
  for (int32_t i = 0; i < 6 * faces; ++i) to->m_uvs[i] = from->m_uvs[i];
}

// Gathers pointers to the u or v values of this node's own mesh, for faces with the given texture
// whose first vertex lies on the chosen side of threshold in x. The pointers lead into m_uvs, so
// they hold only while that array exists.
int ModelNode::CollectScrollUVs(float** out, int capacity, const TextureHandle* texture, int vFlag,
                                int side, float threshold) {
  if (!out || capacity <= 0) return 0;
  int written = 0;
  MeshData* mesh = m_mesh;
  if (mesh && mesh->m_uvs && mesh->m_vertices) {
    for (int32_t f = 0; f < mesh->m_faceCount; ++f) {
      if (mesh->m_polys[f].texture != texture) continue;
      // Vertex number 3f is the face's first vertex when every face has its own three
      // vertices in order; beyond the vertices, the face's own first vertex stands in.
      int index = 3 * f < mesh->m_vertexCount ? 3 * f : mesh->VertexIndexOfSlot(3 * f);
      if (index < 0) continue;
      const float x = mesh->m_vertices[index].x;
      const bool selected = side == 0 ? x > threshold : x <= threshold;
      if (!selected) continue;
      // Takes whole faces only and keeps one entry for the closing null: capacity 7 holds two
      // faces and the null, capacity 6 just one face.
      if (written + 3 > capacity - 1) break;
      mesh->m_polys[f].flags |= kPolyTextureRepeat;
      // For face 2, corner 1 and vFlag set the index is 12 + 2 + 1 = 15.
      for (int c = 0; c < 3; ++c) out[written++] = &mesh->m_uvs[6 * f + 2 * c + (vFlag ? 1 : 0)];
    }
  }
  out[written] = nullptr;
  return written;
}

// Expects the null-ended list of CollectScrollUVs. The change adds up over calls and shows at the
// next Draw, which takes its coordinates from m_uvs.
void ModelNode::ScrollUVs(float** list, float delta) {
  for (; list && *list; ++list) **list += delta;
}

float ModelNode::NearestVertex(const Vector3& p, Vector3* out) {
  float best = 1e13f;
  ForEachNode(this, [&](ModelNode* n) {
    if (!n->m_mesh) return;
    Vector3 v;
    const float d = n->m_mesh->NearestVertex(p, &v);
    if (d < best) {
      best = d;
      if (out) *out = v;
    }
  });
  return best;
}

// --- Operations nothing in the game calls ------------------------------------------------------

int ModelNode::CountMeshes() {
  int count = 0;
  ForEachNode(this, [&](ModelNode* n) { count += n->m_mesh ? 1 : 0; });
  return count;
}

namespace {

// False, with both corners left alone, when no mesh in the tree has vertices; the callers then
// return Vector3{}.
bool TreeBounds(ModelNode* root, Vector3* lo, Vector3* hi) {
  bool any = false;
  ForEachNode(root, [&](ModelNode* n) {
    if (!n->m_mesh || n->m_mesh->m_vertexCount <= 0 || !n->m_mesh->m_vertices) return;
    Vector3 a, b;
    n->m_mesh->GetBounds(&a, &b);
    if (!any) {
      *lo = a;
      *hi = b;
      any = true;
      return;
    }
    *lo = {std::fmin(lo->x, a.x), std::fmin(lo->y, a.y), std::fmin(lo->z, a.z)};
    *hi = {std::fmax(hi->x, b.x), std::fmax(hi->y, b.y), std::fmax(hi->z, b.z)};
  });
  return any;
}

}  // namespace

// Moves every mesh by the same offset, so the parts keep their places relative to each other;
// CentreMesh moves just this node's mesh.
Vector3 ModelNode::CentreTree() {
  Vector3 lo, hi;
  if (!TreeBounds(this, &lo, &hi)) return Vector3{};
  const Vector3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  TranslateTree(centre);
  return centre;
}

Vector3 ModelNode::CentreMesh() { return m_mesh ? m_mesh->CentreOnBounds() : Vector3{}; }

void ModelNode::TranslateTree(const Vector3& offset) {
  ForEachNode(this, [&](ModelNode* n) {
    if (n->m_mesh) n->m_mesh->Translate(offset);
  });
}

void ModelNode::TranslateMesh(const Vector3& offset) {
  if (m_mesh) m_mesh->Translate(offset);
}

Vector3 ModelNode::HalfExtents() {
  Vector3 lo, hi;
  if (!TreeBounds(this, &lo, &hi)) return Vector3{};
  const Vector3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  return {hi.x - centre.x, hi.y - centre.y, hi.z - centre.z};
}

// Measured from the origin of each mesh, not from the centre of the tree's box, and then scaled by
// 0.8.
float ModelNode::Radius() {
  float largest = 0.0f;
  ForEachNode(this, [&](ModelNode* n) {
    const MeshData* m = n->m_mesh;
    for (int32_t i = 0; m && m->m_vertices && i < m->m_vertexCount; ++i) {
      const Vector3& v = m->m_vertices[i];
      largest = std::fmax(largest, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    }
  });
  return 0.8f * largest;
}

// The node keeps only the low eight bits, while the polygons receive the full value: 0x104 adds
// 0x04 to m_drawFlags and 0x104 to each polygon. Child nodes get no draw flags.
void ModelNode::SetFaceFlags(uint32_t flags) {
  m_drawFlags |= static_cast<uint8_t>(flags);
  ForEachNode(this, [&](ModelNode* n) {
    if (n->m_mesh) n->m_mesh->OrFaceFlags(flags);
  });
}
