/*
 * Turns the palette into lookup rows, so that span code can shade, blend, fog or recolour an 8-bit
 * pixel with a table read. The shade rows go into the shared gShadeTable, and their builders do
 * nothing while it is null. The fog block is allocated here on first use and kept until
 * FreeFogTables. gFogTableByDepth holds pointers into that block, so SetFogDistance has to run
 * after the block is allocated and again when the view distance changes.
 */
#include "render/soft/palette_tables.h"

#include <cstring>

#include "app/core/detail_settings.h"
#include "app/display/display.h"
#include "app/memory/memory.h"
#include "render/soft/scan_tables.h"

uint8_t* gFogTables = nullptr;
const uint8_t* gFogTableByDepth[256] = {};
int32_t gFogStartDepth = 0;

namespace {

constexpr int kGlowColour = 240;

float Min255(float v) { return v > 255.0f ? 255.0f : v; }

// Nearest entry by truncated squared distance with per-channel weights, first on ties.
int NearestWeighted(const dd::PaletteEntry* pal, float r, float g, float b, float wr, float wg, float wb) {
  int best = 0;
  int64_t bestD = -1;
  for (int j = 0; j < 256; ++j) {
    const float dr = wr * (r > pal[j].red ? r - pal[j].red : pal[j].red - r);
    const float dg = wg * (g > pal[j].green ? g - pal[j].green : pal[j].green - g);
    const float db = wb * (b > pal[j].blue ? b - pal[j].blue : pal[j].blue - b);
    // Truncation makes close distances tie: 2.3 and 2.9 both become 2, and the lower index is
    // kept.
    const int64_t d = int64_t(dr * dr + dg * dg + db * db);
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = j;
    }
  }
  return best;
}

void BrightnessRow(const dd::PaletteEntry* pal, int row, uint8_t* out) {
  // Row 0 gives n = 16 and a factor of 1; row 8 gives n = 8, so a channel of 200 becomes 100.
  const float n = float(16 - row);
  for (int i = 0; i < 256; ++i) {
    const float r = Min255(pal[i].red * n * 0.0625f);
    const float g = Min255(pal[i].green * n * 0.0625f);
    const float b = Min255(pal[i].blue * n * 0.0625f);
    float wr = 1, wg = 1, wb = 1;
    // The weight applies before squaring, so with (90, 40, 30) an error in red counts four times
    // as much as the same error in green or blue.
    if (r != g) {
      if (r > g && r > b) wr = 2;
      else if (g > r && g > b) wg = 2;
      else if (b > r && b > g) wb = 2;
    }
    out[i] = uint8_t(NearestWeighted(pal, r, g, b, wr, wg, wb));
  }
}

void RampShiftRow(int row, uint8_t* out) {
  const int shift = row - 32;
  for (int i = 0; i < 256; ++i) {
    if (IsFixedColour(i)) {
      out[i] = uint8_t(i);
      continue;
    }
    const int base = i & 0xF0;
    int c = i + shift;
    // The clamp keeps a colour in its own ramp: row 40 shifts by 8, and 0x2C would become 0x34 in
    // the next ramp, so it stops at 0x2F.
    if (c < base) c = base;
    if (c > base + 15) c = base + 15;
    out[i] = uint8_t(c);
  }
}

void GlowRow(const dd::PaletteEntry* pal, int step, uint8_t* out) {
  // Step 0 mixes in 1/16 of the glow colour; step 15 gives f = 1, where every entry lands on the
  // match for the glow colour itself.
  const float f = float(step + 1) / 16.0f;
  const dd::PaletteEntry& glow = pal[kGlowColour];
  for (int i = 0; i < 256; ++i) {
    const float r = pal[i].red * (1 - f) + glow.red * f;
    const float g = pal[i].green * (1 - f) + glow.green * f;
    const float b = pal[i].blue * (1 - f) + glow.blue * f;
    int best = 0;
    float bestD = 65536.0f;
    for (int j = 0; j < 256; ++j) {
      // Entry 253 is barred as a result, even for a colour that equals it.
      if (j == 253) continue;
      const float dr = r - pal[j].red, dg = g - pal[j].green, db = b - pal[j].blue;
      const float d = dr * dr + dg * dg + db * db;
      if (d < bestD) {
        bestD = d;
        best = j;
      }
    }
    out[i] = uint8_t(best);
  }
}

}  // namespace

