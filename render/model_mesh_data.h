#pragma once
// MeshData: the triangles of one model node. The model-space vertices are shared by every
// clone of a loaded mesh; each clone has its own camera-space vertices, texture coordinates
// and polygon records, which the polygon pipeline rewrites every frame.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"
#include "render/render_poly.h"

class AnimTrack;
struct TexRecord;
struct TextureHandle;

class MeshData : public MemObject {
 public:
  // Everything empty; owns its data.
  explicit MeshData(const char* name);
  MeshData(const MeshData&) = delete;
  MeshData& operator=(const MeshData&) = delete;
  // Frees the per-mesh arrays and the track; the vertices and the frame lists only when the
  // mesh owns its data.
  ~MeshData();

  // Allocates the arrays for vertexCount vertices and faceCount faces: the model-space
  // vertices when ownVertices, the camera-space vertices, three vertex pointers and three
  // (u, v) pairs per face, the working pairs when workingUVs, and the polygons (each linked to
  // its three vertex pointers and pairs, textured, with face k's pointers at the vertex of
  // index k). False (and nothing kept) when an allocation fails.
  bool Allocate(int32_t vertexCount, int32_t faceCount, bool ownVertices, bool workingUVs);

  // A mesh with the same name sharing the vertices and the frame lists, with its own
  // camera-space vertices, vertex pointers (the same indices), copied pairs, working pairs and
  // polygons (texture and flags of the source), bounds, frame state and a clone of the track.
  // Null when an allocation fails.
  MeshData* Clone() const;

  // Animated face textures: each face steps to its next frame, bouncing at both ends, and its
  // texture handle receives the frame's record.
  void AdvanceFaceFrames();
  void SetFaceFrames(int face, int16_t count, TexRecord** list);
  // The four per-face frame arrays; 0 when an allocation fails.
  int AllocFaceFrames();

  // The vertex index that vertex pointer slot k points at.
  int VertexIndexOfSlot(int slot) const;
  // Squared distance of the model-space vertex nearest to p (into *out), 1e13 without any.
  float NearestVertex(const Vector3& p, Vector3* out) const;

  // Operations nothing in the game calls.
  void GetBounds(Vector3* min, Vector3* max) const;
  void Translate(const Vector3& offset);
  Vector3 CentreOnBounds();
  void BoundingSphere(Vector3* centre, float* radius) const;
  Vector3 BoundsCentre() const;
  void ComputeExtents();
  void OrFaceFlags(uint32_t flags);

  Vector3* m_vertices = nullptr;
  RenderVertex* m_transformed = nullptr;
  float* m_uvs = nullptr;                 // three (u, v) pairs per face
  float* m_workUVs = nullptr;             // the copy the pipeline scales in place
  RenderVertex** m_vertexPtrs = nullptr;  // three per face
  int32_t m_vertexCount = 0;
  RenderPoly* m_polys = nullptr;
  int32_t m_faceCount = 0;
  float m_radius = 0.0f;
  Vector3 m_halfExtents;
  char* m_name = nullptr;
  float m_top = 0.0f;
  TexRecord*** m_frameLists = nullptr;
  int16_t* m_frameCounts = nullptr;
  int16_t* m_currentFrames = nullptr;
  int8_t* m_frameDirections = nullptr;
  int32_t m_ownsData = 1;
  AnimTrack* m_track = nullptr;
};
