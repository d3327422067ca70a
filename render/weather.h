#pragma once
// The weather of a level: rain or snow particles kept around the camera. A fixed set of
// particles lives inside the view between a near and a far depth, drifts by per-tick
// velocities, and is wrapped or respawned when it leaves that volume, so the weather looks
// endless wherever the camera goes. Rain drops are line streaks, snow flakes small textured
// quads, both through the screen triangle manager.
//
// The level file and the typed codes choose the weather through the level variables
// (gLevelVars.rain: 0 none, 1 vertical rain of varying density, 2 slanting wind-driven rain;
// gLevelVars.snow: 0 or 1) and then ask for a reset. Random positions come from the runtime's
// generator (never the shared random table).

#include <cstdint>

#include "app/core/orientation.h"

constexpr int kRainDrops = 50;
constexpr int kSnowFlakes = 50;
constexpr float kWeatherNear = 600.0f;
constexpr float kSnowFlakeHalfSize = 15.0f;

// Level start: 50 rain drops with their streak triangles and 50 snow flakes; weather off.
void InitWeather();
// The snow list with count flakes of two textured triangles each (the snow texture is loaded
// when it is not yet).
void CreateSnowFlakes(int count);
// Level end: every particle, triangle, list and pool; the snow texture forgotten; off.
void FreeWeather();
// Per frame by the elapsed ticks: turns the weather on at the first frame with a viewport,
// then moves the particles.
void AdvanceWeather(int ticks);
// Per frame after the world is drawn: the reset when asked for, then every particle wrapped
// or respawned and queued for drawing.
void UpdateWeather();
// The next UpdateWeather respawns every particle in the current view (camera changes,
// weather codes).
void RequestWeatherReset();

// What the weather holds, for tests and diagnostics.
struct WeatherParticle {
  Vector3 position;
  int32_t finished = 0;  // fallen out of the view and not respawned
  int32_t retired = 0;   // beyond the draw count
};
int WeatherOn();
int RainDrawCount();
int SnowDrawCount();
Vector3 RainVelocity();
// The particle i of the rain (snow) list, or null.
WeatherParticle* WeatherRainDrop(int i);
WeatherParticle* WeatherSnowFlake(int i);
// Sets how many flakes are drawn (at most the flakes made).
void SetSnowDrawCount(int count);
