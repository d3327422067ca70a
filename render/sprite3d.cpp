/*
 * Builds the screen corners and texture coordinates of textured quads, either as billboards from a
 * world position or flat at a screen position. Both builders refuse a sprite without a texture
 * record, and both finish by linking the polygon to the sprite's own arrays, because clipping may
 * have pointed it elsewhere. The billboard builder uses the heading last given to
 * SetBillboardHeading and leaves corner depth and shade to its caller; the screen builder fills
 * those in and replaces the polygon's flags.
 */
#include "render/sprite3d.h"

#include <cstring>
#include <new>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "render/backend_effects.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

float gBillboardCos = 1.0f;
float gBillboardSin = 0.0f;

// One matrix row applied to a point, with the fourth element added as the translation.
float Dot(const float* row, const Vector3& p) { return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]; }

}  // namespace

// Through the handle's three members by position, whatever the third is named.
TexRecord* HandleRecord(const TextureHandle& handle) {
  const auto& [width, height, record] = handle;
  return record;
}

void SetHandleRecord(TextureHandle* handle, TexRecord* value) {
  auto& [width, height, record] = *handle;
  record = value;
}

Sprite3D::Sprite3D() {
  LinkPolygon();
  poly.flags = kSpriteInitialFlags;
}

// Leaves the flags alone but clears next, so relinking a sprite that is already in a list cuts off
// the polygons behind it.
void Sprite3D::LinkPolygon() {
  for (int i = 0; i < 4; ++i) cornerPointers[i] = &corners[i];
  poly.vertexCount = 4;
  poly.vertices = cornerPointers;
  poly.vertexData = uvs;
  poly.texture = &texture;
  poly.next = nullptr;
}

void Sprite3D::SetSize(int16_t width, int16_t height, float newScale) {
  texture.width = width;
  texture.height = height;
  SetScale(newScale);
}

void Sprite3D::SetScale(float newScale) {
  scale = newScale;
  // A 64 x 32 texture at scale 10 gives 32 / 64 * 10 = 5. A width of zero gives 0 instead of a
  // division by zero.
  ratio = texture.width ? float(texture.height) / float(texture.width) * scale : 0.0f;
}

void Sprite3D::SetTexture(TexRecord* record) { SetHandleRecord(&texture, record); }

// Flags are only added here, apart from the depth-write bit. Taking kPolyTranslucent away with
// ClearFlags does not bring depth writes back; InitFlags does.
void Sprite3D::SetFlags(uint32_t flags, int32_t constantValue, const uint8_t* colourTable,
                        const uint8_t* shadeTable) {
  poly.flags |= flags & ~kPolyPerspective;
  if (flags & kPolyTranslucent) poly.flags &= ~kPolyDepthWrite;
  if (flags & kPolyTeamColour) poly.colourTable = colourTable ? colourTable : gIdentityColourTable;
  if (flags & (kPolyShadeTable | kPolyShadeTableAlt)) poly.shadeTable = shadeTable ? shadeTable : gZeroShadeTable;
  if (flags & kPolyConstant) poly.constant = constantValue;
}

void Sprite3D::SetShade(int32_t shade) {
  // The unshaded flag keeps DrawSprite3D from replacing these shades with zero or the point
  // lights.
  poly.flags |= kPolyUnshaded | kPolyTranslucent;
  for (RenderVertex& c : corners) c.shade = float(shade);
}

Sprite3D* NewSprite3D() {
  void* block = MemAlloc(sizeof(Sprite3D));
  return block ? ::new (block) Sprite3D() : nullptr;
}

Sprite3D* LoadNewSprite3DData(Sprite3D* sprite, float newScale, const char* name) {
  if (!sprite || !name) return nullptr;
  ImageRecord image{};
  // The match is case-sensitive and may fall anywhere in the name, a folder included.
  const bool trans = std::strstr(name, "trans") || std::strstr(name, "Trans");
  const int loaded = trans ? LoadSpriteTextureTrans(&image, name, 0) : LoadSpriteTexture(&image, name, 2);
  if (!loaded) {
    DebugPrintf("Error loading bitmap %s in function LoadNewSprite3DData\n", name);
    // Rebuilt in place, so the caller's pointer stays good and the memory is still the caller's to
    // free. The flags end at 0, not at a new sprite's initial ones.
    sprite->~Sprite3D();
    ::new (sprite) Sprite3D();
    sprite->poly.flags = 0;
    return nullptr;
  }
  SetHandleRecord(&sprite->texture, ImageTexture(image));
  sprite->SetSize(int16_t(image.width), int16_t(image.height), newScale);
  return sprite;
}

void SetBillboardHeading(float cosine, float sine) {
  gBillboardCos = cosine;
  gBillboardSin = sine;
}

