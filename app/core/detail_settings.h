#pragma once
// The sixteen detail options (the player's graphics choices), the view distance with the
// constants derived from it, and the sky level in use during a level.
//
//  0 stored only          1 view size in percent    2 stored only   3 field of view (degrees)
//  4 reads the view distance (setting it does nothing)             5 view distance
//  6, 7 stored only       8 sky option (reads 2 when on)           9, 10 stored only
// 11 smoke detail        12 effect detail          13 particle detail
// 14 sprite-sequence detail                        15 in-game resolution mode

constexpr int kNumDetailOptions = 16;

// Every option back to its default; the view constants for a view distance of 22000. The
// model draw distance keeps its value (20000 at program start); its constants are recomputed.
void ResetDetailSettings();

// Option numbers outside 0 to 15 are ignored.
void SetDetailOption(int option, int value);
// 0 for an option number outside 0 to 15.
int GetDetailOption(int option);

// Sets the view distance (option 5) and the constants derived from it.
void SetViewDistance(const int* distance);

// The view distance and its constants, read in place by the terrain, camera and 3D code.
int* GetViewDistance();
int* GetModelDrawDistance();
float* GetViewDepthRecip();
float* GetViewDepthScale();
float* GetModelDepthRecip();
float* GetModelDepthTerm();

// The view size as a factor 0.1 to 1.0 and the inverse of the factor before limiting; the
// field of view and its half, in degrees.
float GetViewSizeFactor();
float GetViewSizeInverse();
float GetFieldOfView();
float GetHalfFieldOfView();

// The sky level in use (0 none); apart from the sky option, since a network game starts with
// the sky off.
void SetSkyDetail(int level);
int GetSkyDetail();
