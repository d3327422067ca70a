#pragma once
// Process-wide tables that stand in for run-time trigonometry and random numbers.
// Angles are int16 of 2048 steps per turn: 0 along +z, 512 along +x.

#include <cstdint>

constexpr int kAngleSteps = 2048;
constexpr int kAngleMask = 2047;

// --- Shared random table -------------------------------------------------------------------
// Rebuilt at every level start from a fixed seed, read by every machine in the same order
// through one shared index, so that all peers of a network game see the same values.
constexpr int kRandomTableSize = 1024;
extern float RandomTable[kRandomTableSize];
extern int32_t gRandomTableIndex;

// Fills the table from the fixed seed and the simulation tick counter (0 at level start) and
// rewinds the shared index.
void BuildRandomTable(uint32_t tickCounter = 0);

// The next shared random value in [0, 0.9999999]; the index wraps from 1024 to 0 before the read.
inline float NextRandom() {
  if (gRandomTableIndex >= kRandomTableSize || gRandomTableIndex < 0) gRandomTableIndex = 0;
  return RandomTable[gRandomTableIndex++];
}

// --- Trigonometry ---------------------------------------------------------------------------
extern float SinTable[kAngleSteps];
// Coarse arcsine: entry i = asin((i - 1024) / 1024) in angle steps (-511 ... 511).
extern int16_t gAsinTable[kAngleSteps + 1];
// Fine arcsine near 1: entry i = asin(0.9 + i * 0.1 / 2048) (364 ... 511).
extern int16_t gAsinFineTable[kAngleSteps + 1];
// Arctangent: entry i = atan((i - 1024) / 1024) (-255 ... 255).
extern int16_t gAtanTable[kAngleSteps + 1];

void BuildTrigTables();

inline float TableSin(int angle) { return SinTable[angle & kAngleMask]; }
inline float TableCos(int angle) { return SinTable[(angle + 512) & kAngleMask]; }

// The angle whose sine is v (-511 ... 511); v is clamped to [-1, 1].
int16_t TableAsin(float v);
// The angle (0 ... 2047) of the vector (x, z); the zero vector gives 1792.
int16_t TableAtan2(float x, float z);
// The angle whose tangent is x.
inline int16_t TableAtan(float x) { return TableAtan2(x, 1.0f); }

// --- Start-up tables of the software renderer ------------------------------------------------
constexpr int kReciprocalTableSize = 642;
constexpr int kStartupMaskTableSize = 161;
constexpr int kStartupBufferSize = 65536;
extern float gReciprocalTable[kReciprocalTableSize];      // entry k = 1 / (k + 1)
extern int32_t gStartupMaskTable[kStartupMaskTableSize];  // all bits set
extern unsigned char* gStartupBufferRaw;                  // as allocated
extern unsigned char* gStartupBuffer;                     // 256-byte aligned, 65536 bytes
extern int32_t gStartupWords[2];

// Always true (the allocation failing is fatal).
bool BuildStartupTables();
void FreeStartupTables();
