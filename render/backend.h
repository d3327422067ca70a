#pragma once
// The renderer back-end: one flat set of operations that every game build implements once
// (Glide, Direct3D or the software renderer; render/nullbackend for the builds that have none
// yet). The game calls each operation by name at a fixed place; a back-end that has no use for
// one leaves it empty, answering 1 where the caller reads a result.
//
// The back-end deals in the records of the rendering core (RenderPoly lists, TextureHandle,
// ScreenTriangle draw lists, the soft font) and hands back one record of its own, TexRecord.
// The game never looks inside a TexRecord except to OR flag bits into its first 32-bit word
// (0x1 depth bias -512, 0x2 point sampling, 0x10 no depth writes) and to ask its size.
//
// Colours of the 2D operations are palette indices into the renderer palette; screen
// coordinates are pixels of the current resolution row, origin top left; depth for 2D drawing
// is a 1/w (0.5 for the plain operations, 1.0 the nearest).

#include <cstdint>
#include <cstdio>

#include "app/files/image_bmp.h"

struct TexRecord;

// The flag bits the game ORs into a TexRecord's first 32-bit word.
constexpr uint32_t kTexDepthBias = 0x1;       // depth bias -512 (decals lying on other surfaces)
constexpr uint32_t kTexPointSampled = 0x2;    // point sampling instead of bilinear filtering
constexpr uint32_t kTexNoDepthWrites = 0x10;  // no depth writes while the texture is drawn
struct RenderPoly;
struct ScreenVertex;
class PooledList;
class SoftFont;

// --- Back-end state read across the program ------------------------------------------------

// 1 while a level holds the 3D display (soft text, status messages, HUD keys, input modes and
// the exit clean-up then take their 3D path).
extern int g3DDisplayOpen;
// 1 when the chosen 3D board has two texture units (the detail-texture path).
extern int gTwoTmus;
// The highest resolution row the video options may offer, as the 3D board allows (2, 3 or 4).
extern int g3DResolutionLimit;
// The translucent polygons drawn unsorted before the depth-sorted ones; the particle visual
// pushes its polygon onto the head each frame (next = head, head = polygon).
extern RenderPoly* gUnsortedPolyList;
// 1 when a TexRecord starts with the flag word of the kTex... bits (render/backend_effects.h);
// 0 in the software back-end, whose records are the texels themselves.
extern int gTextureFlagWords;
// The view distance ResetDetailSettings starts from: 17000 in the software back-end, 22000 in
// the others.
int BackendDefaultViewDistance();

// --- Program start and exit ----------------------------------------------------------------

// Starts the 3D hardware; 0 when it cannot be used (the caller reports and stops).
int Init3D();
// The text of the message box with which the program stops when Init3D answers 0: the
// back-end names its own device.
const char* Init3DFailureText();
// Closes the 3D hardware; safe to call when it is closed already. Returns 1.
int Shutdown3D();
// Releases the 3D device while a level holds the display. Returns 1.
int Release3DDevice();

// --- Level start and end, in the order a level calls them --------------------------------

// 1 when the texture tables exist (the level ignores the result).
int InitTextureManager();
void InitSpareBlitTexture();
int InitBlitTexture();
// The renderer palette from an 8-bit bitmap's colour table; 0 when it cannot be read.
int LoadBasePalette(const char* bmpPath);
// The base file's palette with the 16-colour rows 4, 13 and 14 of the level's file; 0 when the
// base file cannot be read (a missing level file leaves the base palette).
int LoadPalette(const char* basePath, const char* levelPath);
// The particle, dynamic-light, flare and detail textures of the frame.
void LoadEffectTextures();
// 1 when the 3D display is open and drawing may begin; 0 leaves nothing open.
int Open3DDisplay(int ignored);
// 1 when the back-end opens its display (with the level's resolution mode) at the end of the
// level start's first step, before the loading screen, instead of after the saved players.
int BackendOpensDisplayAtLevelStart();
// 1 when the sky of that name (or the default one) loaded.
int LoadSky(const char* skyName);
// A cleared frame on the screen and a clear back buffer.
void SwapAndClear();
// Glyph textures of a soft font, so that RenderSoftText can draw it; FreeSoftFontTextures is
// safe when the font has none.
void BuildSoftFontTextures(SoftFont* font);
void FreeSoftFontTextures(SoftFont* font);
// Every texture record of the level invalid afterwards.
void FreeTextureManager();
// Safe to call twice, and after a failed LoadSky.
void FreeSky();
// The display layer owns the screen again. Returns 1.
int Close3DDisplay(int ignored);
// The HUD's texture record (nothing reads it).
void InitHudTexture();
// The level end's fade, before the level's textures go: kLevelEndFadeFrames presented frames
// blending black at alpha 0, 1, ... over the picture. Only the Direct3D back-end fades, and
// not in a network game or while the application is inactive.
constexpr int kLevelEndFadeFrames = 128;
void LevelEndFade();

// --- Each frame, in the order a frame calls them -------------------------------------------

