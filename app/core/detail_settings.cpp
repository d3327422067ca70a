/*
 * Keeps the detail options together with the values derived from them. SetDetailOption sends view
 * size, field of view and view distance through their own conversions and stores the other
 * settable options as given. The getters hand out the derived values, several of them by pointer,
 * so readers see a change at once.
 */
#include "app/core/detail_settings.h"
#include <cstdint>

#include "app/core/detail_services.h"

namespace {

constexpr int kDefaults[kNumDetailOptions] = {1, 100, 0, 60, 0, 22000, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2};
constexpr int kDefaultViewDistance = 22000;
// Closer than this the depth constants would divide by zero or turn negative.
constexpr int kMinViewDistance = 513;

int gOptions[kNumDetailOptions] = {1, 100, 0, 60, 0, 22000, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2};
float gViewSizeFactor = 1.0f;
float gViewSizeInverse = 1.0f;
float gFieldOfView = 60.0f;
float gHalfFieldOfView = 30.0f;

int gViewDistance = kDefaultViewDistance;
int gModelDrawDistance = 20000;
float gViewDepthRecip = 1.0f / 21488.0f;
float gViewDepthScale = -120934464.0f;
float gModelDepthRecip = 1.0f / 19488.0f;
float gModelDepthTerm = static_cast<float>((20000.0 * 20000.0 - 262144.0) * -0.25);

int gSkyDetail = 0;

bool ValidOption(int option) { return option >= 0 && option < kNumDetailOptions; }

// Must run after each change of gModelDrawDistance. For 20000 the reciprocal is 1/19488 and the
// term -(400000000 - 262144) / 4 = -99934464.
void ComputeModelConstants() {
  const double m = gModelDrawDistance;
  gModelDepthRecip = 1.0f / static_cast<float>(m - 512.0);
  gModelDepthTerm = static_cast<float>((m * m - 262144.0) * -0.25);
}

// 256 / (1/(d + 512) - 1/(d - 512)) is -(d^2 - 512^2) / 4; the closed form keeps it exact.
void ComputeViewConstants() {
  const double d = gViewDistance;
  gViewDepthRecip = 1.0f / static_cast<float>(d - 512.0);
  gViewDepthScale = static_cast<float>(-(d * d - 262144.0) / 4.0);
}

// Option 5, both distances and their constants change together here. A distance of 22000 gives a
// model distance of 17000; the minimum of 513 gives 2675, so the model constants stay clear of
// their own zero at 512.
void StoreViewDistance(int d) {
  if (d < kMinViewDistance) d = kMinViewDistance;
  gViewDistance = d;
  gOptions[5] = d;
  gModelDrawDistance = static_cast<int>(d * 0.6666667 + 2333.3333);
  ComputeViewConstants();
  ComputeModelConstants();
}

// The inverse is taken of the factor before limiting; a factor of 0 or below has none, so the
// limited factor's stands in.
void SetViewSize(int value) {
  // A value of 5 gives the factor 0.1 but the inverse 20; 150 gives the factor 1 and an inverse of
  // about 0.67.
  const float raw = static_cast<float>(value) * 0.01f;
  float factor = raw;
  if (factor < 0.1f) factor = 0.1f;
  if (factor > 1.0f) factor = 1.0f;
  gViewSizeInverse = raw > 0.0f ? 1.0f / raw : 1.0f / factor;
  gViewSizeFactor = factor;
  gOptions[1] = value;
}

}  // namespace

void ResetDetailSettings() {
  for (int i = 0; i < kNumDetailOptions; ++i) gOptions[i] = kDefaults[i];
  gViewSizeFactor = 1.0f;
  gViewSizeInverse = 1.0f;
  gFieldOfView = 60.0f;
  gHalfFieldOfView = 30.0f;
  // Bypasses StoreViewDistance, which would also change the model draw distance. No minimum is
  // applied here, so the service has to answer more than 512.
  gViewDistance = gOptions[5] = DetailView().DefaultViewDistance();
  ComputeViewConstants();
  ComputeModelConstants();
}

void SetDetailOption(int option, int value) {
  if (!ValidOption(option)) return;
  switch (option) {
    case 1:
      SetViewSize(value);
      // Called after the new factor is stored, so that the layout can read it.
      DetailView().ViewSizeChanged();
      break;
    case 3:
      gFieldOfView = static_cast<float>(value);
      gHalfFieldOfView = static_cast<float>(value) * 0.5f;
      gOptions[3] = value;
      break;
    case 4:
      break;
    case 5:
      StoreViewDistance(value);
      break;
    default:
      gOptions[option] = value;
      break;
  }
}

namespace {

// A stored field of view of INT_MAX is 2^31 as a float, one past what an int holds: the
// answer is held to the int range (NaN answers 0).
int ToIntHeld(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(f);
}

}  // namespace

int GetDetailOption(int option) {
  if (!ValidOption(option)) return 0;
  switch (option) {
    // Answers from the limited factor, not the stored option: after setting 5 this reads 10.
    case 1: return ToIntHeld(gViewSizeFactor * 100.0f);
    case 3: return ToIntHeld(gFieldOfView);
    case 4:
    case 5: return gViewDistance;
    case 8: return gOptions[8] != 0 ? 2 : 0;
    default: return gOptions[option];
  }
}

void SetViewDistance(const int* distance) {
  // The value is copied before anything is stored, so passing GetViewDistance() itself works.
  if (distance) StoreViewDistance(*distance);
}

// These pointers stay valid for the whole run. Writing through them would leave the derived
// constants and option 5 behind.
int* GetViewDistance() { return &gViewDistance; }
int* GetModelDrawDistance() { return &gModelDrawDistance; }
float* GetViewDepthRecip() { return &gViewDepthRecip; }
float* GetViewDepthScale() { return &gViewDepthScale; }
float* GetModelDepthRecip() { return &gModelDepthRecip; }
float* GetModelDepthTerm() { return &gModelDepthTerm; }

float GetViewSizeFactor() { return gViewSizeFactor; }
float GetViewSizeInverse() { return gViewSizeInverse; }
float GetFieldOfView() { return gFieldOfView; }
float GetHalfFieldOfView() { return gHalfFieldOfView; }

void SetSkyDetail(int level) { gSkyDetail = level; }
int GetSkyDetail() { return gSkyDetail; }
