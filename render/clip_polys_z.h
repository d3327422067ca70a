#pragma once
// Near-plane clipping in camera space. A corner is inside when z >= near (every caller passes
// kNearPlaneZ); the far distance only marks polygons (fog), nothing is clipped against it.
//
// Each clipper pushes the polygons it keeps onto the head of its result, so a result runs in
// reverse order of the input. A polygon wholly inside keeps its arrays; one wholly behind the
// near plane is dropped and takes nothing; one crossing it gets new corners with z = near
// exactly and arrays from the pools. A polygon whose clip does not fit the pools is dropped
// and counted (CountDroppedPoly).

#include "render/render_pools.h"
#include "render/render_poly.h"

// A mesh's polygon array, in index order. Every kept polygon's kPolyFogged | kPolyMeshFogged
// are cleared and set again when a corner lies beyond far.
RenderPoly* ClipMeshPolysZ(RenderPoly polys[], int count, float near, float far,
                           const ClipPools& pools);

// The terrain's list, in list order. A polygon with no corner nearer than the near plane is
// accepted unclipped; when a corner lies beyond far it gets kPolyFogged and, with farList
// given, moves to the head of *farList. A clipped polygon gets kPolyFogged recomputed and
// always stays on the result.
RenderPoly* ClipTerrainPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools,
                              RenderPoly** farList);

// The plain list form: every kept polygon's kPolyFogged recomputed.
RenderPoly* ClipPolysZ(RenderPoly* list, float near, float far, const ClipPools& pools);

// Keeps, in index order onto the head of the result, the polygons whose corners all have
// z >= near; the others are left out whole. Changes nothing else.
RenderPoly* RejectNearPolys(RenderPoly polys[], int count, float near);
