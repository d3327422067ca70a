#pragma once
// The reader of the game's model files ("binobj"): little-endian files kept in the resource
// archives. One file holds a tree of mesh parts with their textures and keyframe tracks, the
// model's collision description (radius, half extents, collision spheres and, for buildings,
// convex faces), named mount points and the pieces the model breaks into.
//
// Layout: an optional header (4 bytes, a 16-byte block starting with eight '*', the int32
// version; without the '*' the file is version 0 from its first byte); from version 400 the
// int32 kind (0 plain, 1 turreted, 2 building; older files take it from the path); then the
// body of the kind. Later versions add fields; every older layout stays readable.
//
// Every count is checked against the format's limits and the bytes left, every vertex and
// texture index against its list: a damaged file gives no model at all, with a diagnostic.

#include <cstddef>
#include <cstdint>

#include "app/core/orientation.h"

class CollisionShape;
class ModelNode;
struct WreckagePiece;

// Limits of one file.
constexpr int32_t kModelMaxFaces = 1500;     // per part
constexpr int32_t kModelMaxTextures = 1500;  // in a texture list
constexpr int32_t kModelMaxWreckage = 20;
// Version gates of the format.
constexpr int32_t kBinObjTextureListVersion = 100;  // one texture list per file
constexpr int32_t kBinObjChildrenVersion = 200;
constexpr int32_t kBinObjTrackVersion = 300;  // tracks, child offsets
constexpr int32_t kBinObjKindVersion = 400;   // kind, part names
constexpr int32_t kBinObjNamedPointsVersion = 500;

enum BinObjKind : int32_t { kBinObjPlain = 0,
                            kBinObjTurreted = 1,
                            kBinObjBuilding = 2 };

// Where LoadBinObj puts what it read; any pointer may be null, and what it would receive is
// then freed. Nothing is written when the load fails.
struct BinObjOutputs {
  int32_t* partCount = nullptr;
  ModelNode*** parts = nullptr;  // MemAlloc array of partCount root trees
  int32_t* pointCount = nullptr;
  Vector3** pointPositions = nullptr;  // MemAlloc
  char*** pointNames = nullptr;        // MemAlloc array of MemAlloc texts
  float* radius = nullptr;
  Vector3* halfExtents = nullptr;
  int32_t* shapeCount = nullptr;
  CollisionShape*** shapes = nullptr;  // MemAlloc array
  int32_t* wreckageCount = nullptr;
  WreckagePiece** wreckagePieces = nullptr;  // MemAlloc
};

// Reads the model file of that path from the archives. 1 when the body was read; 0 when the
// file is not in the archives, its kind is not 0, 1 or 2, or it is damaged (with a
// diagnostic). The wreckage pieces of a file that loads are registered as wreckage models.
int LoadBinObj(const char* path, const BinObjOutputs& out);
// The same from the bytes of a file in memory; path decides the kind of old files.
int LoadBinObjFromMemory(const uint8_t* data, std::size_t size, const char* path,
                         const BinObjOutputs& out);
