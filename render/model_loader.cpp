/*
 * Turns a binary model into a node tree, collision shapes, named points and wreckage pieces.
 * LoadBinObj fetches the bytes from the archives and LoadBinObjFromMemory finds the version and
 * kind, then runs one of three body readers. These consume the stream strictly in order, with the
 * version deciding which fields are present, and gather their results in a Body. The caller's
 * outputs are written only after the whole body has been read. Part meshes look up their textures
 * in the file-wide table gFileTextures, which must be filled before the faces that use it, so two
 * loads must not overlap.
 */
#include "render/model_loader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/loaded_textures.h"
#include "render/model.h"
#include "render/model_anim_track.h"
#include "render/model_arrays.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "render/model_reader.h"
#include "render/texture_handle.h"
#include "render/wreckage_models.h"
#include "render/collision_shape.h"

namespace {

// --- The file's texture list -------------------------------------------------------------------

struct FileTexture {
  TextureHandle* handle;
  bool translucent;
};

FileTexture gFileTextures[kModelMaxTextures];

// Empties every slot, so that a face naming a slot the current list did not fill finds a null
// handle and not a texture of an earlier list.
void ClearFileTextures() {
  for (FileTexture& t : gFileTextures) t = FileTexture{nullptr, false};
}

// The match is case-sensitive and covers these two spellings only. A hit makes ReadPartMesh draw
// the texture's faces alpha-tested.
bool HasTrans(const char* name) { return std::strstr(name, "trans") || std::strstr(name, "Trans"); }

// The count must already be within the table, which ReadTextureCount checks. A texture that cannot
// be loaded is replaced by wreck.bmp, and the program ends if that fails too.
bool ReadModelTextureNames(ModelReader& file, int count) {
  for (int i = 0; i < count; ++i) {
    char line[256];
    if (!file.Line(line, sizeof line)) return false;
    TextureHandle* handle = LoadModelTexture("bitmaps\\", line);
    if (!handle) {
      DebugPrintf("Missing Model Texture (%s)\n", line);
      handle = LoadModelTexture("bitmaps\\", "wreck.bmp");
      if (!handle) {
        DebugPrintf("Failed to load bitmap %s name from binobj.\n", line);
        FatalExit(0, "Failed to load bitmap %s name from binobj.", line);
      }
    }
    gFileTextures[i] = FileTexture{handle, HasTrans(line)};
  }
  return true;
}

bool ReadTextureCount(ModelReader& file, int16_t* count) {
  if (!file.I16(count)) return false;
  return file.CheckCount(*count, kModelMaxTextures, 1, "textures");
}

bool ReadModelTextureList(ModelReader& file) {
  int16_t count;
  if (!ReadTextureCount(file, &count)) return false;
  ClearFileTextures();
  return ReadModelTextureNames(file, count);
}

// --- Parts -------------------------------------------------------------------------------------

ModelNode* ReadModelPart(ModelReader& file, int32_t version, int depth);

// Steps 2 to 11 of a part: its mesh.
bool ReadPartMesh(ModelReader& file, int32_t version, ModelNode* node) {
  int16_t partTextures = 0;
  // Older files give each part its own texture list, with the count here and the names after the
  // vertex and face counts. The table is therefore refilled for each part; in later files one list
  // serves the whole model, wreckage included.
  if (version < kBinObjTextureListVersion) {
    ClearFileTextures();
    if (!ReadTextureCount(file, &partTextures)) return false;
  }
  int32_t vertexCount, faceCount;
  if (!file.I32(&vertexCount) || !file.I32(&faceCount)) return false;
  if (!file.CheckCount(vertexCount, kModelMaxCount, 12, "vertices")) return false;
  // Per face: three indices, three (u, v) pairs and a texture index.
  if (!file.CheckCount(faceCount, kModelMaxFaces, 6 + 24 + 2, "faces")) return false;
  if (version < kBinObjTextureListVersion && !ReadModelTextureNames(file, partTextures)) return false;

  MeshData* mesh = new MeshData("mdl");
  // The node gets the mesh before it is filled, so the early returns below have nothing to free;
  // ReadModelPart deletes the node when this fails.
  node->SetMesh(mesh);
  const bool textures = gTextureImages != 0;
  if (!mesh->Allocate(vertexCount, faceCount, true, textures)) {
    return file.Fail("no memory for %d vertices and %d faces", vertexCount, faceCount);
  }
  for (int32_t i = 0; i < vertexCount; ++i) {
    if (!file.Vec3(&mesh->m_vertices[i])) return false;
  }
  for (int32_t k = 0; k < 3 * faceCount; ++k) {
    int16_t index;
    if (!file.I16(&index)) return false;
    // Checked before the pointer is formed, since the index comes straight from the file.
    if (index < 0 || index >= vertexCount) {
      return file.Fail("face %d names vertex %d of %d", k / 3, index, vertexCount);
    }
    // Corners point at the transformed vertices and not at the ones just read, so a face follows
    // whatever is written there. Corner k belongs to face k / 3: corner 7 is the second corner of
    // face 2.
    mesh->m_vertexPtrs[k] = &mesh->m_transformed[index];
  }
  for (int32_t i = 0; i < 6 * faceCount; ++i) {
    if (!file.F32(&mesh->m_uvs[i])) return false;
  }
  for (int32_t f = 0; f < faceCount; ++f) {
    int16_t textureIndex;
    if (!file.I16(&textureIndex)) return false;
    // The limit is the table size, not the length of the file's list. A slot beyond the list holds
    // a null handle, which the code below allows for.
    if (textureIndex < 0 || textureIndex >= kModelMaxTextures) {
      return file.Fail("face %d names texture %d", f, textureIndex);
    }
    const FileTexture& entry = gFileTextures[textureIndex];
    RenderPoly& poly = mesh->m_polys[f];
    poly.texture = entry.handle;
    float* pairs = &mesh->m_uvs[6 * f];
    // From this version on the pairs are fractions of the texture: they are clamped to 0..1 and
    // scaled to texels, so a u of 0.25 on a width of 128 becomes 32. Older files' pairs are taken
    // as stored.
    if (version >= kBinObjTextureListVersion) {
      for (int c = 0; c < 6; ++c) pairs[c] = pairs[c] < 0.0f ? 0.0f : (pairs[c] > 1.0f ? 1.0f : pairs[c]);
      if (entry.handle) {
        for (int c = 0; c < 3; ++c) {
          pairs[2 * c] *= static_cast<float>(entry.handle->width);
          pairs[2 * c + 1] *= static_cast<float>(entry.handle->height);
        }
      }
    }
    // Images that became textures are stored top row first.
    if (textures && entry.handle) {
      // Works in texels, so it has to come after the scaling. With a height of 64, a v of 10
      // becomes 54.
      for (int c = 0; c < 3; ++c) pairs[2 * c + 1] = static_cast<float>(entry.handle->height) - pairs[2 * c + 1];
    }
    // Each face owns six consecutive floats, so face 2 starts at float 12. When textures are in
    // use the face points at the work copy, and m_uvs keeps the values read here.
    poly.vertexData = (textures ? mesh->m_workUVs : mesh->m_uvs) + 6 * f;
    poly.next = nullptr;
    poly.flags = entry.translucent ? (kPolyTextured | kPolyAlphaTested) : kPolyTextured;
  }
  return file.F32(&mesh->m_radius) && file.Vec3(&mesh->m_halfExtents) && file.F32(&mesh->m_top);
}

// A count of zero is valid and means no keys of that sort; with both at zero the part gets no
// track. The keys are first read into a local track, whose destructor frees them on an early
// return.
bool ReadPartTrack(ModelReader& file, MeshData* mesh) {
  int32_t positions;
  if (!file.I32(&positions)) return false;
  AnimTrack track;
  if (positions != 0 && !track.ReadPositionKeys(positions, file)) return false;
  int32_t rotations;
  if (!file.I32(&rotations)) return false;
  if (rotations != 0 && !track.ReadRotationKeys(rotations, file)) return false;
  if (positions == 0 && rotations == 0) return true;
  AnimTrack* kept = new AnimTrack;
  // SetKeyCount has already fitted the key count to both arrays: 10 positions and 6 rotations give
  // 6. The start tick, duration and flags keep their defaults.
  kept->m_keyCount = track.m_keyCount;
  kept->m_positionKeys = track.m_positionKeys;
  kept->m_positionCount = track.m_positionCount;
  kept->m_rotationKeys = track.m_rotationKeys;
  kept->m_rotationCount = track.m_rotationCount;
  // The arrays now belong to kept; without these two lines the local track's destructor would free
  // them as well.
  track.m_positionKeys = nullptr;
  track.m_rotationKeys = nullptr;
  delete mesh->m_track;
  mesh->m_track = kept;
  return true;
}

// One part with its subtree at depth (1 for a root); null when the file is damaged.
ModelNode* ReadModelPart(ModelReader& file, int32_t version, int depth) {
  char* name = nullptr;
  // Files before this version store no part names, and their nodes are called "chr".
  if (version >= kBinObjKindVersion) {
    int32_t length;
    if (!file.I32(&length) || !file.CheckCount(length, kModelMaxCount, 1, "name bytes")) return nullptr;
    // One byte more than the stored length, because the file's name bytes are terminated here.
    name = static_cast<char*>(MemAlloc(static_cast<std::size_t>(length) + 1));
    if (!name) {
      file.Fail("no memory for a part name");
      return nullptr;
    }
    file.Bytes(name, static_cast<std::size_t>(length));
    name[length] = '\0';
  }
  ModelNode* node = new ModelNode(name ? name : "chr");
  MemFree(name);
  // Failed() covers the name bytes, whose read was not tested on its own.
  bool ok = !file.Failed() && ReadPartMesh(file, version, node);
  if (ok && version >= kBinObjTrackVersion) ok = ReadPartTrack(file, node->m_mesh);
  if (ok && version >= kBinObjChildrenVersion) {
    int32_t children;
    // Eight bytes is the least a child can take: its vertex and face counts.
    ok = file.I32(&children) && file.CheckCount(children, kModelMaxCount, 8, "child parts");
    // Bounds the recursion, which a file could otherwise drive as deep as it likes. A part on the
    // last permitted level is accepted as long as it has no children.
    if (ok && children > 0 && depth >= kMaxModelTreeDepth) {
      ok = file.Fail("part tree deeper than %d levels", kMaxModelTreeDepth);
    }
    for (int32_t c = 0; ok && c < children; ++c) {
      Vector3 offset;
      // Child offsets are stored only from this version on; before it the offset keeps its
      // default.
      if (version >= kBinObjTrackVersion && !file.Vec3(&offset)) {
        ok = false;
        break;
      }
      ModelNode* child = ReadModelPart(file, version, depth + 1);
      if (!child) {
        ok = false;
        break;
      }
      // Attached at once, so that the failure path below has just this node to delete.
      node->AddChild(child);
      child->m_matrix = IdentityMatrix34();
      child->m_matrix.m[0][3] = offset.x;
      child->m_matrix.m[1][3] = offset.y;
      child->m_matrix.m[2][3] = offset.z;
    }
  }
  if (!ok) {
    delete node;
    return nullptr;
  }
  return node;
}

// --- Collision, points and wreckage --------------------------------------------------------------

ConvexFace* NewFaces(int32_t n) {
  // The faces are constructed in place in a MemAlloc block, so they must be released with
  // DeleteFaces; a bare MemFree would skip their destructors. Null for n <= 0 or when there is no
  // memory.
  if (n <= 0) return nullptr;
  void* block = MemAlloc(sizeof(ConvexFace) * static_cast<std::size_t>(n));
  if (!block) return nullptr;
  auto* faces = static_cast<ConvexFace*>(block);
  for (int32_t i = 0; i < n; ++i) ::new (&faces[i]) ConvexFace();
  return faces;
}

void DeleteFaces(ConvexFace* faces, int32_t n) {
  if (!faces) return;
  for (int32_t i = 0; i < n; ++i) faces[i].~ConvexFace();
  MemFree(faces);
}

// Holds everything read from one model until it is handed over. It has no destructor, so each way
// out of the load must call Free, and any pointer given away must first be set to null here or
// Free would release it too.
struct Body {
  ModelNode* root = nullptr;
  int32_t pointCount = 0;
  Vector3* points = nullptr;
  char** names = nullptr;
  float radius = 0.0f;
  Vector3 extents;
  int32_t sphereCount = 0;
  CollisionSphere* spheres = nullptr;
  int32_t groups[2] = {0, 0};
  int32_t faceCount = 0;
  ConvexFace* faces = nullptr;
  int32_t wreckCount = 0;
  Vector3* wreckOffsets = nullptr;
  ModelNode** wreckRoots = nullptr;

