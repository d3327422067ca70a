// Drawing the sky at the start of every frame: the horizon band, two scrolling cloud layers,
// the star field and the sun, all through the polygon pipeline's mesh path.

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/glide/display3d.h"
#include "render/glide/draw_common.h"
#include "render/glide/effect_textures.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/sky.h"
#include "render/level_vars.h"
#include "render/render_pools.h"
#include "render/submit_mesh.h"
#include "render/terrain_light.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

// Puts four texture coordinate pairs into the polygon in corner order: corner i gets uv[2 * i]
// across and uv[2 * i + 1] down, the layout DrawSky's corner loop reads back.
void SetPairs(RenderPoly& poly, const float (&uv)[8]) {
  for (int k = 0; k < 8; ++k) poly.vertexData[k] = uv[k];
}

// The same threshold gates the whole star field in StarsAndSun and suppresses the lens elements in
// DrawSunFlare, so the two cannot both show in one frame at one light level.
bool Night() { return gLevelVars.lightLevel < 0.9f; }

// The sky's grey for the horizon map: the level's mean terrain light.
uint32_t SkyShadeColour() {
  // The negated test catches NaN as well as negatives; converting either to unsigned would be
  // undefined. A mean of 130.7 becomes 130, hex 82, and so the colour ff828282.
  float g = gTerrainAverageLight;
  if (!(g >= 0.0f)) g = 0.0f;
  if (g > 255.0f) g = 255.0f;
  const uint32_t v = uint32_t(g);
  return 0xff000000u | v << 16 | v << 8 | v;
}

// Colour and alpha both come straight from the texel, so vertex colours have no effect under this
// setting. DrawSky has to call it again after the haze polygon and after StarsAndSun, since both
// change the combine units.
void TextureColourCombine() {
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
}

// Projects the star directions by hand instead of going through the mesh path. It changes the
// depth function, combine and blend state, which DrawSky sets back after the call, and it stores
// the sun's screen position that DrawSunFlare uses later.
void StarsAndSun() {
  const ViewProjection& view = gViewProjection;
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grDepthMask(false);
  SetIteratedColourCombine();
  SetOpaqueBlend();
  // Without a dark level and an empty high layer, the loop starts at the last entry, which is the
  // sun's direction, so the sun is still projected while the stars are passed over.
  const bool all = Night() && !gSky.sky2.data;
  const Matrix34& m = gWorldToCamera;
  for (int i = all ? 0 : kStarCount - 1; i < kStarCount; ++i) {
    const Vector3& d = gSky.starDirections[i];
    // Only the rotation part of the matrix is applied. Leaving out the translation keeps the stars
    // infinitely far away: turning the camera moves them, walking does not.
    const float x = m.m[0][0] * d.x + m.m[0][1] * d.y + m.m[0][2] * d.z;
    const float y = m.m[1][0] * d.x + m.m[1][1] * d.y + m.m[1][2] * d.z;
    const float z = m.m[2][0] * d.x + m.m[2][1] * d.y + m.m[2][2] * d.z;
    // Drops directions behind or nearly level with the camera before the division by z; written
    // this way it also rejects NaN.
    if (!(z >= 100.0f)) continue;
    // Positive camera x lies to the left of the centre and positive y above it. With a scale of
    // 320, x = 1000 and z = 2000 land 160 pixels left of centreX.
    const float sx = view.centreX - view.scale * x / z;
    const float sy = view.centreY - view.aspect * view.scale * y / z;
    if (i == kStarCount - 1) {
      // Stored before the window test below, because the sun's square can still reach into the
      // view when its centre lies outside.
      gSky.sunX = sx;
      gSky.sunY = sy;
      gSky.sunDepth = z;
    }
    if (sx < view.left || sx >= view.right || sy < view.top || sy >= view.bottom) continue;
    GrVertex p{};
    p.x = sx;
    p.y = sy;
    p.r = gSky.starColours[i][0];
    p.g = gSky.starColours[i][1];
    p.b = gSky.starColours[i][2];
    p.a = 255.0f;
    p.oow = 1.0f / z;
    grDrawPoint(&p);
  }
  if (gSky.sun && gSky.sunDepth > 100.0f) {
    const float half = gLevelVars.sunSize > 0.0f ? gLevelVars.sunSize : 32.0f;
    // Tests the edges of the square, not its centre, so a sun half across the border is still
    // drawn.
    if (gSky.sunX + half > view.left && gSky.sunX - half < view.right && gSky.sunY + half > view.top &&
        gSky.sunY - half < view.bottom) {
      TextureColourCombine();
      SetAlphaBlend();
      BindTexture(gSky.sun);
      GrVertex colour{};
      colour.r = colour.g = colour.b = colour.a = 255.0f;
      DrawTexturedSquare(gSky.sunX, gSky.sunY, half, 0.1f, 0.5f, 255.5f, colour);
    }
  }
}

}  // namespace

