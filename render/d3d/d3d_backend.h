#pragma once
// The Direct3D back-end's own state, shared by its files and its tests: the device record
// read from DravokInfo.cfg, the device objects of the open display, the vertex scratch
// buffer, the 2D nesting and the palette.

#include <cstdint>

#include "platform/d3d/device.h"
#include "platform/d3d/direct3d.h"
#include "platform/d3d/viewport.h"
#include "platform/os/build_info.h"

// The file the device choice is read from (the game folder is the working directory).
constexpr const char* kVimboInfoFile = "DravokInfo.cfg";

// The device record as read.
extern os::GfxGuts gGfxGuts;
// Set when the file names no driver GUID: the display layer's own display object is used.
extern int gPrimaryDriver;
// 1 from Open3DDisplay to Close3DDisplay (loaders make back-end textures meanwhile).
extern int g3DLevelActive;

// The device objects; null while no display is open.
d3d::Direct3D* D3dObject();
d3d::Device* D3dDevice();
d3d::Viewport* D3dViewport();
dd::Surface* D3dZBuffer();
// The device GUID copy (all zero when the file has none).
const os::Guid& D3dDeviceGuid();

// Reads DravokInfo.cfg; a missing, wrong-version or damaged file, or a record size other
// than 196, ends the program with its diagnostic (status 1).
void ParseVimboInfo();
// The depth-format callback: takes the first format whose flags are exactly DDPF_ZBUFFER.
int PickZBufferFormat(os::PixelFormat* offered, void* context);
// 1, or 0 or the failing call's result; everything made is released on failure.
int Create3DDevice();
// The standing render state (in its fixed order).
int Reset3DState(int ignored);

// The 32 vertices shared by every draw call of the back-end.
constexpr int kVertexScratchSize = 32;
extern d3d::TLVertex gVertexScratch[kVertexScratchSize];
// Draws `count` scratch vertices (indexed when `indices` is given); a primitive of more than
// 32 vertices, or one with no device, draws nothing (the first with a diagnostic).
void DrawScratch(uint32_t type, int count, const uint16_t* indices = nullptr, int indexCount = 0);

// The 2D nesting counter.
extern int g2DModeDepth;

// The renderer palette: 256 entries of blue, green, red, unused; and the level palette it is
// merged from.
extern uint8_t gD3dPalette[1024];
extern uint8_t gD3dLevelPalette[1024];
// The ARGB colour of a palette index (its low 8 bits).
uint32_t PaletteArgb(int index);
// The level's fog colour as ARGB with alpha 0xFF.
uint32_t FogArgb();

// Blending by the source alpha (with the modulating texture blend), and stage 0 taking colour
// and alpha alike by `op` of the texture and the diffuse colour: the states the lists, the sky,
// the text and the sprites share.
void SetSourceAlphaBlend(d3d::Device* dev);
void SetTextureStage(d3d::Device* dev, uint32_t op);

// The level-end fade's steps (LevelEndFade runs them): two flat triangles over the screen
// (none when the screen-triangle stock cannot spare both), their colour (alpha truncated),
// queued for the next flush, and given back.
void CreateFadeQuads();
void SetFadeColor(int red, int green, int blue, double alpha);
void QueueFadeQuads();
void FreeFadeQuads();

// The HUD's map surface (null without one); the palette index of a picture value (above 32:
// the map colour plus (value - 32) / 8, else the transparent 254) and that index's pixel in a
// surface format (8-bit index, 565 or 555, 32-bit red, green, blue).
dd::Surface* HudTopoMapSurface();
int HudTopoMapIndex(int value, int mapColour);
uint32_t HudTopoMapPixel(int index, const dd::PixelFormat& format);