  void FreePoints() {
    // Relies on pointCount being set before the names are filled in. The name array starts out
    // null, so entries not reached yet are null.
    for (int32_t i = 0; names && i < pointCount; ++i) MemFree(names[i]);
    MemFree(names);
    MemFree(points);
    names = nullptr;
    points = nullptr;
    pointCount = 0;
  }
  void FreeWreckage() {
    for (int32_t i = 0; wreckRoots && i < wreckCount; ++i) delete wreckRoots[i];
    MemFree(wreckRoots);
    MemFree(wreckOffsets);
    wreckRoots = nullptr;
    wreckOffsets = nullptr;
    wreckCount = 0;
  }
  // The counts must still match their arrays at this point, because faceCount and wreckCount say
  // how many elements to destroy.
  void Free() {
    delete root;
    root = nullptr;
    FreePoints();
    MemFree(spheres);
    spheres = nullptr;
    DeleteFaces(faces, faceCount);
    faces = nullptr;
    FreeWreckage();
  }
};

// After a short read the array stays in *out, so the caller has to free it on failure as well. A
// count of zero succeeds with a null array.
bool ReadPositions(ModelReader& file, int32_t count, Vector3** out) {
  *out = nullptr;
  if (!file.CheckCount(count, kModelMaxCount, 12, "positions")) return false;
  if (count == 0) return true;
  *out = NewModelArray<Vector3>(count);
  if (!*out) return file.Fail("no memory for %d positions", count);
  for (int32_t i = 0; i < count; ++i) {
    if (!file.Vec3(&(*out)[i])) return false;
  }
  return true;
}

bool ReadCollisionSpheres(ModelReader& file, Body& body) {
  // The radius and the extents describe the whole model and are present even when the sphere count
  // is zero.
  if (!file.F32(&body.radius) || !file.Vec3(&body.extents)) return false;
  int32_t count;
  if (!file.I32(&count) || !file.CheckCount(count, kModelMaxCount, 28, "collision spheres")) return false;
  body.sphereCount = count;
  if (count == 0) return true;
  body.spheres = NewModelArray<CollisionSphere>(count);
  if (!body.spheres) return file.Fail("no memory for %d collision spheres", count);
  for (int32_t i = 0; i < count; ++i) {
    CollisionSphere& s = body.spheres[i];
    // A sphere record has 28 bytes: 12 that are passed over, 12 for the centre and 4 for the
    // radius.
    if (!file.Skip(12) || !file.Vec3(&s.centre) || !file.F32(&s.radius)) return false;
  }
  return true;
}

// The in-plane normals of a face's edges, pointing into the face.
void ComputeEdgeNormals(ConvexFace& face) {
  const int32_t n = face.vertexCount;
  Vector3 centre;
  for (int32_t i = 0; i < n; ++i) {
    centre.x += face.vertices[i].x / static_cast<float>(n);
    centre.y += face.vertices[i].y / static_cast<float>(n);
    centre.z += face.vertices[i].z / static_cast<float>(n);
  }
  const Vector3& nm = face.normal;
  for (int32_t i = 0; i < n; ++i) {
    const Vector3& a = face.vertices[i];
    // The remainder joins the last corner to the first, closing the outline.
    const Vector3& b = face.vertices[(i + 1) % n];
    const Vector3 e{b.x - a.x, b.y - a.y, b.z - a.z};
    // Normal cross edge lies in the plane at right angles to the edge, and is not scaled to unit
    // length. For normal (0, 0, 1) and an edge from (0, 0, 0) to (2, 0, 0) it is (0, 2, 0); with
    // the centre at (1, 1, 0) the dot product is 2, so the sign stays.
    Vector3 en{nm.y * e.z - nm.z * e.y, nm.z * e.x - nm.x * e.z, nm.x * e.y - nm.y * e.x};
    const Vector3 toCentre{centre.x - a.x, centre.y - a.y, centre.z - a.z};
    if (en.x * toCentre.x + en.y * toCentre.y + en.z * toCentre.z < 0.0f) en = {-en.x, -en.y, -en.z};
    face.edgeNormals[i] = en;
  }
}

bool ReadCollisionFaces(ModelReader& file, Body& body) {
  int32_t count;
  if (!file.I32(&count)) return false;
  // A face: its corner count, normal and at least three corners, twice.
  if (!file.CheckCount(count, kModelMaxCount, 4 + 12 + 72, "convex faces")) return false;
  if (count == 0) return true;
  body.faces = NewFaces(count);
  if (!body.faces) return file.Fail("no memory for %d convex faces", count);
  // All faces are already constructed, so the count is set before reading; a failure part way then
  // destroys every one of them.
  body.faceCount = count;
  for (int32_t f = 0; f < count; ++f) {
    ConvexFace& face = body.faces[f];
    int32_t corners;
    if (!file.I32(&corners)) return false;
    if (corners < 3) return file.Fail("convex face %d has %d corners", f, corners);
    // Each corner takes 24 bytes because the file holds it twice.
    if (!file.Vec3(&face.normal) || !file.CheckCount(corners, kModelMaxCount, 24, "face corners")) return false;
    face.SetVertexCount(corners);
    // SetVertexCount returns nothing that is tested, so a count that did not take shows that the
    // corner arrays could not be had.
    if (face.vertexCount != corners) return file.Fail("no memory for %d face corners", corners);
    for (int32_t i = 0; i < corners; ++i) {
      if (!file.Vec3(&face.vertices[i])) return false;
    }
    // The same corners again, as the face's transformed copy; the shape makes its own.
    if (!file.Skip(12 * static_cast<std::size_t>(corners))) return false;
    ComputeEdgeNormals(face);
    face.UpdatePlaneDistance();
  }
  return true;
}

// Builds numbered names group by group. By its use here, firsts holds how many points each group
// has and indices the number its first name gets; count must be the sum over the groups, as
// body.names is filled without a further check.
bool NamePoints(Body& body, int32_t count, const char* const* formats, const int32_t* firsts,
                const int32_t* indices, int groups) {
  body.names = NewModelArray<char*>(count);
  if (!body.names && count > 0) return false;
  int32_t k = 0;
  for (int g = 0; g < groups; ++g) {
    for (int32_t i = 0; i < firsts[g]; ++i, ++k) {
      char name[40];
      // A format without a conversion, such as "Hinge", simply ignores the number passed to it.
      std::snprintf(name, sizeof name, formats[g], indices[g] + i);
      body.names[k] = CopyModelText(name);
      if (!body.names[k]) return false;
    }
  }
  return true;
}

bool ReadNamedPoints(ModelReader& file, Body& body) {
  int32_t count;
  // 16 bytes is the least a point takes: its position and the length of its name.
  if (!file.I32(&count) || !file.CheckCount(count, kModelMaxCount, 16, "named points")) return false;
  if (count == 0) return true;
  body.points = NewModelArray<Vector3>(count);
  body.names = NewModelArray<char*>(count);
  if (!body.points || !body.names) {
    MemFree(body.points);
    MemFree(body.names);
    body.points = nullptr;
    body.names = nullptr;
    return file.Fail("no memory for %d named points", count);
  }
  // Set before the loop, so that FreePoints finds the names read so far if a later one fails.
  body.pointCount = count;
  for (int32_t i = 0; i < count; ++i) {
    int32_t length;
    if (!file.Vec3(&body.points[i]) || !file.I32(&length) ||
        !file.CheckCount(length, kModelMaxCount, 1, "point name bytes")) {
      return false;
    }
    char* name = static_cast<char*>(MemAlloc(static_cast<std::size_t>(length) + 1));
    if (!name) return file.Fail("no memory for a point name");
    // Stored before its bytes are read, so a short read leaves the block for FreePoints to
    // release.
    body.names[i] = name;
    if (!file.Bytes(name, static_cast<std::size_t>(length))) return false;
    name[length] = '\0';
  }
  return true;
}

// When the count itself cannot be read, *positions is left untouched, so callers start with a null
// pointer.
bool ReadGunports(ModelReader& file, int32_t* count, Vector3** positions) {
  return file.I32(count) && ReadPositions(file, *count, positions);
}

bool ReadWreckagePieces(ModelReader& file, int32_t version, Body& body) {
  int32_t count;
  if (!file.I32(&count)) return false;
  // Each piece: its offset and at least the vertex and face counts of a part.
  if (!file.CheckCount(count, kModelMaxWreckage, 12 + 8, "wreckage pieces")) return false;
  if (count == 0) return true;
  // The offsets of all pieces come first in the stream, followed by the part trees.
  if (!ReadPositions(file, count, &body.wreckOffsets)) return false;
  body.wreckRoots = NewModelArray<ModelNode*>(count);
  if (!body.wreckRoots) return file.Fail("no memory for %d wreckage pieces", count);
  body.wreckCount = count;
  for (int32_t i = 0; i < count; ++i) {
    // Each piece is a root of its own at depth 1, and it uses the texture table as the main tree
    // left it unless the version gives each part its own list.
    body.wreckRoots[i] = ReadModelPart(file, version, 1);
    if (!body.wreckRoots[i]) return false;
  }
  return true;
}

// --- Bodies --------------------------------------------------------------------------------------

bool ReadRoot(ModelReader& file, int32_t version, Body& body) {
  if (version >= kBinObjTextureListVersion && !ReadModelTextureList(file)) return false;
  body.root = ReadModelPart(file, version, 1);
  return body.root != nullptr;
}

bool ReadPlainModel(ModelReader& file, int32_t version, Body& body) {
  if (!ReadRoot(file, version, body) || !ReadCollisionSpheres(file, body)) return false;
  if (version >= kBinObjNamedPointsVersion) {
    if (!ReadNamedPoints(file, body)) return false;
  } else {
    int32_t count;
    if (!ReadGunports(file, &count, &body.points)) return false;
    // Set before NamePoints, because FreePoints needs the count to release the names if naming
    // stops half way.
    body.pointCount = count;
    const char* formats[] = {"gunport%02d"};
    const int32_t counts[] = {count}, firsts[] = {0};
    if (!NamePoints(body, count, formats, counts, firsts, 1)) return file.Fail("no memory for point names");
  }
  return ReadWreckagePieces(file, version, body);
}

bool ReadTurretedModel(ModelReader& file, int32_t version, Body& body) {
  if (!ReadRoot(file, version, body)) return false;
  ModelNode* turret = nullptr;
  ModelNode* gun = nullptr;
  // Older files store body, turret and gun as three separate parts, which are linked here as a
  // chain. Later files hold the hierarchy in the part tree itself, and turret and gun stay null.
  if (version < kBinObjKindVersion) {
    turret = ReadModelPart(file, version, 1);
    if (turret) body.root->AddChildFront(turret);
    gun = turret ? ReadModelPart(file, version, 1) : nullptr;
    if (!gun) return false;
    turret->AddChildFront(gun);
    // Each part was measured from depth 1 when read, so the joined tree can be deeper than any of
    // them and is measured again.
    if (body.root->TreeDepth() > kMaxModelTreeDepth) {
      return file.Fail("part tree deeper than %d levels", kMaxModelTreeDepth);
    }
  }
  if (!ReadCollisionSpheres(file, body) || !file.I32(&body.groups[0]) || !file.I32(&body.groups[1])) return false;
  // The two group sizes come from the file; the rest of the spheres form a third group. The sum is
  // taken in 64 bits so that it cannot overflow, and MakeShapes relies on this check when it steps
  // through the sphere array.
  if (body.groups[0] < 0 || body.groups[1] < 0 ||
      int64_t{body.groups[0]} + body.groups[1] > body.sphereCount) {
    return file.Fail("sphere groups %d and %d of %d spheres", body.groups[0], body.groups[1], body.sphereCount);
  }
  if (version < kBinObjKindVersion) {
    Vector3 turretAt, gunAt;
    if (!file.Vec3(&turretAt) || !file.Vec3(&gunAt)) return false;
    // The places of turret and gun follow the spheres in the stream, so they can be set only now,
    // long after the nodes were linked.
    turret->m_matrix.m[0][3] = turretAt.x;
    turret->m_matrix.m[1][3] = turretAt.y;
    turret->m_matrix.m[2][3] = turretAt.z;
    gun->m_matrix.m[0][3] = gunAt.x;
    gun->m_matrix.m[1][3] = gunAt.y;
    gun->m_matrix.m[2][3] = gunAt.z;
  }
  if (version >= kBinObjNamedPointsVersion) {
    if (!ReadNamedPoints(file, body)) return false;
  } else {
    Vector3 hinge;
    int32_t count;
    Vector3* gunports = nullptr;
    if (!file.Vec3(&hinge) || !ReadGunports(file, &count, &gunports)) {
      MemFree(gunports);
      return false;
    }
    body.points = NewModelArray<Vector3>(count + 1);
    if (!body.points) {
      MemFree(gunports);
      return file.Fail("no memory for %d points", count + 1);
    }
    for (int32_t i = 0; i < count; ++i) body.points[i] = gunports[i];
    // The file gives the hinge before the gunports, but it goes last here to match the order of
    // the name groups: with 2 gunports the names are gunport00, gunport01 and Hinge.
    body.points[count] = hinge;
    MemFree(gunports);
    body.pointCount = count + 1;
    const char* formats[] = {"gunport%02d", "Hinge"};
    const int32_t counts[] = {count, 1}, firsts[] = {0, 0};
    if (!NamePoints(body, count + 1, formats, counts, firsts, 2)) return file.Fail("no memory for point names");
  }
  return ReadWreckagePieces(file, version, body);
}

bool ReadBuildingModel(ModelReader& file, int32_t version, Body& body) {
  // The spheres have to be read all the same, to get the radius and extents before them and to
  // reach the faces after them.
  if (!ReadRoot(file, version, body) || !ReadCollisionSpheres(file, body)) return false;
  // A building collides with its faces; its spheres are not kept.
  MemFree(body.spheres);
  body.spheres = nullptr;
  body.sphereCount = 0;
  if (!ReadCollisionFaces(file, body)) return false;
  if (version >= kBinObjNamedPointsVersion) {
    if (!ReadNamedPoints(file, body)) return false;
  } else {
    int32_t shots, fires;
    Vector3* shotAt = nullptr;
    Vector3* fireAt = nullptr;
    // The chain stops at the first failure, so shots and fires may be used only when ok is true.
    bool ok = file.I32(&shots) && ReadPositions(file, shots, &shotAt) && file.I32(&fires) &&
              ReadPositions(file, fires, &fireAt);
    if (ok && shots + fires > 0) {
      body.points = NewModelArray<Vector3>(int64_t{shots} + fires);
      ok = body.points != nullptr;
      if (ok) {
        for (int32_t i = 0; i < shots; ++i) body.points[i] = shotAt[i];
        for (int32_t i = 0; i < fires; ++i) body.points[shots + i] = fireAt[i];
        body.pointCount = shots + fires;
        const char* formats[] = {"shot%02d", "fire%02d"};
        // The second group continues the numbering of the first: 2 shots and 3 fires give shot00,
        // shot01, fire02, fire03 and fire04.
        const int32_t counts[] = {shots, fires}, firsts[] = {0, shots};
        ok = NamePoints(body, shots + fires, formats, counts, firsts, 2);
      }
      if (!ok) file.Fail("no memory for %d points", shots + fires);
    }
    MemFree(shotAt);
    MemFree(fireAt);
    if (!ok) return false;
  }
  return ReadWreckagePieces(file, version, body);
}

CollisionShape** MakeShapes(int32_t kind, const Body& body, int32_t* count) {
  *count = 0;
  CollisionShape* made[3] = {};
  int n = 0;
  if (kind == kBinObjPlain) {
    if (body.sphereCount > 0) made[n++] = new SphereSetShape(body.spheres, body.sphereCount);
  } else if (kind == kBinObjTurreted) {
    // The third size is what the first two leave: groups of 4 and 3 out of 10 spheres give 4, 3
    // and 3, starting at spheres 0, 4 and 7.
    const int32_t sizes[3] = {body.groups[0], body.groups[1], body.sphereCount - body.groups[0] - body.groups[1]};
    int groups = 0;
    for (int32_t s : sizes) groups += s > 0 ? 1 : 0;
    int32_t first = 0;
    for (int g = 0; g < groups; ++g) {
      made[n++] = new SphereSetShape(body.spheres ? body.spheres + first : nullptr, sizes[g]);
      first += sizes[g];
    }
  } else if (body.faceCount > 0) {
    made[n++] = new ConvexHullShape(body.faces, body.faceCount);
  }
  if (n == 0) return nullptr;
  auto** shapes = NewModelArray<CollisionShape*>(n);
  if (!shapes) {
    for (int i = 0; i < n; ++i) delete made[i];
    return nullptr;
  }
  for (int i = 0; i < n; ++i) shapes[i] = made[i];
  *count = n;
  return shapes;
}

// Used for files too old to store their kind. The match is case-sensitive, "TURRETED" is tested
// first, and a null path gives a plain model.
int32_t KindFromPath(const char* path) {
  if (path && std::strstr(path, "TURRETED")) return kBinObjTurreted;
  if (path && std::strstr(path, "BUILDINGS")) return kBinObjBuilding;
  return kBinObjPlain;
}

}  // namespace

