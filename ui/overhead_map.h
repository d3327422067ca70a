#pragma once
// The overhead map panel of the HUD: the small radar (HUD entry 3) centred on the local
// player's view target, 32 terrain cells each way, or the large map (entry 46) of the whole
// 131072 x 131072 world; the level's topographic image under blips for the units, arrows for
// the players' view targets, diamonds for the network players' tanks, the nav points and the
// mission-area box.

#include <cstddef>
#include <cstdint>

#include "ui/hud_layout.h"

class GameObject;
struct ScreenTriangle;

constexpr int kRadarRangeCells = 32;
constexpr int kTopoLandColour = 211;
constexpr int kMissionAreaColour = 158;

struct TopoMap {
  int16_t width = 0, height = 0;
  uint8_t* pixels = nullptr;  // top row first; 211 land, 254 transparent
  int32_t source[4] = {};
  bool onBackendSurface = false;  // the back-end draws the map from a surface of its own
};
const TopoMap& GetTopoMap();

// "grids\gohs\<level without its extension>_TOPO.tga"; false (and no path) for a level name
// shorter than five characters, or one holding a separator or "..".
bool TopoMapPath(const char* levelName, char* out, std::size_t outSize);
// Loads the current level's topographic image (flipped to top row first, land 211, the rest
// 254); 0 leaves no image.
int LoadTopoMap();
void FreeTopoMap();
// Pixels above 32 are land.
inline uint8_t TopoPixel(uint8_t value) { return value > 32 ? kTopoLandColour : 254; }

// The map panel: entry 46 when the large map is up (not in row 0, which has none), else
// entry 3 (in rows 3 and 4 its position with row 2's size).
HudRect MapPanelRect();
bool MapPanelIsLarge();

// World (x, z) to panel pixels; true when the point lies inside the shown area. The radar
// answers its pixels whether inside or not.
bool RadarWorldToPanel(const float& x, const float& z, int& sx, int& sy);
bool MapWorldToPanel(const float& x, const float& z, int& sx, int& sy);

// The radar's window into an image of width x height for a view target at (vx, vz): the
// source rectangle and the destination (the panel, each side moved in by as many pixels as
// the source sticks out of the image). False when nothing is drawn: the view target outside
// the world, or no part of the window on the image.
bool RadarImageWindow(int width, int height, float vx, float vz, const HudRect& panel, int source[4],
                      int destination[4]);

// The map backdrop's two triangles filled over the panel grown by 2.
void FillMapBackdrop(ScreenTriangle* triangles[2]);

void DrawMapImage();
void DrawOverheadMap();
void DrawMapArrow(int x, int y, int angle, float length, int colourA, int colourB);
void DrawMapBlip(int x, int y, GameObject* object, const int& slot);
void DrawMapDiamond(int x, int y, int halfSize, int colour);
void DrawObjectiveMarker(GameObject* object);
// The diamonds' blink: the colour they draw in now.
int MapDiamondColour();
// Level start: blink, spin and diamond state back to their first values.
void ResetOverheadMapState();