// Moves the sky mesh to the camera, sends it through SubmitMesh and draws the polygons that come
// back, choosing the treatment of each by its texture record. LoadSky must have built the mesh and
// textures first. The chroma-key mode, clamp mode and renderer palette are set again at the end
// for the drawing that follows.
void DrawSky() {
  SetTmu0Local();
  const int detail = GetSkyDetail();
  if (detail == 0 || !gSky.mesh.polys || !gCurrentCamera) return;
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LESS);
  // The sky writes no depth, so nothing drawn after it can fail a depth test against it.
  grDepthMask(false);
  grDitherMode(GR_DITHER_4x4);
  grFogMode(GR_FOG_DISABLE);
  grCullMode(GR_CULL_DISABLE);
  // The cloud coordinates run well past one texture width and rely on wrapping; clamping would
  // smear the edge texels over the layer.
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);

  // Scroll (per frame, not per unit of time).
  AdvanceSkyScroll(gLevelVars.skySpeed, gLevelVars.skyDriftStep);

  SkyMesh& mesh = gSky.mesh;
  LinkSkyMesh(&mesh);
  const Vector3 eye = gCurrentCamera->m_position;
  const float X = eye.x, Y = eye.y, Z = eye.z;
  PlaceSkyClouds(&mesh, eye);
  // The high layer.
  mesh.points[29] = {X - 16000.0f, Y + 3000.0f, Z - 16000.0f};
  // The corners make a square 32000 units wide, 3000 above the eye, and travel with it, so the
  // camera never gets closer to its edge. Movement shows through the texture coordinates instead.
  mesh.points[30] = {X + 16000.0f, Y + 3000.0f, Z - 16000.0f};
  mesh.points[31] = {X + 16000.0f, Y + 3000.0f, Z + 16000.0f};
  mesh.points[32] = {X - 16000.0f, Y + 3000.0f, Z + 16000.0f};
  // The remainder keeps the offset below 64 in size however far the camera travels, which
  // preserves float precision. At X = 10000 it adds 4.8 to the scroll.
  const float u = std::fmod(X, 133332.8f) * 0.00048f + gSkyScroll[2];
  const float v = std::fmod(Z, 133332.8f) * 0.00048f;
  // Glide counts 256 units across a square texture, so 768 repeats the picture three times along
  // each side.
  const float high[8] = {u, v, u + 768.0f, v, u + 768.0f, v + 768.0f, u, v + 768.0f};
  SetPairs(mesh.polys[kSkyHighPoly], high);
  // The horizon band, turned with the camera.
  const int yaw = gCurrentCamera->m_yaw;
  PlaceSkyHaze(&mesh, eye, yaw, float(gSky.bandHeight));
  float band[8];
  if (gSky.horizonMap) {
    // The map slides against the yaw so that it seems fixed to the world. A yaw of 100 gives c0 =
    // -150 and c1 = 827.848, a span of about 3.8 repeats at any yaw.
    const float c0 = -1.5f * float(yaw), c1 = c0 + 977.848f;
    const float b[8] = {c0, 127.5f, c1, 127.5f, c1, 0.5f, c0, 0.5f};
    for (int k = 0; k < 8; ++k) band[k] = b[k];
  } else {
    // The plain haze does not turn with the camera, so its coordinates are constant, and across
    // they stop half a unit inside the texture's edges.
    const float b[8] = {0.5f, 240.0f, 255.5f, 240.0f, 255.5f, 16.0f, 0.5f, 16.0f};
    for (int k = 0; k < 8; ++k) band[k] = b[k];
  }
  SetPairs(mesh.polys[kSkyHazePoly], band);

  // Camera space, tilted 50 steps about the camera's x axis.
  const Matrix34 t = SkyMatrix(gWorldToCamera, gCurrentCamera->m_roll);
  const int* viewDistance = GetViewDistance();
  // Without a view distance the limit is 22000 - 512 = 21488.
  const float far = float(viewDistance ? *viewDistance : 22000) - 512.0f;
  // Must be emptied before SubmitMesh, since the loop below draws whatever hangs on this list;
  // leftovers from another mesh would be drawn as sky.
  gMeshPolyList = nullptr;
  SubmitMesh(t, kPolyTextured | kPolyPerspective, far, nullptr, 0.0f, mesh.points, mesh.vertices, kSkyPoints,
             mesh.polys, kSkyPolys, nullptr, nullptr, nullptr);

  TextureColourCombine();
  SetAlphaBlend();
  // This format arises when TryPicture joins a picture with its alpha picture, and its indices
  // refer to the sky's own palette.
  const bool paletted = gSky.sky.format == GR_TEXFMT_AP_88;
  if (paletted) DownloadTexturePalette(gSky.palette);
  const TexRecord* bound = nullptr;
  constexpr int kCorners = 32;
  GrVertex corners[kCorners] = {};
  for (RenderPoly* poly = gMeshPolyList; poly; poly = poly->next) {
    const int count = poly->vertexCount;
    // Clipping can add corners to a quad, hence the room for 32; a polygon with more is dropped
    // whole, not cut short.
    if (count < 3 || count > kCorners || !poly->texture) continue;
    TexRecord* record = poly->texture->record;
    for (int i = 0; i < count; ++i) {
      const RenderVertex* rv = poly->vertices[i];
      corners[i] = GrVertex{};
      corners[i].x = SnapCoordinate(rv->x);
      corners[i].y = SnapCoordinate(rv->y);
      corners[i].r = corners[i].g = corners[i].b = corners[i].a = 255.0f;
      // The pipeline's z goes straight in as 1/w. Glide likewise expects s and t already divided
      // by w, so vertexData must hold divided values by now.
      corners[i].oow = rv->z;
      corners[i].tmuvtx[0].sow = poly->vertexData[2 * i];
      corners[i].tmuvtx[0].tow = poly->vertexData[2 * i + 1];
      corners[i].tmuvtx[0].oow = rv->z;
    }
    if (record && record->data && record != bound) {
      BindTexture(record);
      bound = record;
    }
    if (record == gSky.haze) {
      if (!record) continue;
      if (gSky.horizonMap) {
        grConstantColorValue(SkyShadeColour());
        // Texture times one minus the grey: with a grey of 64, about a quarter, a texel of 200
        // comes out near 150.
        grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_CONSTANT,
                       GR_COMBINE_OTHER_TEXTURE, false);
      } else {
        grConstantColorValue(FogColour3D());
        // The colour is the flat fog colour while alpha still comes from the texture, so the band
        // fades the clouds into the fog.
        grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                       GR_COMBINE_OTHER_NONE, false);
        grDitherMode(GR_DITHER_DISABLE);
      }
      DrawGrPolygon(count, corners);
      grDitherMode(GR_DITHER_4x4);
      TextureColourCombine();
    } else if (record == &gSky.sky2) {
      // The stars and sun hang on this polygon: they are drawn here even when the high layer has
      // no picture or the detail setting leaves it out.
      if (gSky.sky2.data && detail == 2) DrawGrPolygon(count, corners);
      StarsAndSun();
      // Back to the sky's own drawing; the next polygon binds its texture again.
      grDepthBufferFunction(GR_CMP_LESS);
      TextureColourCombine();
      SetAlphaBlend();
      bound = nullptr;
    } else if (gSky.sky.data) {
      DrawGrPolygon(count, corners);
    }
  }
  // Glide's texture palette is shared, so paletted textures drawn later would take on the sky's
  // colours without this.
  if (paletted) DownloadTexturePalette(gRendererPalette);
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
}