int LoadBinObjFromMemory(const uint8_t* data, std::size_t size, const char* path, const BinObjOutputs& out) {
  const char* name = path ? path : "";
  ModelReader file(data, size);
  int32_t version = 0;
  uint8_t marker[16];
  // The order matters: the marker is compared only once all 16 of its bytes have been read. Eight
  // asterisks after the first four bytes announce a version number.
  if (file.Skip(4) && file.Bytes(marker, sizeof marker) && std::memcmp(marker, "********", 8) == 0) {
    file.I32(&version);
  } else {
    // Without the marker the data starts with the model itself, so a fresh reader goes back to the
    // first byte and the version stays 0. This also drops the failure of a file too short for the
    // header.
    file = ModelReader(data, size);
  }
  int32_t kind = KindFromPath(name);
  // A stored kind overrides the one guessed from the path.
  if (version >= kBinObjKindVersion) file.I32(&kind);
  if (file.Failed()) {
    DebugPrintf("binobj %s: %s\n", name, file.Error());
    return 0;
  }
  if (kind != kBinObjPlain && kind != kBinObjTurreted && kind != kBinObjBuilding) {
    DebugPrintf("binobj %s: unknown model kind %d\n", name, kind);
    return 0;
  }

  Body body;
  bool ok = kind == kBinObjPlain      ? ReadPlainModel(file, version, body)
            : kind == kBinObjTurreted ? ReadTurretedModel(file, version, body)
                                      : ReadBuildingModel(file, version, body);
  if (!ok || file.Failed()) {
    DebugPrintf("binobj %s: %s; the model is left empty\n", name,
                file.Failed() ? file.Error() : "damaged");
    body.Free();
    return 0;
  }

  // Parts.
  if (out.parts) {
    auto** parts = NewModelArray<ModelNode*>(1);
    if (!parts) {
      DebugPrintf("binobj %s: no memory; the model is left empty\n", name);
      body.Free();
      return 0;
    }
    // The caller now owns the tree and the one-element array; clearing body.root keeps the delete
    // below from touching it.
    parts[0] = body.root;
    body.root = nullptr;
    *out.parts = parts;
    if (out.partCount) *out.partCount = 1;
  } else if (out.partCount) {
    *out.partCount = 1;
  }
  delete body.root;
  body.root = nullptr;

  // Collision shapes (each keeps its own copies of the spheres and faces).
  int32_t shapeCount = 0;
  // Null with a count of zero is a normal result here, for instance for a plain model without
  // spheres, and does not fail the load.
  CollisionShape** shapes = MakeShapes(kind, body, &shapeCount);
  if (out.shapes) {
    *out.shapes = shapes;
    if (out.shapeCount) *out.shapeCount = shapeCount;
  } else {
    for (int32_t i = 0; i < shapeCount; ++i) delete shapes[i];
    MemFree(shapes);
    if (out.shapeCount) *out.shapeCount = 0;
  }
  if (out.radius) *out.radius = body.radius;
  if (out.halfExtents) *out.halfExtents = body.extents;

  // Points.
  if (out.pointCount && out.pointPositions && out.pointNames) {
    *out.pointCount = body.pointCount;
    *out.pointPositions = body.points;
    *out.pointNames = body.names;
    // Points and names are handed over together, and only if all three outputs are given;
    // otherwise body.Free releases them.
    body.points = nullptr;
    body.names = nullptr;
    body.pointCount = 0;
  } else {
    if (out.pointCount) *out.pointCount = 0;
    if (out.pointPositions) *out.pointPositions = nullptr;
    if (out.pointNames) *out.pointNames = nullptr;
  }

  // Wreckage pieces: registered whether or not the records are wanted.
  WreckagePiece* pieces = body.wreckCount ? NewModelArray<WreckagePiece>(body.wreckCount) : nullptr;
  for (int32_t i = 0; i < body.wreckCount; ++i) {
    const int16_t index = RegisterWreckageModel(body.wreckRoots[i]);
    // The registered tree is no longer the body's, so the pointer is cleared before Free would
    // delete it.
    body.wreckRoots[i] = nullptr;
    if (pieces) {
      pieces[i] = WreckagePiece{};
      pieces[i].wreckModel = index;
      pieces[i].offset = body.wreckOffsets[i];
    }
  }
  // Without memory for the records the pieces are still registered, but the count is reported as
  // zero to match the null array.
  if (out.wreckageCount) *out.wreckageCount = pieces ? body.wreckCount : 0;
  if (out.wreckagePieces) {
    *out.wreckagePieces = pieces;
  } else {
    MemFree(pieces);
  }
  body.Free();
  return 1;
}

int LoadBinObj(const char* path, const BinObjOutputs& out) {
  int size = 0;
  void* data = ReadArchiveEntry(path, &size, nullptr);
  if (!data) {
    DebugPrintf("binobj %s: not in the archives\n", path ? path : "");
    return 0;
  }
  // The reader copies what it keeps into blocks of its own, so the archive data can be freed
  // afterwards whatever the result. A negative size is passed on as zero.
  const int result = LoadBinObjFromMemory(static_cast<const uint8_t*>(data),
                                          size > 0 ? static_cast<std::size_t>(size) : 0, path, out);
  MemFree(data);
  return result;
}