bool BuildBillboardQuad(const Vector3& p, Sprite3D* sprite, float* depth) {
  if (!sprite || !HandleRecord(sprite->texture)) return false;
  const ViewProjection& view = gViewProjection;
  const Matrix34& cam = gWorldToCamera;
  const float z = Dot(cam.m[2], p);
  // Written as a negated test so that a z that is not a number is refused too.
  if (!(z > kNearPlaneZ && z < float(*GetViewDistance()) + 512.0f)) return false;
  const float w = 1.0f / z;
  const float k = view.scale * w;
  const float h = k / 2.0f;
  const float sx = k * Dot(cam.m[0], p);
  const float sy = view.aspect * k * Dot(cam.m[1], p);

  // The quad turns by -angle against the view's roll: (V, W) = (cos, sin) of (roll - angle).
  float v = gBillboardCos, wv = gBillboardSin;
  if (sprite->angle != 0) {
    const float c = TableCos(sprite->angle), s = TableSin(sprite->angle);
    v = c * gBillboardCos + s * gBillboardSin;
    wv = c * gBillboardSin - s * gBillboardCos;
  }
  // n and m are the half width along screen x and y, l and kk the half height. In a level view
  // with no angle m and l are 0, so corner 0 lies at (+n, -kk) from the centre and corner 1 at
  // (-n, -kk).
  const float n = h * v * sprite->scale;
  const float m = h * wv * sprite->scale;
  const float l = h * view.aspect * sprite->ratio * wv;
  const float kk = h * view.aspect * sprite->ratio * v;
  const float cx = view.centreX, cy = view.centreY;
  RenderVertex* c = sprite->corners;
  c[0].x = cx - (sx - n - l);
  c[0].y = cy - (sy - m + kk);
  c[1].x = cx - (sx + n - l);
  c[1].y = cy - (sy + m + kk);
  c[2].x = cx - (sx + n + l);
  c[2].y = cy - (sy + m - kk);
  c[3].x = cx - (sx - n + l);
  c[3].y = cy - (sy - m - kk);

  // Coordinates stay half a texel inside the edges: a 64-wide texture runs from 0.5 to 63.5.
  // Mirroring swaps the u values of the left and right corners.
  const float tw = float(sprite->texture.width), th = float(sprite->texture.height);
  float* uv = sprite->uvs;
  if (sprite->poly.flags & kPolyMirrored) {
    const float pairs[8] = {0.5f, 0.5f, tw - 0.5f, 0.5f, tw - 0.5f, th - 0.5f, 0.5f, th - 0.5f};
    for (int i = 0; i < 8; ++i) uv[i] = pairs[i] * w;
  } else {
    const float pairs[8] = {tw - 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, th - 0.5f, tw - 0.5f, th - 0.5f};
    for (int i = 0; i < 8; ++i) uv[i] = pairs[i] * w;
  }
  sprite->LinkPolygon();
  *depth = z;
  return true;
}

bool BuildScreenSpriteQuad(const ScreenSpriteRequest& request, float uvScale) {
  Sprite3D* sprite = request.sprite;
  if (!sprite || !HandleRecord(sprite->texture) || !request.position) return false;
  const float x = request.position[0], y = request.position[1];
  const float c = TableCos(request.angle), s = TableSin(request.angle);
  // Scale and ratio are screen units here. At angle 0, scale 64 and ratio 32 around (100, 100) put
  // corner 0 at (132, 116) and corner 1 at (132, 84).
  const float l = c * sprite->scale / 2.0f;
  const float m = s * sprite->ratio / 2.0f;
  const float u = c * sprite->ratio / 2.0f;
  const float v = s * sprite->scale / 2.0f;
  RenderVertex* k = sprite->corners;
  k[0] = RenderVertex{x + l - m, y + u + v, request.depth, 0.0f};
  k[1] = RenderVertex{x + l + m, y + v - u, request.depth, 0.0f};
  k[2] = RenderVertex{x - l + m, y - v - u, request.depth, 0.0f};
  k[3] = RenderVertex{x - l - m, y + u - v, request.depth, 0.0f};
  const float tw = (float(sprite->texture.width) - 0.1f) * uvScale;
  const float th = (float(sprite->texture.height) - 0.1f) * uvScale;
  const float pairs[8] = {0.0f, 0.0f, 0.0f, th, tw, th, tw, 0.0f};
  for (int i = 0; i < 8; ++i) sprite->uvs[i] = pairs[i];
  sprite->LinkPolygon();
  // Replaces all flags, so anything set through SetFlags or SetShade is gone and must be set again
  // before the sprite serves as a billboard.
  sprite->poly.flags = kPolyAlphaTested | kPolyTextured;
  return true;
}
