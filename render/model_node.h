#pragma once
// ModelNode: one node of a model tree. Each node is a Visual with a name, a local matrix (the
// Visual's), a mesh and its links; the root's matrix is the object's world placement. The
// model loader builds the trees, the template pools clone them into instances, and drawing
// walks a tree depth first with the matrix stack (a child's world matrix is its parent's times
// its local one), steps its animation and hands every mesh to the polygon pipeline.
//
// The draw flags, the tint index and the colour tables are read from the root.

#include <cstdint>

#include "render/visual.h"

class MeshData;
struct TextureHandle;

class ModelNode : public Visual {
 public:
  // A node with the given name (none when null), no mesh, light kind 2, tint index 0.
  explicit ModelNode(const char* name);
  // Deletes the siblings after this node, the children, the name and the mesh.
  ~ModelNode() override;

  // A new tree: a node named "instance" per node, the same children in order with copies of
  // their local matrices, clones of the meshes and the draw flags; colour tables, tint index
  // and light kind those of a new node. Null when an allocation fails.
  ModelNode* Clone() const override;
  // Draws the tree of which this node is the root.
  void Draw() override;
  bool IsKindOf(int type) const override;
  int GetType() const override;

  // The child becomes the last (AddChild) or the first (AddChildFront) child.
  void AddChild(ModelNode* child);
  void AddChildFront(ModelNode* child);
  // Detaches the node from its parent and siblings.
  void Unlink();
  // The next node of the current depth-first walk (null at its end); see ForEachNode.
  ModelNode* NextInTree() const;

  // Takes ownership of the mesh (the old one is deleted).
  void SetMesh(MeshData* mesh);
  void SetName(const char* name);

  // Animation control over every node of the tree with a track; each answers 1 when at least
  // one track exists.
  int StartAnim();
  int StartAnimAt(int32_t ticksAgo);
  int StopAnim();
  int SetAnimDuration(int32_t ticks);
  int SetAnimLoop(int32_t flag);
  // Puts every track at a phase 0..1 of its keys and evaluates the node matrices at once.
  int SetAnimPhase(float phase);

  // Texture-coordinate scrolling (the treads). CopyUVs copies the source mesh's pairs into
  // this node's mesh (as many faces as both have).
  void CopyUVs(const ModelNode& source);
  // Appends to out the coordinate pointers (the u's, or the v's when vFlag) of every face of
  // this node's mesh with the texture whose first vertex lies beyond the threshold on the side
  // (side 0: x > threshold, else x <= threshold), flagging those faces to repeat their texture.
  // The list holds at most capacity pointers including the null that ends it; returns the
  // number of pointers written before the null.
  int CollectScrollUVs(float** out, int capacity, const TextureHandle* texture, int vFlag, int side,
                       float threshold);
  // Adds delta to every coordinate of a null-terminated list.
  static void ScrollUVs(float** list, float delta);

  // The model-space vertex of the tree nearest to p (node matrices not applied): its squared
  // distance, 1e13 (out untouched) when the tree has no vertex.
  float NearestVertex(const Vector3& p, Vector3* out);

  // Operations nothing in the game calls.
  int CountMeshes();
  Vector3 CentreTree();
  Vector3 CentreMesh();
  void TranslateTree(const Vector3& offset);
  void TranslateMesh(const Vector3& offset);
  Vector3 HalfExtents();
  float Radius();
  void SetFaceFlags(uint32_t flags);

  // Depth of the tree below and including this node (1 for a single node).
  int TreeDepth() const;

  int32_t m_tintIndex = 0;  // team tint, bits 18 and up of the submitted polygons' flags
  char* m_name = nullptr;
  ModelNode* m_parent = nullptr;
  ModelNode* m_next = nullptr;
  ModelNode* m_prev = nullptr;
  ModelNode* m_firstChild = nullptr;
  MeshData* m_mesh = nullptr;
  uint8_t m_lightKind = 2;   // kind of the root's own point light
  int32_t m_groundFlag = 0;  // submitted as ground; nothing in the game sets it
};

// The deepest tree the matrix stack can draw: the root and eight levels below it.
constexpr int kMaxModelTreeDepth = 9;

// Calls visit for every node of the tree of root in depth-first order, with the module's
// walk root set to root for the walk (walks do not nest).
template <class Visit>
void ForEachNode(ModelNode* root, Visit visit);

namespace model_module_detail {
extern ModelNode* gWalkRoot;
}

template <class Visit>
void ForEachNode(ModelNode* root, Visit visit) {
  if (!root) return;
  model_module_detail::gWalkRoot = root;
  for (ModelNode* n = root; n; n = n->NextInTree()) visit(n);
  model_module_detail::gWalkRoot = nullptr;
}
