#pragma once
// The entries through which meshes enter the frame's polygon lists. Both run during the world
// render, after ResetRenderPools and before the terrain appends gMeshPolyList to the main list
// (a mesh submitted later is not drawn).

#include <cstdint>

#include "app/orientation.h"
#include "render/backend.h"
#include "render/render_poly.h"

// Runs a mesh through the whole pipeline: transform by objectToCamera, lighting (when
// lightPosition is given and flags has neither kPolyUnshaded nor kPolyUnlit), near-plane clip
// (z = 10, fog beyond farDistance), table and flag stamping (each polygon keeps its own
// kPolyTextureRepeat, kPolyFogged and kPolyAlphaTested; the rest comes from flags, without
// kPolyConstant; colourTable defaults to gIdentityColourTable under kPolyTeamColour, shadeTable
// to gZeroShadeTable under either shade-table bit), projection, texture scaling, back-face
// cull, and viewport clip to gViewProjection. Opaque survivors go in front of gMeshPolyList
// when flags has kPolyDepthWrite and the list is not empty, else after it; alpha-tested and
// translucent ones go one by one to AddSortedPoly. The polygons are the caller's, prepared for
// this frame; the vertices receive one camera-space then screen-space record per point.
void SubmitMesh(const Matrix34& objectToCamera, uint32_t flags, float farDistance,
                const Vector3* lightPosition, const Vector3* points, RenderVertex* vertices,
                int pointCount, RenderPoly* polys, int polyCount, const uint8_t* colourTable,
                const uint8_t* shadeTable, const Matrix34* objectToWorld);

// The shorter path of meshes that lie on the ground: no lighting, polygons crossing the near
// plane are left out whole, flags become (own & (kPolyTextureRepeat | kPolyFogged)) | 0x119
// with no tables, and the survivors of the cull and of the viewport clip (bounds left − 0.5,
// top − 0.5, right − 1, bottom − 1) go in front of gMainPolyList.
void SubmitGroundMesh(const Matrix34& objectToCamera, const Vector3* points,
                      RenderVertex* vertices, int pointCount, RenderPoly* polys, int polyCount);

// --- What the mesh path calls in the subsystems around it ---------------------------------------
// (The renderer back-end's depth-sorted list, AddSortedPoly, is in render/backend.h.)
// The dynamic point lights: writes the shade of every vertex of a mesh from the lights of the
// frame around its world position; nothing without a world matrix.
void LightVertices(const Vector3* points, RenderVertex* vertices, int count,
                   const Vector3* position, const Matrix34* objectToWorld);
