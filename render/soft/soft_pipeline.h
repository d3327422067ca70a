#pragma once
// The polygon stages of the software builds. They work on the same records as the generic
// pipeline (render/render_poly.h) with the software meanings: after ProjectPoints a corner holds
// screen x, screen y, camera depth z and w = 1/z in its fourth float; kPolyColourIndexed without
// kPolyTextured means one shade per corner; kSoftDepthOffset or kSoftSecondShade means a second
// (u, v) set in secondCoords, which every clipping stage interpolates. kPolyDecalLayers sets are
// carried through every stage although no software caller makes them.
//
// Every stage that returns a list puts each kept polygon in front of the list built so far, so
// a list comes out in the reverse of its input order. New corners and arrays come from the
// pools; a polygon whose clip would not fit them, or that would outgrow kMaxClipCorners corners
// or kMaxClipUVSets (u, v) sets, is dropped and counted (CountDroppedPoly), never written past
// a pool.

#include "app/core/orientation.h"
#include "render/render_pools.h"
#include "render/render_poly.h"

namespace soft {

// Model points into camera space: x' = ((m1·y + m2·z) + m0·x) + m3,
// y' = ((m4·x + m6·z) + m5·y) + m7, z' = ((m9·y + m10·z) + m8·x) + m11; the fourth float is
// left as it was.
void TransformPoints(const Matrix34& m, const Vector3* first, const Vector3* last,
                     RenderVertex* out);

// x' = ((m0·x + m1·y) + m2·z) + m3, y' likewise, z' = ((m10·z + m9·y) + m8·x) + m11. Each record
// is read whole before its result is stored, so out may be first.
void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out);

// In index order, the polygons whose every corner has z >= near (a NaN fails); a polygon with
// no corners is kept.
RenderPoly* RejectNearPolys(RenderPoly polys[], int count, float near);

// w = 1/z, x = cx − (w·x)·scale, y = cy − (w·scale·aspect)·y; z is kept and w stored in the
// fourth float. Corners of any z are projected; a zero z gives infinities nobody reads.
void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect);

// kPolyPerspective polygons: the first (u, v) set of every corner multiplied by its w, from the
// last corner to the first. The second set and decal layers are never scaled.
void ScaleUVsByW(RenderPoly* list);

// The polygons whose first three corners A, B, C give
// (C.y − B.y)·(A.x − B.x) − (A.y − B.y)·(C.x − B.x) > 0. Fewer than three corners drop.
RenderPoly* CullBackFacesScreen(RenderPoly* list);

// The mesh path's stamping of a clipped list: flags lose kPolyConstant; kPolyTeamColour without
// a colour table takes gIdentityColourTable, either shade-table bit without a shade table takes
// gZeroShadeTable; every polygon then gets both tables and the flags plus its own
// kSoftColourKey.
void StampMeshPolys(uint32_t flags, const uint8_t* colourTable, const uint8_t* shadeTable,
                    RenderPoly* list);

// Makes the corner where the edge from corner `start` to corner `end` crosses z = planeZ: x and
// y at t = (planeZ − start.z) / (end.z − start.z), z = planeZ exactly, and every attribute the
// polygon carries at the same t, stored where the arguments point (uv receives every set, one
// pair after another; shade and uv2 may be null when the polygon lacks them). False when the
// vertex pool is full.
bool InterpolateClipVertex(const RenderPoly& poly, float planeZ, int end, int start,
                           RenderVertex** vertexOut, float* uv, float* shade, float* uv2,
                           RenderPool<RenderVertex>& vertices);

// Writes the polygon's fan (0, i, i + 1 for i = 1 … n − 2) as triangles from the pools, each
// triangle's next the following one; returns the first (its last through *lastOut), or null
// when the pools cannot hold them all (nothing is then linked).
RenderPoly* FanToTriangles(const RenderPoly& poly, const ClipPools& pools, RenderPoly** lastOut);

// Terrain lists: polygons with every corner between the planes pass unchanged; the others are
// clipped to z >= near and then z <= far, and a clipped polygon of more than three corners
// without kPolyPerspective is split into triangles.
RenderPoly* ClipTerrainPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools);

// Mesh polygon arrays: every record is clipped to both planes, and every polygon of more than
// three corners without kPolyPerspective is split into triangles, clipped or not.
RenderPoly* ClipMeshPolysZ(RenderPoly polys[], int count, float near, float far,
                           const ClipPools& pools);

// Clips *list to x min ≤ x ≤ x max, y min ≤ y ≤ y max (the rectangle is used as given; the
// maxima are compared as signed bit patterns, so they must be positive) and rotates each kept
// polygon so that its corner at vertex 1 is usable for the scan converter's gradients; a
// polygon without one is dropped. *list receives the result, *tail its last polygon (null when
// empty).
void ClipPolysToViewport(RenderPoly** list, RenderPoly** tail, float xMin, float yMin, float xMax,
                         float yMax, const ClipPools& pools);

}  // namespace soft
