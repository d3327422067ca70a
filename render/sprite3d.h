#pragma once
// Sprite3D: one textured quad with its own four corners and its own RenderPoly, handed to the
// back-end without the mesh pipeline. Drawn as a camera-facing billboard at a world position
// (DrawSprite3D: smoke, fire, debris, explosions; depth-sorted) or as a flat quad at a screen
// position (DrawScreenSprite: HUD reticles and icons; drawn at once).

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"
#include "render/render_poly.h"
#include "render/texture_handle.h"

// The polygon flags of a new sprite: alpha-tested texels, 0x10, depth writes, perspective
// texturing, texture coordinates.
constexpr uint32_t kSpriteInitialFlags = 0x11d;

struct Sprite3D : public MemObject {
  // The polygon linked to the sprite's own corners, coordinates and texture handle, with the
  // initial flags; no texture, size or angle.
  Sprite3D();
  Sprite3D(const Sprite3D&) = delete;
  Sprite3D& operator=(const Sprite3D&) = delete;

  // Points the polygon at the sprite's own arrays again (after a clip replaced them).
  void LinkPolygon();

  // Width and height of the texture and the world width; ratio = height / width × scale.
  void SetSize(int16_t width, int16_t height, float scale);
  // The world width; the ratio follows the stored width and height.
  void SetScale(float scale);
  // The handle's record only (width and height stay).
  void SetTexture(TexRecord* texture);
  void InitFlags() { poly.flags = kSpriteInitialFlags; }
  // ORs the flags in (bit 0x4 ignored). 0x800 also clears 0x8 (translucent sprites write no
  // depth); 0x200 sets the colour table (null: the identity table); 0x40 or 0x80 the shade
  // table (null: the zero table); 0x20 the constant.
  void SetFlags(uint32_t flags, int32_t constant = 0, const uint8_t* colourTable = nullptr,
                const uint8_t* shadeTable = nullptr);
  void ClearFlags(uint32_t flags) { poly.flags &= ~flags; }
  // Fixed shade, translucent: flags |= 0x4800 and every corner's shade = the value.
  void SetShade(int32_t shade);
  void ClearAngle() {
    angleWord = 0;
    angle = 0;
  }

  RenderVertex corners[4];
  RenderVertex* cornerPointers[4];
  float uvs[8];  // (u, v) per corner
  // Software builds: the glow mask's (u, v) per corner, plain texel coordinates.
  float glowUvs[8] = {};
  TextureHandle texture;
  RenderPoly poly;
  float scale = 0.0f;  // world width of the quad
  float ratio = 0.0f;  // world height of the quad
  int32_t angleWord = 0;
  int16_t angle = 0;  // 2048 steps per turn
};

// The record of a texture handle, and setting it.
TexRecord* HandleRecord(const TextureHandle& handle);
void SetHandleRecord(TextureHandle* handle, TexRecord* record);

// A sprite from MemAlloc memory, as the constructor makes it; null when none can be had.
Sprite3D* NewSprite3D();
// Loads the texture of a sprite ("trans" or "Trans" in the name: with alpha, else point
// sampled), sets its size and scale. Null (the message "Error loading bitmap %s in function
// LoadNewSprite3DData\n", the sprite cleared) when the texture does not load.
Sprite3D* LoadNewSprite3DData(Sprite3D* sprite, float scale, const char* name);

// The view's billboard angle: cosine and sine of the camera's roll ((1, 0) for a level view).
void SetBillboardHeading(float cosine, float sine);

// Draws the sprite as a camera-facing billboard centred at the world position, through the
// viewport clip and the back-end's depth-sorted list (the software builds: fogged unless
// translucent when deeper than gFogStartDepth, clipped to the standard rectangle and hung on the
// terrain blocks under it). Nothing for a null sprite, one without a texture, or one nearer than
// 10 or beyond the view distance + 512.
void DrawSprite3D(const Vector3& position, Sprite3D* sprite);
// The drawers' common part: the billboard's screen corners (x and y only) and its texture
// coordinates, already multiplied by 1/depth, with the polygon linked to them; *depth receives
// the camera depth. False, with nothing written, when the sprite is not to be drawn (as above).
bool BuildBillboardQuad(const Vector3& position, Sprite3D* sprite, float* depth);

// A flat quad at a screen position, drawn at once.
struct ScreenSpriteRequest {
  Sprite3D* sprite = nullptr;
  const float* position = nullptr;  // screen x, y
  int16_t angle = 0;
  int32_t word1 = 0;
  int32_t word2 = 0;
  float depth = 0.0f;  // the 1/w of the quad
};
inline void ClearScreenSpriteRequest(ScreenSpriteRequest* request) { *request = ScreenSpriteRequest{}; }
// Clipped to the viewport and drawn at once (the software builds: without the depth buffer).
void DrawScreenSprite(const ScreenSpriteRequest& request);
// The screen quad's corners (depth slot = the request's depth, shade 0), texture coordinates
// (the texture's corners less 0.1, times uvScale) and flags 0x101, the polygon linked to them;
// false for a request without a sprite, texture or position.
bool BuildScreenSpriteQuad(const ScreenSpriteRequest& request, float uvScale);

// The dynamic point lights: the four corner shades of a sprite at a world position.
void LightSprite3D(Sprite3D* sprite, const Vector3& position);