// Strings the elements along the line from the sun through the view centre. It depends on the sun
// position and depth left by StarsAndSun, so DrawSky has to come first in the frame.
void DrawSunFlare() {
  struct Element {
    // Position 0 is the sun, 1 the view centre and 2 the sun's mirror point; negative values lie
    // beyond the sun. The second number is half the side of the square in pixels.
    float position, half;
    uint8_t r, g, b, alpha;
    bool flare;
  };
  static constexpr Element kFlare[15] = {
      {2.33f, 100, 74, 53, 10, 51, true},
      {2.01f, 47, 39, 86, 3, 76, true},
      {1.687f, 19, 3, 53, 167, 179, false},
      {1.66f, 13, 79, 118, 35, 179, true},
      {1.49f, 8, 125, 71, 2, 204, true},
      {1.46f, 32, 125, 71, 2, 128, true},
      {1.42f, 17, 125, 71, 2, 128, true},
      {1.23f, 8, 89, 170, 134, 204, false},
      {1.0f, 2, 89, 170, 134, 230, false},
      {0.81f, 10, 128, 63, 21, 153, true},
      {0.59f, 13, 41, 72, 111, 51, true},
      {0.55f, 28, 41, 72, 111, 25, true},
      {0.496f, 9, 41, 72, 111, 38, true},
      {0.0f, 44, 180, 68, 57, 102, true},
      {-0.3f, 19, 151, 103, 87, 51, true},
  };
  // The sun's direction is 24000 long, so under a pure rotation a depth above 16000 means the sun
  // is within about 48 degrees of the viewing axis.
  if (Night() || !gSky.sun || !(gSky.sunDepth > 16000.0f)) return;
  SetTmu0Local();
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_TEXTURE, false);
  // Additive blending: elements brighten the picture and never darken it, with alpha setting the
  // strength.
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grDepthMask(false);
  const ViewProjection& view = gViewProjection;
  const float dx = gSky.sunX - view.centreX, dy = gSky.sunY - view.centreY;
  const TexRecord* bound = nullptr;
  GrVertex white{};
  white.r = white.g = white.b = white.a = 255.0f;
  for (const Element& e : kFlare) {
    // With the sun at 400 and the centre at 320, dx is 80: position 2.01 falls at 239.2 and
    // position -0.3 at 424.
    const float cx = gSky.sunX - dx * e.position, cy = gSky.sunY - dy * e.position;
    if (cx < view.left || cx >= view.right || cy < view.top || cy >= view.bottom) continue;
    TexRecord* tex = e.flare ? FlareTexture() : DlightTexture(0);
    if (!tex) continue;  // a missing texture leaves the element out
    // Packed with red in the lowest byte and alpha in the highest; the first element gives
    // 330a354a in hex.
    grConstantColorValue(uint32_t(e.alpha) << 24 | uint32_t(e.b) << 16 | uint32_t(e.g) << 8 | e.r);
    if (tex != bound) {
      BindTexture(tex);
      bound = tex;
    }
    DrawTexturedSquare(cx, cy, e.half, 0.5f, 0.5f, 255.5f, white);
  }
  grDepthMask(true);
}