void ResetShadeTable() {
  if (!gShadeTable) return;
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c) gShadeTable[r * 256 + c] = uint8_t(c);
}

void BuildShadeTablesFrom(const dd::PaletteEntry* palette) {
  if (!gShadeTable) return;
  // The reset comes first because the loops below fill rows 0 … 63 and leave the rest as identity.
  ResetShadeTable();
  for (int r = 0; r < 16; ++r) BrightnessRow(palette, r, gShadeTable + r * 256);
  for (int r = 16; r < 48; ++r) RampShiftRow(r, gShadeTable + r * 256);
  for (int c = 0; c < 16; ++c) GlowRow(palette, c, gShadeTable + (48 + c) * 256);
}

int BuildShadeTables() {
  if (!gShadeTable || !gScreenPaletteObject) return 0;
  dd::PaletteEntry palette[256];
  gScreenPaletteObject->GetEntries(0, 0, 256, palette);
  BuildShadeTablesFrom(palette);
  return 1;
}

int BuildFogTablesFrom(const dd::PaletteEntry* pal, int fogColour) {
  // The block is reused on later calls, so a palette change rewrites the tables in place.
  if (!gFogTables) {
    gFogTables = static_cast<uint8_t*>(MemAlloc(8 * 256));
    if (!gFogTables) return 0;
  }
  if (fogColour < 0 || fogColour > 255) fogColour = 10;
  const float fr = pal[fogColour].red, fg = pal[fogColour].green, fb = pal[fogColour].blue;
  for (int k = 0; k < 8; ++k) {
    const float t = float(k) * 0.14285715f;
    for (int i = 0; i < 256; ++i) {
      const float r = Min255(pal[i].red + (fr - pal[i].red) * t);
      const float g = Min255(pal[i].green + (fg - pal[i].green) * t);
      const float b = Min255(pal[i].blue + (fb - pal[i].blue) * t);
      // Table 0 (t = 0) is searched too, so palette entries with equal colours collapse to the
      // lowest index among them.
      gFogTables[k * 256 + i] = uint8_t(NearestWeighted(pal, r, g, b, 1, 1, 1));
    }
  }
  // The by-depth pointers may still be null or refer to no table yet, so they are set again once
  // the block is filled.
  SetFogDistance(*GetViewDistance());
  return 1;
}

int BuildFogTables(int fogColour) {
  dd::PaletteEntry palette[256];
  if (gScreenPaletteObject) {
    gScreenPaletteObject->GetEntries(0, 0, 256, palette);
  } else {
    std::memcpy(palette, gScreenPalette, sizeof palette);
  }
  return BuildFogTablesFrom(palette, fogColour);
}

void SetFogDistance(int d) {
  // For d = 5620, s is 4120 >> 8 = 16 and gFogStartDepth is 3840; depth steps up to 16 use table
  // 0, step 20 uses table 4, and steps from 23 on use table 7.
  const int s = (d - 1500) >> 8;
  gFogStartDepth = (s - 1) * 256;
  if (!gFogTables) return;
  for (int k = 0; k < 256; ++k) {
    int table = k < s ? 0 : k - s;
    if (table > 7) table = 7;
    gFogTableByDepth[k] = gFogTables + table * 256;
  }
}

void FreeFogTables() {
  MemFree(gFogTables);
  gFogTables = nullptr;
  // Cleared with the block, since FogPass takes a null first pointer as the sign to skip fogging.
  for (auto& p : gFogTableByDepth) p = nullptr;
}

void BuildRemapTable(uint8_t* table, int count, const uint8_t* newColours, const uint8_t* indices) {
  if (!table) return;
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  // Row 0 must be complete before the loop below, which derives the other rows from it; if an
  // index occurs twice, the later entry wins.
  for (int k = 0; k < count; ++k) table[indices[k]] = newColours[k];
  for (int level = 1; level < 8; ++level) {
    uint8_t* row = table + level * 256;
    for (int i = 0; i < 256; ++i) {
      const int c = table[i];
      if (IsFixedColour(i)) {
        row[i] = uint8_t(c);
        continue;
      }
      const int lowered = c - level;
      // Stops at the dark end of the new colour's ramp: 0x52 lowered by 3 would be 0x4F, so it
      // becomes 0x50.
      row[i] = uint8_t(lowered < (c & 0xF0) ? (c & 0xF0) : lowered);
    }
  }
}
