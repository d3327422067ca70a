// Loading the sky: the cloud picture (a TGA, or an 8-bit picture with its alpha picture), the
// high layer, the haze band, the sun, the star field and the mesh the sky is drawn from.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/glide/glide.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/sky.h"
#include "render/glide/texture_manager.h"
#include "render/level_vars.h"

// Owns the texels of both cloud layers, while the haze and sun pointers refer to records of the
// texture manager. The mesh polygons point at handles inside this object and the handles at
// records inside it, so it must stay where it is.
SkyState gSky;

namespace {

constexpr std::size_t kPathSize = 160;

// "grids\skies\<name><suffix>" into out; false when the name may not be used or it does not fit.
bool SkyPath(char* out, std::size_t size, const char* name, const char* suffix) {
  if (!SafeDataName(name)) return false;
  const int n = std::snprintf(out, size, "grids\\skies\\%s%s", name, suffix);
  // snprintf returns the length it wanted to write, so a result of size or more means the path was
  // cut; such a path is refused, as it could name another file.
  return n > 0 && std::size_t(n) < size;
}

// For texels the sky owns itself. The other fields keep their values, so a null data pointer is
// what marks a record as empty.
void FreeTexels(TexRecord* r) {
  if (r->data) MemFree(r->data);
  r->data = nullptr;
}

// A copy of a loaded record's texels that the sky owns; the pool record is given back when it
// was the last one taken (an archive texture keeps its record and its entry).
bool AdoptLoaded(TexRecord* loaded, TexRecord* into) {
  // A record of size 0 still asks for one byte, so that a null result can only mean failure.
  uint8_t* copy = static_cast<uint8_t*>(MemAlloc(loaded->size ? loaded->size : 1));
  if (!copy) return false;
  if (loaded->data) std::memcpy(copy, loaded->data, loaded->size);
  *into = *loaded;
  into->data = copy;
  // The copy has not been downloaded to texture memory and its texels are the sky's own, so
  // neither flag may carry over from the source.
  into->flags &= ~(kTexResident | kTexForeignData);
  // The table stays with the source record and may be freed below; a copied pointer would dangle.
  into->nccTable = nullptr;
  into->next = nullptr;
  // Records can only be given back from the end of the pool. If others were taken after this one,
  // it stays there with its data intact.
  if (IsTexRecordLast(loaded)) {
    // Foreign texels belong to someone else and must not be freed here.
    if (!(loaded->flags & kTexForeignData)) {
      if (loaded->data) MemFree(loaded->data);
      if (loaded->nccTable) MemFree(loaded->nccTable);
    }
    loaded->data = nullptr;
    loaded->nccTable = nullptr;
    FreeLastTexRecord();
  }
  return true;
}

// On failure the record is left as it was, because LoadSkyTga fills it only after a complete read;
// callers can therefore go on to try another source. A file that cannot be opened fails without a
// message.
bool TryTga(const char* path, TexRecord* record) {
  FILE* f = fs::Open(path, "rb");
  if (!f) return false;
  const int ok = LoadSkyTga(f, record);
  std::fclose(f);
  if (!ok) DebugPrintf("LoadSky: %s is not a 256 x 256 24-bit picture\n", path);
  return ok != 0;
}

// An 8-bit picture "<name>p.bmp", with its alpha picture "<name>a.bmp" when its palette can be
// read: then one alpha + index texture with the sky's own palette.
void TryPicture(const char* name) {
  char path[kPathSize];
  if (!SkyPath(path, sizeof path, name, "p.bmp")) return;
  TexRecord* picture = LoadTexture(path);
  if (!picture) return;
  // From here on, an early return leaves the plain 8-bit picture in place, so a missing or
  // unusable alpha picture costs the transparency but not the sky.
  if (!AdoptLoaded(picture, &gSky.sky)) return;
  if (!LoadBmpPalette(path, gSky.palette)) return;
  char alphaPath[kPathSize];
  if (!SkyPath(alphaPath, sizeof alphaPath, name, "a.bmp")) return;
  TexRecord* alpha = LoadTexture(alphaPath);
  if (!alpha) return;
  TexRecord a;
  if (!AdoptLoaded(alpha, &a)) return;
  // The two buffers are joined byte by byte at equal offsets, which makes sense only when both
  // hold 8-bit texels of the same shape and mip levels.
  const bool same = a.size == gSky.sky.size && a.format == gSky.sky.format && a.format == GR_TEXFMT_P_8 &&
                    a.largeLod == gSky.sky.largeLod && a.smallLod == gSky.sky.smallLod && a.aspect == gSky.sky.aspect;
  if (!same) {
    DebugPrintf("LoadSky: %s and its alpha picture differ in size; the alpha is left out\n", path);
    FreeTexels(&a);
    return;
  }
  auto* both = static_cast<uint8_t*>(MemAlloc(std::size_t(gSky.sky.size) * 2));
  if (!both) {
    FreeTexels(&a);
    return;
  }
  for (uint32_t i = 0; i < gSky.sky.size; ++i) {
    // Index in the low byte, alpha in the high one: index 5 with alpha 200 is stored as 05 c8. The
    // alpha picture's index values serve directly as alpha.
    both[2 * i] = gSky.sky.data[i];
    both[2 * i + 1] = a.data[i];
  }
  FreeTexels(&a);
  // The old texels can go only now, after the loop has read them and the joined buffer is certain
  // to exist.
  FreeTexels(&gSky.sky);
  gSky.sky.data = both;
  gSky.sky.format = GR_TEXFMT_AP_88;
  gSky.sky.size *= 2;
}

// Fills the tables that StarsAndSun projects. The directions are not normalised, so their lengths
// matter to the depth limit there.
void StarField() {
  for (int i = 0; i < kStarCount - 1; ++i) {
    float x, y, z, d;
    do {
      // With os::Rand running from 0 to 32767, x and z cover -8000 to 8000 and y covers 0 to 8000,
      // which keeps the stars above the horizon.
      x = float(os::Rand()) * 0.48829615f - 8000.0f;
      y = float(os::Rand()) * 0.24414808f;
      z = float(os::Rand()) * 0.48829615f - 8000.0f;
      d = x * x + y * y + z * z;
    } while (d < 100.0f * 100.0f || d > 8000.0f * 8000.0f);
    gSky.starDirections[i] = {x, y, z};
    const int r1 = os::Rand(), r2 = os::Rand();
    // Adding two random numbers favours middle values of t, which are near white. t = 64 gives
    // 128, 191, 255, a blue star, and t = 200 gives 255, 183, 110, an orange one.
    const int t = int(float(r1) * 128.0f / 32767.0f + float(r2) * 127.0f / 32767.0f);
    int c[3] = {2 * t > 255 ? 255 : 2 * t, 255 - std::abs(128 - t), 2 * (255 - t) > 255 ? 255 : 2 * (255 - t)};
    const int r3 = os::Rand();
    // One more random factor, common to the three channels, varies the brightness and keeps the
    // hue.
    for (int k = 0; k < 3; ++k) gSky.starColours[i][k] = uint8_t(int(float(c[k]) * float(r3) / 32767.0f));
    gSky.starColours[i][3] = 255;
  }
  // The last entry is the sun, which StarsAndSun picks out by its index. Its length of 24000 is
  // what lets its depth pass the limit in DrawSunFlare.
  gSky.starDirections[kStarCount - 1] = {8000.0f, 16000.0f, 16000.0f};
  for (int k = 0; k < 4; ++k) gSky.starColours[kStarCount - 1][k] = 255;
}

}  // namespace