// Both translucent lists empty (start of the world render).
void ResetSortedPolys();
// A translucent or alpha-tested polygon for this frame's FlushSortedPolys, drawn back to front;
// it must live until the end of the frame.
void AddSortedPoly(RenderPoly* poly);
// The frame start time, the back-end's bookkeeping, the clear and the sky.
void BeginFrame();
void Begin3DScene();
void End3DScene();
// Polygon lists; a null list draws nothing.
void DrawTerrainPolyList(RenderPoly* list);
void DrawPolyList(RenderPoly* list);
void DrawFlatPolyList(RenderPoly* list);
// The unsorted translucent list, then the depth-sorted one.
void FlushSortedPolys();
// The screen triangle draw lists (flat, line, textured): every node is drawn front to back,
// unlinked and given back to the list's pool; the list is empty afterwards.
void DrawParticleTris(PooledList* drawList);
void DrawParticleLines(PooledList* drawList);
void DrawParticleSprites(PooledList* drawList);
void DrawSunFlare();
// Presents the frame; the milliseconds since BeginFrame.
int EndFrame();
// Shows the back buffer (the loading screens' status, the level-end fade, EndFrame).
void SwapBuffers();
void RecordCursorPoint(int16_t x, int16_t y);
void RecordCaptionRect(int x, int y, int width, int height);
// Called by BeginFrame only.
void DrawSky();
// The software back-end's glow of a flash light at a world position (it stands where the
// others add a point light): 1 when taken, 0 when glows are off or the frame has 20 already.
// The two last values are the light colour of the other back-ends, not used.
int AddLightPoint(const float position[3], float radius, float intensity, float, float);

// --- 2D drawing (HUD, in-game menus, cursor, captions) -------------------------------------

void Begin2DMode();
void End2DMode();
void Draw2DPoint(int x, int y, int colour);
// Clipped to the 8-bit drawing clip rectangle; nothing when wholly outside.
void Draw2DLine(int x0, int y0, int x1, int y1, int colour);
// The same walk, writing the start point and every second pixel along the major axis after it.
void Draw2DDottedLine(int x0, int y0, int x1, int y1, int colour);
// A filled rectangle at depth 0.5.
void Draw2DBox(int x0, int y0, int x1, int y1, int colour);
void Draw2DBoxAtDepth(int x0, int y0, int x1, int y1, int colour, float depth);
// Outline by four lines.
void Draw2DFrame(int x0, int y0, int x1, int y1, int colour);
// The source rectangle {x0, y0, x1, y1} of an 8-bit image scaled to the destination rectangle.
void BlitBitmap(const int srcRect[4], const int dstRect[4], ImageRecord* image, float depth, int chromaKey);
// The HUD's topographic map on a surface of the back-end's own (the Direct3D back-end keeps
// it as a colour-keyed display surface): made from the level's picture (top row first, the
// file's values; above 32 is land, shaded up from the map colour index), 1 when made, 0 when
// it could not be made (the HUD then has no map), -1 when the back-end keeps no map of its own
// (the HUD blits its 8-bit picture). DrawHudTopoMap copies the source rectangle of the map
// onto the destination rectangle of the back buffer, leaving out its transparent pixels.
int LoadHudTopoMap(const uint8_t* pixels, int width, int height, int mapColour);
void DrawHudTopoMap(const int srcRect[4], const int dstRect[4]);
void FreeHudTopoMap();
// Text at the soft-text pen in the current soft font: as textured glyph quads, or written
// into the frame buffer with every style.
void RenderSoftText(const char* text);
void RenderSoftTextLfb(const char* text);
// 24-bit TGA of the frame on show; 1 when written, 0 when the frame buffer cannot be read or
// the file cannot be made.
int SaveScreenShot(const char* path);
// Mode 0: colour to the fog colour, depth to far.
void ClearFrame(int mode);

// --- Textures ------------------------------------------------------------------------------
// The loaders fill the caller's image record: the width and the height in texels, and in the
// pixel pointer's place the back-end's TexRecord. Each returns 0 (or null) on failure; the
// caller then skips or substitutes the texture.

inline TexRecord* TextureOfImage(const ImageRecord& image) {
  return reinterpret_cast<TexRecord*>(image.pixels);
}

// Any supported texture file under the path; null when nothing loads or the table is full.
TexRecord* LoadTexture(const char* path);
// Sequence frames and "trans" textures: 8-bit images become alpha textures (mode 0 alpha from
// brightness, 1 from transparent neighbours).
TexRecord* LoadTextureTrans(const char* path, int alphaMode);
// Any supported texture file under the path; flags are ORed into the record (0, or 2 for
// point sampling).
int LoadSpriteTexture(ImageRecord* out, const char* path, int flags);
// LoadSpriteTexture for textures whose path holds "trans" or "Trans" (alpha textures).
int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags);
// A texture of width x height 8-bit palette pixels (powers of two up to 256). Flag 4: the
// pixels stay the caller's (they must live as long as the texture); 0x10 makes an alpha
// texture (with 8 alpha from brightness, with 0x20 from darkness, else from transparent
// neighbours). The flags also go into the record.
int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags);
// Width and height in texels.
void GetTextureSize(TexRecord* texture, int16_t out[2]);

// The level's terrain tiles from the back-end's tile pack into the terrain tile table
// (render/terrain_tiles.h): tileCount entries, reading and dropping one name line of
// gridFile per tile. 0 sends the terrain loader to its next source (with gridFile back where
// it was). A pack blob the tiles point into goes to AdoptTerrainTileBlock.
int LoadTilePack(const char* packPath, int tileCount, FILE* gridFile);
// The same from a true-colour pack of 4 x 4 tiles per texture; may always return 0.
int LoadTrueColorTilePack(const char* packPath, int tileCount, FILE* gridFile);

// Glide builds (the effect batches): places the texture in texture memory; and makes it
// resident when it is not and the source of texture unit 0.
void MakeTextureResident(TexRecord* texture);
TexRecord* BindTexture(TexRecord* texture);
// Triangulates and draws a convex polygon of device vertices (4 or more).
void DrawConvexPoly(int count, ScreenVertex* vertices);
