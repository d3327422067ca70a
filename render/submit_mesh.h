#pragma once
// The entries through which meshes enter the frame's polygon lists. Both run during the world
// render, after ResetRenderPools and before the terrain appends gMeshPolyList to the main list
// (a mesh submitted later is not drawn).

#include <cstdint>

#include "app/core/orientation.h"
#include "render/backend.h"
#include "render/render_poly.h"

// Runs a mesh through the whole pipeline: transform by objectToCamera, lighting (when
// lightPosition, the mesh's world centre, is given and flags has neither kPolyUnshaded nor
// kPolyUnlit; radius is the mesh's bounding radius, which the software builds' form uses to
// find the terrain blocks under it), near-plane clip
// (z = 10, fog beyond farDistance), table and flag stamping (each polygon keeps its own
// kPolyTextureRepeat, kPolyFogged and kPolyAlphaTested; the rest comes from flags, without
// kPolyConstant; colourTable defaults to gIdentityColourTable under kPolyTeamColour, shadeTable
// to gZeroShadeTable under either shade-table bit), projection, texture scaling, back-face
// cull, and viewport clip to gViewProjection. Opaque survivors go in front of gMeshPolyList
// when flags has kPolyDepthWrite and the list is not empty, else after it; alpha-tested and
// translucent ones go one by one to AddSortedPoly. The polygons are the caller's, prepared for
// this frame; the vertices receive one camera-space then screen-space record per point.
void SubmitMesh(const Matrix34& objectToCamera, uint32_t flags, float farDistance,
                const Vector3* lightPosition, float radius, const Vector3* points,
                RenderVertex* vertices,
                int pointCount, RenderPoly* polys, int polyCount, const uint8_t* colourTable,
                const uint8_t* shadeTable, const Matrix34* objectToWorld);

// The shorter path of meshes that lie on the ground: no lighting, polygons crossing the near
// plane are left out whole, flags become (own & (kPolyTextureRepeat | kPolyFogged)) | 0x119
// with no tables, and the survivors of the cull and of the viewport clip (bounds left − 0.5,
// top − 0.5, right − 1, bottom − 1) go in front of gMainPolyList.
void SubmitGroundMesh(const Matrix34& objectToCamera, const Vector3* points,
                      RenderVertex* vertices, int pointCount, RenderPoly* polys, int polyCount);

// The flags the model drawer submits a node's mesh with: drawFlags are the root's draw flags
// (render/visual.h), tint its team colour index, withColourTable whether a colour table goes
// along, depth the node's camera depth and radius its mesh's. Textured, perspective, 0x10 and
// depth writes (kPolyUnlit in their place under kDrawUnlit), with kPolyTeamColour and the tint
// when a colour table goes along. The software builds link their own form: 0x19, and fog
// (0x20400) when depth + radius exceeds gFogStartDepth.
uint32_t ModelMeshFlags(uint8_t drawFlags, uint32_t tint, bool withColourTable, float depth, float radius);

class MeshData;
// The model drawer's ground shadow of a node (the software builds' kDrawGroundShadow); nothing
// in the builds with the generic polygon pipeline, alone in its file like ModelMeshFlags.
void AddNodeGroundShadow(uint8_t drawFlags, const Matrix34& toCamera, const Vector3& centre, const MeshData& mesh);

// --- What the mesh path calls in the subsystems around it ---------------------------------------
// (The renderer back-end's depth-sorted list, AddSortedPoly, is in render/backend.h.)
// The dynamic point lights: writes the shade of every vertex of a mesh from the lights of the
// frame around its world position; nothing without a world matrix.
void LightVertices(const Vector3* points, RenderVertex* vertices, int count,
                   const Vector3* position, const Matrix34* objectToWorld);