// Reads an uncompressed true-colour TGA and turns it into 565 texels. Returns 1 with a record that
// owns its texels, or 0 with the record untouched; the file stays open for the caller to close.
int LoadSkyTga(FILE* file, TexRecord* record) {
  uint8_t header[18];
  if (!file || std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
  const int idLength = header[0];
  const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
  if (header[1] != 0 || header[2] != 2 || header[16] != 24 || width != kSkyTgaSide || height != kSkyTgaSide)
    return 0;
  // The optional identification field sits between header and pixels and has to be skipped, or the
  // picture would be read shifted.
  if (idLength && std::fseek(file, idLength, SEEK_CUR) != 0) return 0;
  constexpr std::size_t kPixels = std::size_t(kSkyTgaSide) * kSkyTgaSide;
  auto* rgb = static_cast<uint8_t*>(MemAlloc(kPixels * 3));
  auto* texels = static_cast<uint8_t*>(MemAlloc(kPixels * 2));
  // A short file counts as a failure; whichever buffers were obtained are then freed.
  const bool ok = rgb && texels && std::fread(rgb, 1, kPixels * 3, file) == kPixels * 3;
  if (!ok) {
    if (rgb) MemFree(rgb);
    if (texels) MemFree(texels);
    return 0;
  }
  for (std::size_t i = 0; i < kPixels; ++i) {
    const int b = rgb[3 * i], g = rgb[3 * i + 1], r = rgb[3 * i + 2];
    // TGA stores blue first. Red 255, green 128, blue 64 pack to fc08, written below as 08 then
    // fc.
    const uint16_t p = uint16_t((r & 0xf8) << 8 | (g & 0xfc) << 3 | b >> 3);
    texels[2 * i] = uint8_t(p);
    texels[2 * i + 1] = uint8_t(p >> 8);
  }
  MemFree(rgb);
  *record = TexRecord();
  record->smallLod = record->largeLod = GR_LOD_256;
  record->aspect = GR_ASPECT_1x1;
  record->format = GR_TEXFMT_RGB_565;
  record->size = grTexCalcMemRequired(GR_LOD_256, GR_LOD_256, GR_ASPECT_1x1, GR_TEXFMT_RGB_565);
  record->data = texels;
  return 1;
}

// Replaces the current sky and returns 1 when it can be drawn. A sky picture, the mesh and a haze
// texture are required; the high layer and the sun may be missing. A null name is treated as an
// empty one.
int LoadSky(const char* skyName) {
  FreeSky();
  gSky.sky = TexRecord();
  gSky.sky.format = GR_TEXFMT_RGB_565;
  const char* name = skyName ? skyName : "";
  char path[kPathSize];
  if (std::strcmp(name, "none") != 0) {
    if (!SafeDataName(name)) {
      if (*name) DebugPrintf("LoadSky: the sky name \"%s\" may not be used\n", name);
    } else if (SkyPath(path, sizeof path, name, ".tga") && fs::Exists(path)) {
      // An existing TGA settles the choice: if it proves unreadable, the stock picture below steps
      // in and the 8-bit picture is not tried.
      TryTga(path, &gSky.sky);
    } else {
      TryPicture(name);
    }
  }
  if (!gSky.sky.data && !TryTga("grids\\skies\\tempsky.tga", &gSky.sky)) {
    DebugPrintf("LoadSky: no sky picture, not even grids\\skies\\tempsky.tga\n");
    return 0;
  }

  // The high layer.
  const char* second = gLevelVars.polySky2;
  if (std::strcmp(second, name) == 0) {
    // Copies the record but shares the texels, so FreeSky compares the two pointers to release the
    // buffer once.
    gSky.sky2 = gSky.sky;
  } else {
    gSky.sky2 = TexRecord();
    if (second[0] && SkyPath(path, sizeof path, second, ".tga")) {
      if (!TryTga(path, &gSky.sky2)) {
        // The strict TGA reader refused the file, so the general loader gets a try. If that fails
        // too the layer stays empty, which lets the stars appear at night.
        if (TexRecord* loaded = LoadTexture(path)) AdoptLoaded(loaded, &gSky.sky2);
      }
    } else if (second[0]) {
      DebugPrintf("LoadSky: the second sky name \"%s\" may not be used\n", second);
    }
  }

  if (!AllocSkyMesh(&gSky.mesh)) return 0;

  // The haze band.
  const char* horizon = gLevelVars.horizonMap;
  gSky.horizonMap = false;
  gSky.haze = nullptr;
  // A map named without an extension is the 3DF file of that name.
  const char* mapSuffix = std::strchr(horizon, '.') ? "" : ".3df";
  if (horizon[0] && SafeDataName(horizon) && SkyPath(path, sizeof path, horizon, mapSuffix)) {
    gSky.haze = LoadTexture(path);
    gSky.horizonMap = gSky.haze != nullptr;
    gSky.bandHeight = 250;
  } else {
    if (horizon[0]) DebugPrintf("LoadSky: the horizon map \"%s\" may not be used\n", horizon);
    gSky.haze = LoadTexture("bitmaps\\haze.3df");
    gSky.bandHeight = 400;
  }
  // Last resort for both branches. The flag and height go back to the plain band's values, so
  // DrawSky tints this texture with the fog colour instead of treating it as a map.
  if (!gSky.haze) {
    gSky.horizonMap = false;
    gSky.bandHeight = 400;
    gSky.haze = LoadTexture("grids\\skies\\tempskyt.3df");
  }
  if (!gSky.haze) {
    DebugPrintf("LoadSky: no haze texture\n");
    return 0;
  }

  // The sun.
  const char* sun = gLevelVars.sunTexture;
  // A named sun that fails to load gets no substitute; the pointer stays null, and both the sun
  // and the lens elements are left out.
  if (sun[0] && SkyPath(path, sizeof path, sun, ".3df")) gSky.sun = LoadTexture(path);
  else gSky.sun = LoadTexture("grids\\skies\\tempskys.3df");

  int16_t size[2];
  gSky.skyHandle = TextureHandle{};
  gSky.skyHandle.record = &gSky.sky;
  GetTextureSize(&gSky.sky, size);
  gSky.skyHandle.width = size[0];
  gSky.skyHandle.height = size[1];
  gSky.sky2Handle = TextureHandle{};
  gSky.sky2Handle.record = &gSky.sky2;
  gSky.hazeHandle = TextureHandle{};
  gSky.hazeHandle.record = gSky.haze;
  // Polygon 0 is the haze, the last one the high layer and the rest the clouds. This must agree
  // with kSkyHazePoly and kSkyHighPoly, through which DrawSky sets their coordinates.
  for (int p = 0; p < kSkyPolys; ++p)
    gSky.mesh.polys[p].texture = p == 0 ? &gSky.hazeHandle : p == kSkyPolys - 1 ? &gSky.sky2Handle
                                                                                : &gSky.skyHandle;

  StarField();
  return 1;
}

void FreeSky() {
  // Both layers may share one buffer of texels.
  const bool shared = gSky.sky2.data == gSky.sky.data;
  // Comes before the texels are freed, so that no block of texture memory goes on referring to
  // these records.
  DetachTextureFromBlocks(&gSky.sky);
  DetachTextureFromBlocks(&gSky.sky2);
  if (gSky.sky.data) MemFree(gSky.sky.data);
  if (gSky.sky2.data && !shared) MemFree(gSky.sky2.data);
  gSky.sky.data = nullptr;
  gSky.sky2.data = nullptr;
  FreeSkyMesh(&gSky.mesh);
  // These records came from the texture manager and are merely forgotten here, not freed.
  gSky.haze = nullptr;
  gSky.sun = nullptr;
}
