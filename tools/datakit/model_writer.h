#pragma once
// Model files ("binobj") as the game reads them, written from a description: every version
// layout the reader keeps (the header from version 1 on; the kind from 400; one texture list
// per file from 100, one per part before; children from 200; tracks and child offsets from
// 300; part names from 400; named points from 500, gun ports, the hinge and the shot and fire
// lists before). The demo models and the tests' fixtures are written with it.
//
// All integers little-endian, floats IEEE single precision, texture names one per line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct Vec3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct ModelPartSpec {
  std::string name;                   // written from version 400
  std::vector<std::string> textures;  // the part's own texture list (below version 100)
  std::vector<Vec3f> vertices;
  std::vector<std::array<int16_t, 3>> faces;
  std::vector<std::array<float, 6>> uvs;  // (u, v) of the three corners of each face
  std::vector<int16_t> faceTextures;
  float radius = 0.0f;
  Vec3f halfExtents;
  float top = 0.0f;
  std::vector<Vec3f> positionKeys;                 // from version 300
  std::vector<std::array<float, 4>> rotationKeys;  // quaternions x, y, z, w
  struct Child;
  std::vector<Child> children;  // from version 200

  // Radius, half extents and top from the vertices.
  void ComputeBounds();
  // Appends another part's triangles (its vertices offset by the given amount).
  void Merge(const ModelPartSpec& other, Vec3f offset = {});
  // Every face's texture index.
  void SetTexture(int16_t index);
};

struct ModelPartSpec::Child {
  Vec3f offset;  // written from version 300
  ModelPartSpec part;
};

struct CollisionSphereSpec {
  Vec3f centre;
  float radius = 0.0f;
};

struct ConvexFaceSpec {
  Vec3f normal;
  std::vector<Vec3f> corners;
};

struct NamedPointSpec {
  Vec3f position;
  std::string name;
};

struct WreckagePieceSpec {
  Vec3f offset;
  ModelPartSpec part;
};

// Counts written in place of the true ones, to make damaged files for the reader's tests. The
// root part's fields apply to the model's root part only.
struct ModelCountOverrides {
  std::optional<int32_t> textures;
  std::optional<int32_t> rootNameLength;
  std::optional<int32_t> rootVertices;
  std::optional<int32_t> rootFaces;
  std::optional<int32_t> rootPositionKeys;
  std::optional<int32_t> rootRotationKeys;
  std::optional<int32_t> rootChildren;
  std::optional<int32_t> spheres;
  std::optional<int32_t> convexFaces;
  std::optional<int32_t> points;
  std::optional<int32_t> wreckage;
};

enum ModelKindSpec : int32_t { kModelPlain = 0,
                               kModelTurreted = 1,
                               kModelBuilding = 2 };

struct ModelFileSpec {
  int32_t version = 500;              // 0 writes a file without the header
  int32_t kind = kModelPlain;         // written from version 400 (older files take it from the path)
  std::vector<std::string> textures;  // the file's texture list (from version 100)
  std::string lineEnd = "\n";         // after each texture name
  ModelPartSpec root;
  // Turreted models below version 400: the turret and gun parts and their translations.
  ModelPartSpec turret;
  ModelPartSpec gun;
  Vec3f turretAt;
  Vec3f gunAt;
  float radius = 0.0f;
  Vec3f halfExtents;
  std::vector<CollisionSphereSpec> spheres;
  int32_t sphereGroups[2] = {0, 0};         // turreted: the first and the second group's counts
  std::vector<ConvexFaceSpec> convexFaces;  // buildings
  std::vector<NamedPointSpec> points;       // from version 500
  // Below version 500.
  std::vector<Vec3f> gunports;
  Vec3f hinge;               // turreted
  std::vector<Vec3f> shots;  // buildings
  std::vector<Vec3f> fires;
  std::vector<WreckagePieceSpec> wreckage;
  ModelCountOverrides counts;
};

std::vector<uint8_t> EncodeModel(const ModelFileSpec& model);

// --- Shapes for procedural models --------------------------------------------------------------
// Every face has its own three vertices (vertex 3f is face f's first corner), textured 0..1
// across each side.

// A box centred at centre with half sizes half.
ModelPartSpec BoxPart(const std::string& name, Vec3f centre, Vec3f half, int16_t texture);
// A box whose top is narrowed by the factor (a wedge-like hull or roof).
ModelPartSpec TaperedBoxPart(const std::string& name, Vec3f centre, Vec3f half, float topScale, int16_t texture);
// A cylinder along z (axis 2), y (1) or x (0), with sides segments.
ModelPartSpec CylinderPart(const std::string& name, Vec3f centre, float radius, float halfLength, int axis,
                           int sides, int16_t texture);
// A four-sided pyramid standing on its base.
ModelPartSpec PyramidPart(const std::string& name, Vec3f baseCentre, float halfBase, float height, int16_t texture);
// The six outward faces of an axis-aligned box (a building's collision hull).
std::vector<ConvexFaceSpec> BoxHull(Vec3f centre, Vec3f half);

}  // namespace datakit
