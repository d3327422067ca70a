#pragma once
// The two records every polygon travels in from its maker to a renderer back-end: RenderPoly,
// one convex polygon, and RenderVertex, one of its corners. Vertices are shared between the
// polygons of a mesh, so each is transformed and projected once per frame.

#include <cstdint>

struct TextureHandle;

// One corner. Before projection x, y, z are camera space (x to the screen's left, y up, z
// forward); after projection x, y are screen pixels (y down) and z is 1/depth. The shade is a
// light level: 0 full light, larger darker (terrain light bytes run 0 to 255), negative
// brighter than full light. The transforms and the projection never touch it.
struct RenderVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float shade = 0.0f;
};
static_assert(sizeof(RenderVertex) == 16, "vertex records lie 16 bytes apart");

// --- RenderPoly flag bits ----------------------------------------------------------------------
// vertexData holds (u, v) pairs, one per corner; clipping interpolates them.
constexpr uint32_t kPolyTextured = 0x1;
// vertexData holds one palette colour index per corner (only without kPolyTextured).
constexpr uint32_t kPolyColourIndexed = 0x2;
// Perspective-correct texturing: the pairs are multiplied by 1/depth after projection.
constexpr uint32_t kPolyPerspective = 0x4;
// Writes the depth buffer; a mesh submitted with it goes in front of the mesh list.
constexpr uint32_t kPolyDepthWrite = 0x8;
constexpr uint32_t kPolyPassThrough = 0x10;
// The constant field is in use (3D sprites).
constexpr uint32_t kPolyConstant = 0x20;
// Either bit: the shadeTable field is in use.
constexpr uint32_t kPolyShadeTable = 0x40;
constexpr uint32_t kPolyShadeTableAlt = 0x80;
// The texture has transparent texels (alpha-tested): drawn through the depth-sorted list.
constexpr uint32_t kPolyAlphaTested = 0x100;
// The colourTable field is in use; bits 18 to 21 hold a team colour index.
constexpr uint32_t kPolyTeamColour = 0x200;
// Some corner lies beyond the far (fog) distance.
constexpr uint32_t kPolyFogged = 0x400;
// Translucent: drawn blended after the opaque lists, through the depth-sorted list.
constexpr uint32_t kPolyTranslucent = 0x800;
// Drawn as glow sprites at its corners instead of as a surface.
constexpr uint32_t kPolyGlowSprites = 0x1000;
// The back-end ignores the corners' shade; the mesh path does not light it.
constexpr uint32_t kPolyUnshaded = 0x4000;
// Decal layers: layerCount further (u, v) sets follow the base set in vertexData, and
// colourTable points at one texture index byte per layer.
constexpr uint32_t kPolyDecalLayers = 0x8000;
// The texture repeats instead of clamping.
constexpr uint32_t kPolyTextureRepeat = 0x10000;
// Set with kPolyFogged by the mesh near-plane clipper.
constexpr uint32_t kPolyMeshFogged = 0x20000;
// The mesh path does not light the mesh (unlit models).
constexpr uint32_t kPolyUnlit = 0x10000000;
// Terrain polygon: texture coordinates run 0 to 32 across one tile.
constexpr uint32_t kPolyTerrain = 0x40000000;
// The sprite's texture is drawn flipped left to right.
constexpr uint32_t kPolyMirrored = 0x80000000;

// The software back-end reads some bits its own way (render/soft/scan_convert.h). Its corners
// carry screen x, screen y, view depth z and w = 1/z in the shade's place; kPolyColourIndexed
// is its gouraud shade (the interpolated value is the palette index), and for untextured
// polygons the texture field's low byte is the flat colour.
constexpr uint32_t kSoftDepthTest = 0x10;     // drawn only where nearer than the depth buffer
constexpr uint32_t kSoftDepthOffset = 0x20;   // depth -= 4 × second texel (16-bit wrap)
constexpr uint32_t kSoftSecondShade = 0x40;   // second texture shades the first (drawn as absent)
constexpr uint32_t kSoftColourKey = 0x100;    // palette index 254 is transparent
constexpr uint32_t kSoftRemap = 0x200;        // colour through the polygon's colour table
constexpr uint32_t kSoftFog = 0x400;          // depth fog
constexpr uint32_t kSoftTranslucent = 0x800;  // combined with the frame through the shade table
constexpr uint32_t kSoftPointList = 0x1000;   // a point list, not a polygon
constexpr uint32_t kSoftPointListAlt = 0x2000;
// The top three bits belong to the producers; the scan converter masks them off.
constexpr uint32_t kSoftProducerBits = 0xE0000000u;

constexpr int kPolyTeamColourShift = 18;
constexpr uint32_t kPolyTeamColourMask = 0xF << kPolyTeamColourShift;

// --- Limits of the clippers ----------------------------------------------------------------------
// The near plane of the whole pipeline ("inside" is z >= kNearPlaneZ).
constexpr float kNearPlaneZ = 10.0f;
// Corners a polygon may have while it is clipped; one plane adds at most one corner to a convex
// polygon, so a polygon entering the near-plane clip and the four viewport edges may have 20.
constexpr int kMaxClipCorners = 25;
// Decal layers a polygon may carry (the terrain gives a cell at most seven light layers).
constexpr int kMaxDecalLayers = 7;
// (u, v) sets per corner of a clipped polygon: the base set and every layer's.
constexpr int kMaxClipUVSets = kMaxDecalLayers + 1;

// One convex polygon. The arrays belong to its maker until a clipper replaces them by arrays
// from the frame's pools; the pipeline relinks the record, it never copies it.
struct RenderPoly {
  int32_t vertexCount = 0;
  RenderVertex** vertices = nullptr;
  uint32_t flags = 0;
  RenderPoly* next = nullptr;
  // kPolyTextured: (u, v) pairs, the pair of corner i in set k at float index
  // 2 * (k * vertexCount + i). kPolyColourIndexed: one float per corner.
  float* vertexData = nullptr;
  TextureHandle* texture = nullptr;
  int32_t spare = 0;
  // kPolyConstant: a value the maker stores with the polygon (3D sprites).
  int32_t constant = 0;
  // kPolyTeamColour: the colour table the maker hands down. kPolyDecalLayers: one texture index
  // byte per layer.
  const uint8_t* colourTable = nullptr;
  // kPolyShadeTable or kPolyShadeTableAlt: a 256-byte shade table.
  const uint8_t* shadeTable = nullptr;
  // kPolyDecalLayers: the number of decal layers.
  uint32_t layerCount = 0;
  // Software back-end, kSoftDepthOffset or kSoftSecondShade: (u2, v2) pairs, one per corner,
  // into the second texture.
  float* secondCoords = nullptr;
  TextureHandle* secondTexture = nullptr;
};

// The (u, v) sets a polygon carries: 0 without texture coordinates, else the base set plus its
// decal layers.
inline uint64_t PolyUVSets(const RenderPoly& poly) {
  if (!(poly.flags & kPolyTextured)) return 0;
  return (poly.flags & kPolyDecalLayers) ? 1 + uint64_t{poly.layerCount} : 1;
}

// Carries one colour value per corner (and no texture coordinates).
inline bool PolyHasColours(const RenderPoly& poly) {
  return (poly.flags & (kPolyTextured | kPolyColourIndexed)) == kPolyColourIndexed;
}

// A screen rectangle that hides terrain behind it, in pixels, bounds inclusive.
struct OccluderRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};
