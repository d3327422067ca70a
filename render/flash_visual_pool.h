#pragma once
// The three fixed pools of flash visual storage (100 static, 800 rotating, 100 shockwave
// visuals), made with the flash settings of a level. A visual is constructed in a pool item
// when a flash starts and destroyed in place when it ends.

class FlashVisual;
class RotatingFlashVisual;
class FlashVisual3D;

constexpr int kStaticFlashVisuals = 100;
constexpr int kRotatingFlashVisuals = 800;
constexpr int kShockwaveFlashVisuals = 100;

// Makes the three pools when absent.
void MakeFlashVisualPools();
// Frees the pools; a visual still out is reported and its item is lost with the pool.
void FreeFlashVisualPools();

// A visual constructed in a free item of its pool; null when the pool is empty or absent.
FlashVisual* TakeStaticFlashVisual();
RotatingFlashVisual* TakeRotatingFlashVisual();
FlashVisual3D* TakeShockwaveFlashVisual();
// Runs the visual's destructor and puts its item back on its pool.
void ReturnFlashVisual(FlashVisual* visual);

// Free items of each pool (0 when absent).
int FreeStaticFlashVisuals();
int FreeRotatingFlashVisuals();
int FreeShockwaveFlashVisuals();
