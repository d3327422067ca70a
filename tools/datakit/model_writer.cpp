/*
 * Serialises a model description to bytes and builds simple shapes to fill one. EncodeModel writes
 * blocks one after another with no offsets, so the order of the Put calls is the file layout, and
 * version and kind decide which blocks appear. PutPart writes one part and calls itself for its
 * children. The shape functions add faces through AddTriangle, which keeps vertices, faces,
 * texture coordinates and texture indices in step, and end with ComputeBounds, because the writer
 * stores the bounds it finds and does not work them out.
 */
#include "tools/datakit/model_writer.h"

#include <cmath>
#include <cstring>

#include "tools/datakit/byte_writer.h"

namespace datakit {

namespace {

// Each is the first version with its feature, so versions in between take the layout below them:
// 350 has tracks, children and a file-wide texture list, but no part names.
constexpr int32_t kTextureListVersion = 100;
constexpr int32_t kChildrenVersion = 200;
constexpr int32_t kTrackVersion = 300;
constexpr int32_t kKindVersion = 400;
constexpr int32_t kNamedPointsVersion = 500;

// Copies the bit pattern rather than converting the value; 1.0f goes out as 0x3F800000.
void PutFloat(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Put32(out, bits);
}

void PutVec(std::vector<uint8_t>& out, const Vec3f& v) {
  PutFloat(out, v.x);
  PutFloat(out, v.y);
  PutFloat(out, v.z);
}

// The length prefix is the only end mark; no terminator is written.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
  Put32(out, static_cast<uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Every line gets the end mark, the last one too. The number of lines is not written here, so
// callers put it out beforehand.
void PutLines(std::vector<uint8_t>& out, const std::vector<std::string>& lines, const std::string& end) {
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.insert(out.end(), end.begin(), end.end());
  }
}

void PutPositions(std::vector<uint8_t>& out, const std::vector<Vec3f>& positions) {
  Put32(out, static_cast<uint32_t>(positions.size()));
  for (const Vec3f& p : positions) PutVec(out, p);
}

// An override changes only the number written; the data after it keeps its real length. With 8
// vertices and an override of 1000, the file says 1000 and holds 8. A negative override wraps, so
// -1 becomes 0xFFFFFFFF. Both a null pointer and an empty optional mean the real count.
uint32_t CountOf(std::size_t real, const std::optional<int32_t>* override) {
  return override && override->has_value() ? static_cast<uint32_t>(**override) : static_cast<uint32_t>(real);
}

// The root part's count overrides (none for every other part).
struct PartCounts {
  // The pointers are borrowed from the model's counts, which must outlive this struct. EncodeModel
  // fills it by position, so the field order here must match its list.
  const std::optional<int32_t>* nameLength = nullptr;
  const std::optional<int32_t>* vertices = nullptr;
  const std::optional<int32_t>* faces = nullptr;
  const std::optional<int32_t>* positionKeys = nullptr;
  const std::optional<int32_t>* rotationKeys = nullptr;
  const std::optional<int32_t>* children = nullptr;
};

void PutPart(std::vector<uint8_t>& out, const ModelPartSpec& part, int32_t version, const std::string& end,
             const PartCounts& counts = {}) {
  if (version >= kKindVersion) {
    Put32(out, CountOf(part.name.size(), counts.nameLength));
    out.insert(out.end(), part.name.begin(), part.name.end());
  }
  // In this older layout the 16-bit texture count comes before the vertex and face counts, while
  // the names themselves follow all three.
  if (version < kTextureListVersion) Put16(out, static_cast<uint16_t>(part.textures.size()));
  Put32(out, CountOf(part.vertices.size(), counts.vertices));
  Put32(out, CountOf(part.faces.size(), counts.faces));
  if (version < kTextureListVersion) PutLines(out, part.textures, end);
  for (const Vec3f& v : part.vertices) PutVec(out, v);
  for (const auto& f : part.faces) {
    for (int16_t i : f) Put16(out, static_cast<uint16_t>(i));
  }
  for (std::size_t f = 0; f < part.faces.size(); ++f) {
    // A face without coordinates gets zeros, so the block always holds six floats, 24 bytes, per
    // face. Leaving them out would shift everything after it.
    const std::array<float, 6> uv = f < part.uvs.size() ? part.uvs[f] : std::array<float, 6>{};
    for (float c : uv) PutFloat(out, c);
  }
  for (std::size_t f = 0; f < part.faces.size(); ++f) {
    Put16(out, static_cast<uint16_t>(f < part.faceTextures.size() ? part.faceTextures[f] : 0));
  }
  // Written as stored, so ComputeBounds has to run after the last change to the vertices.
  PutFloat(out, part.radius);
  PutVec(out, part.halfExtents);
  PutFloat(out, part.top);
  if (version >= kTrackVersion) {
    Put32(out, CountOf(part.positionKeys.size(), counts.positionKeys));
    for (const Vec3f& p : part.positionKeys) PutVec(out, p);
    Put32(out, CountOf(part.rotationKeys.size(), counts.rotationKeys));
    for (const auto& q : part.rotationKeys) {
      for (float c : q) PutFloat(out, c);
    }
  }
  if (version >= kChildrenVersion) {
    Put32(out, CountOf(part.children.size(), counts.children));
    for (const ModelPartSpec::Child& child : part.children) {
      // Versions 200 to 299 hold children without offsets, so a child's offset is lost there.
      if (version >= kTrackVersion) PutVec(out, child.offset);
      // No counts are passed on, which keeps the overrides to the root part.
      PutPart(out, child.part, version, end);
    }
  }
}

void PutSpheres(std::vector<uint8_t>& out, const ModelFileSpec& m) {
  PutFloat(out, m.radius);
  PutVec(out, m.halfExtents);
  Put32(out, CountOf(m.spheres.size(), &m.counts.spheres));
  for (const CollisionSphereSpec& s : m.spheres) {
    // Three zero floats precede each centre, making a sphere seven floats, or 28 bytes.
    for (int i = 0; i < 3; ++i) PutFloat(out, 0.0f);
    PutVec(out, s.centre);
    PutFloat(out, s.radius);
  }
}

void PutNamedPoints(std::vector<uint8_t>& out, const ModelFileSpec& m) {
  Put32(out, CountOf(m.points.size(), &m.counts.points));
  for (const NamedPointSpec& p : m.points) {
    PutVec(out, p.position);
    PutString(out, p.name);
  }
}

void PutWreckage(std::vector<uint8_t>& out, const ModelFileSpec& m) {
  Put32(out, CountOf(m.wreckage.size(), &m.counts.wreckage));
  if (m.wreckage.empty()) return;
  // All offsets come first and then all parts, so the two loops cannot be joined.
  for (const WreckagePieceSpec& w : m.wreckage) PutVec(out, w.offset);
  for (const WreckagePieceSpec& w : m.wreckage) PutPart(out, w.part, m.version, m.lineEnd);
}

}  // namespace

std::vector<uint8_t> EncodeModel(const ModelFileSpec& m) {
  std::vector<uint8_t> out;
  // The header takes 24 bytes: a zero, eight stars, eight spaces and the version. Version 0 starts
  // straight with the model data.
  if (m.version > 0) {
    Put32(out, 0);
    for (int i = 0; i < 8; ++i) out.push_back('*');
    for (int i = 0; i < 8; ++i) out.push_back(' ');
    Put32(out, static_cast<uint32_t>(m.version));
  }
  // Below version 400 the kind is not stored, yet it still selects blocks further down, so the
  // reader has to know it from elsewhere.
  if (m.version >= kKindVersion) Put32(out, static_cast<uint32_t>(m.kind));
  if (m.version >= kTextureListVersion) {
    // Only the low 16 bits are kept, so an override of 70000 is written as 4464.
    Put16(out, static_cast<uint16_t>(CountOf(m.textures.size(), &m.counts.textures)));
    PutLines(out, m.textures, m.lineEnd);
  }
  const ModelCountOverrides& c = m.counts;
  PutPart(out, m.root, m.version, m.lineEnd,
          {&c.rootNameLength, &c.rootVertices, &c.rootFaces, &c.rootPositionKeys, &c.rootRotationKeys,
           &c.rootChildren});
  // From version 400 on, these two fields are ignored; a turret and a gun reach the file only as
  // children within the root part.
  if (m.kind == kModelTurreted && m.version < kKindVersion) {
    PutPart(out, m.turret, m.version, m.lineEnd);
    PutPart(out, m.gun, m.version, m.lineEnd);
  }
  PutSpheres(out, m);
  if (m.kind == kModelTurreted) {
    // The group counts are written as given and not compared with the number of spheres.
    Put32(out, static_cast<uint32_t>(m.sphereGroups[0]));
    Put32(out, static_cast<uint32_t>(m.sphereGroups[1]));
    if (m.version < kKindVersion) {
      PutVec(out, m.turretAt);
      PutVec(out, m.gunAt);
    }
  }
  if (m.kind == kModelBuilding) {
    Put32(out, CountOf(m.convexFaces.size(), &m.counts.convexFaces));
    for (const ConvexFaceSpec& f : m.convexFaces) {
      Put32(out, static_cast<uint32_t>(f.corners.size()));
      PutVec(out, f.normal);
      // The corner list is written twice in a row. A face of four corners thus takes 4 + 12 + 2 *
      // 48 = 112 bytes.
      for (int copy = 0; copy < 2; ++copy) {
        for (const Vec3f& c : f.corners) PutVec(out, c);
      }
    }
  }
  // Exactly one of three layouts is written: named points, the building lists, or gun ports with a
  // hinge before them for turreted models.
  if (m.version >= kNamedPointsVersion) {
    PutNamedPoints(out, m);
  } else if (m.kind == kModelBuilding) {
    PutPositions(out, m.shots);
    PutPositions(out, m.fires);
  } else {
    if (m.kind == kModelTurreted) PutVec(out, m.hinge);
    PutPositions(out, m.gunports);
  }
  PutWreckage(out, m);
  return out;
}

// --- ModelPartSpec ---------------------------------------------------------------------------------

void ModelPartSpec::ComputeBounds() {
  // Everything is measured from the part's origin, not from the middle of its vertices. A box
  // centred at x = 10 with half size 1 gets a half extent of 11 along x.
  radius = 0.0f;
  halfExtents = {};
  // Starting from a real vertex rather than 0 lets a part that lies wholly below the origin have a
  // negative top.
  top = vertices.empty() ? 0.0f : vertices[0].y;
  for (const Vec3f& v : vertices) {
    radius = std::fmax(radius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    halfExtents.x = std::fmax(halfExtents.x, std::fabs(v.x));
    halfExtents.y = std::fmax(halfExtents.y, std::fabs(v.y));
    halfExtents.z = std::fmax(halfExtents.z, std::fabs(v.z));
    top = std::fmax(top, v.y);
  }
}

// Copies only geometry and face data; the other part's name, texture list, keys and children are
// left behind.
void ModelPartSpec::Merge(const ModelPartSpec& other, Vec3f offset) {
  // Taken before the vertices are appended, as it is the shift for the incoming indices: onto 24
  // vertices, face (0, 1, 2) becomes (24, 25, 26). Indices are 16-bit, so the highest one must not
  // pass 32767.
  const auto base = static_cast<int16_t>(vertices.size());
  for (const Vec3f& v : other.vertices) vertices.push_back({v.x + offset.x, v.y + offset.y, v.z + offset.z});
  for (const auto& f : other.faces) {
    faces.push_back({static_cast<int16_t>(f[0] + base), static_cast<int16_t>(f[1] + base),
                     static_cast<int16_t>(f[2] + base)});
  }
  // Entries are matched to faces by position, so this part needs one per face already for the
  // appended ones to line up.
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  faceTextures.insert(faceTextures.end(), other.faceTextures.begin(), other.faceTextures.end());
  ComputeBounds();
}

// Changes existing entries only and does not go down into children.
void ModelPartSpec::SetTexture(int16_t index) {
  for (int16_t& t : faceTextures) t = index;
}

// --- Shapes ----------------------------------------------------------------------------------------

namespace {

// One triangle with its own three corners.
void AddTriangle(ModelPartSpec& part, Vec3f a, Vec3f b, Vec3f c, std::array<float, 6> uv, int16_t texture) {
  const auto base = static_cast<int16_t>(part.vertices.size());
  part.vertices.push_back(a);
  part.vertices.push_back(b);
  part.vertices.push_back(c);
  part.faces.push_back({base, static_cast<int16_t>(base + 1), static_cast<int16_t>(base + 2)});
  part.uvs.push_back(uv);
  part.faceTextures.push_back(texture);
}

// A quad a-b-c-d as two triangles. Faces are seen from where their corners run counter-clockwise
// by the right-hand rule: (b - a) x (c - a) points out of the model.
void AddQuad(ModelPartSpec& part, Vec3f a, Vec3f b, Vec3f c, Vec3f d, int16_t texture) {
  // Both triangles share the diagonal a-c and give a and c the same texture coordinates, so the
  // image runs across the quad unbroken.
  AddTriangle(part, a, b, c, {0, 0, 1, 0, 1, 1}, texture);
  AddTriangle(part, a, c, d, {0, 0, 1, 1, 0, 1}, texture);
}

Vec3f At(Vec3f c, float x, float y, float z) { return {c.x + x, c.y + y, c.z + z}; }

}  // namespace

// A topScale of 1 gives a plain box and 0 draws the top together into a point. The result has six
// quads, so 12 triangles and 36 vertices.
ModelPartSpec TaperedBoxPart(const std::string& name, Vec3f c, Vec3f h, float topScale, int16_t texture) {
  ModelPartSpec part;
  part.name = name;
  const float tx = h.x * topScale, tz = h.z * topScale;
  // Bottom corners b0..b3 and top corners t0..t3, counter-clockwise seen from above.
  const Vec3f b[4] = {At(c, -h.x, -h.y, -h.z), At(c, h.x, -h.y, -h.z), At(c, h.x, -h.y, h.z), At(c, -h.x, -h.y, h.z)};
  const Vec3f t[4] = {At(c, -tx, h.y, -tz), At(c, tx, h.y, -tz), At(c, tx, h.y, tz), At(c, -tx, h.y, tz)};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    // Going up at corner i and down at the next one makes each side face outwards.
    AddQuad(part, b[i], t[i], t[j], b[j], texture);
  }
  // The top runs through its corners backwards and the bottom forwards, so that one faces up and
  // the other down.
  AddQuad(part, t[3], t[2], t[1], t[0], texture);
  AddQuad(part, b[0], b[1], b[2], b[3], texture);
  part.ComputeBounds();
  return part;
}

ModelPartSpec BoxPart(const std::string& name, Vec3f centre, Vec3f half, int16_t texture) {
  return TaperedBoxPart(name, centre, half, 1.0f, texture);
}

// Each segment adds two side triangles and one for each end, so 8 sides give 32 triangles and 96
// vertices. An axis other than 0 or 1 places the points along z.
ModelPartSpec CylinderPart(const std::string& name, Vec3f c, float r, float halfLength, int axis, int sides,
                           int16_t texture) {
  ModelPartSpec part;
  part.name = name;
  auto point = [&](float along, float angle) {
    const float u = r * std::cos(angle), v = r * std::sin(angle);
    if (axis == 0) return At(c, along, u, v);
    if (axis == 1) return At(c, u, along, v);
    return At(c, u, v, along);
  };
  // Along y the (u, v, along) axes run (x, z, y), a mirror: the corners go the other way round.
  const bool mirrored = axis == 1;
  auto triangle = [&](Vec3f a, Vec3f b, Vec3f c2, std::array<float, 6> uv) {
    if (mirrored) {
      // The second and third texture pairs are swapped along with their corners, so each corner
      // keeps its own coordinates.
      AddTriangle(part, a, c2, b, {uv[0], uv[1], uv[4], uv[5], uv[2], uv[3]}, texture);
    } else {
      AddTriangle(part, a, b, c2, uv, texture);
    }
  };
  Vec3f frontCentre = c, backCentre = c;
  if (axis == 0) frontCentre.x += halfLength, backCentre.x -= halfLength;
  if (axis == 1) frontCentre.y += halfLength, backCentre.y -= halfLength;
  if (axis == 2) frontCentre.z += halfLength, backCentre.z -= halfLength;
  const float step = 6.2831853f / static_cast<float>(sides);
  for (int i = 0; i < sides; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    // Corners 0 and 1 lie on the back rim and 2 and 3 on the front one; the end triangles below
    // reuse the same rim points.
    const Vec3f q[4] = {point(-halfLength, a0), point(-halfLength, a1), point(halfLength, a1), point(halfLength, a0)};
    triangle(q[0], q[1], q[2], {0, 0, 1, 0, 1, 1});
    triangle(q[0], q[2], q[3], {0, 0, 1, 1, 0, 1});
    triangle(frontCentre, q[3], q[2], {0.5f, 0.5f, 1, 0, 1, 1});
    triangle(backCentre, q[1], q[0], {0.5f, 0.5f, 1, 0, 1, 1});
  }
  part.ComputeBounds();
  return part;
}

ModelPartSpec PyramidPart(const std::string& name, Vec3f base, float halfBase, float height, int16_t texture) {
  ModelPartSpec part;
  part.name = name;
  const Vec3f apex = At(base, 0, height, 0);
  const Vec3f b[4] = {At(base, -halfBase, 0, -halfBase), At(base, halfBase, 0, -halfBase),
                      At(base, halfBase, 0, halfBase), At(base, -halfBase, 0, halfBase)};
  // The next base corner comes before the current one so that the slanted side faces outwards; the
  // base quad below uses the plain order and faces down.
  for (int i = 0; i < 4; ++i) AddTriangle(part, b[(i + 1) % 4], b[i], apex, {0, 1, 1, 1, 0.5f, 0}, texture);
  AddQuad(part, b[0], b[1], b[2], b[3], texture);
  part.ComputeBounds();
  return part;
}

// Each face lists its corners counter-clockwise about its outward normal. The normals are fixed,
// so the half sizes must be positive for corners and normals to agree.
std::vector<ConvexFaceSpec> BoxHull(Vec3f c, Vec3f h) {
  auto p = [&](float sx, float sy, float sz) { return At(c, sx * h.x, sy * h.y, sz * h.z); };
  return {
      {{1, 0, 0}, {p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1)}},
      {{-1, 0, 0}, {p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1)}},
      {{0, 1, 0}, {p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1)}},
      {{0, -1, 0}, {p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1)}},
      {{0, 0, 1}, {p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1)}},
      {{0, 0, -1}, {p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1)}},
  };
}

}  // namespace datakit
