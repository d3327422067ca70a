// The Glide back-end's texture loaders over untrusted bytes, on a headless device. The first
// byte picks the reader, the rest is its file:
//   0  an archive entry (bitmaps\fuzz.bfx in a mounted archive)
//   1  a 3DF file (bitmaps\fuzz.3df)
//   2  an 8-bit bitmap made an alpha texture (bitmaps\fuzz.bmp)
//   3  a tile pack (grids\packs\fuzz.pfx) of 1 to 8 tiles, as the second byte says
//   4  a sky picture (grids\skies\fuzz.tga), read alone and by LoadSky
//   5  a sky's 8-bit picture and its alpha picture (grids\skies\fuzzp.bmp, fuzza.bmp)
//   6  a sprite sequence file (sprites\fuzz.sqc): the second byte gives the frame and
//      direction counts and whether the frames become textures or stay pixels; a file that
//      is refused sends the sequence to its per-frame bitmaps, whose absence ends the load
// Each input starts from an empty texture manager, no archive, no sky and no terrain.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/display/display_modes.h"
#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "render/backend.h"
#include "render/glide/display3d.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/sky.h"
#include "render/glide/tex_record.h"
#include "render/sprite_sequence.h"
#include "render/terrain_load.h"
#include "tests/fuzz/fuzz_files.h"
#include "tools/datakit/cln_writer.h"
#include "world/level_file.h"

namespace {

const char* const kFiles[] = {"bitmaps/fuzz.3df", "bitmaps/fuzz.bmp", "grids/packs/fuzz.pfx",
                              "grids/skies/fuzz.tga", "grids/skies/fuzzp.bmp", "grids/skies/fuzza.bmp",
                              "sprites/fuzz.sqc"};

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::GameFolder();
  InitLevelVariables();
  gResolutionMode = 2;
  for (int i = 0; i < 256; ++i) gRendererPalette[4 * i] = gRendererPalette[4 * i + 1] = gRendererPalette[4 * i + 2] = uint8_t(i);
  glide::ResetDevice();
  glide::SetHardware(glide::DefaultHardware());
  glide::SetNextPresenter(glide::MakeHeadlessPresenter());
  Init3D();
  Create3DDevice();
}

// The archive of one entry, held for as long as it is mounted.
std::vector<uint8_t> gArchive;

void MountEntry(const uint8_t* data, size_t size) {
  std::string error;
  gArchive.clear();
  std::vector<uint8_t> bytes(data, data + size);
  if (!datakit::BuildArchive({{"bitmaps\\fuzz.bfx", bytes, datakit::Packing::kStored}}, &gArchive, &error)) return;
  if (FILE* f = fmemopen(gArchive.data(), gArchive.size(), "rb")) {
    if (!AttachClnArchive(f, 0)) std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  SetUpOnce();
  InitTextureManager();
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 7) {
    case 0:
      MountEntry(body, length);
      LoadTexture("bitmaps\\fuzz.bmp");
      break;
    case 1:
      fuzz::PutFile(kFiles[0], body, length);
      LoadTexture("bitmaps\\fuzz.bmp");
      break;
    case 2:
      fuzz::PutFile(kFiles[1], body, length);
      LoadTextureTrans("bitmaps\\fuzz.bmp", data[0] / 6 % 2);
      break;
    case 3: {
      const int tiles = 1 + data[1] % 8;
      fuzz::PutFile(kFiles[2], body + 1, length - 1);
      const char names[] = "t0.bmp\nt1.bmp\nt2.bmp\nt3.bmp\nt4.bmp\nt5.bmp\nt6.bmp\nt7.bmp\n";
      if (FILE* grid = fmemopen(const_cast<char*>(names), sizeof names - 1, "rb")) {
        LoadTilePack("grids\\packs\\fuzz.pfx", tiles, grid);
        std::fclose(grid);
      }
      break;
    }
    case 4:
      if (FILE* f = fmemopen(const_cast<uint8_t*>(body), length, "rb")) {
        TexRecord record;
        if (LoadSkyTga(f, &record) && record.data) MemFree(record.data);
        std::fclose(f);
      }
      fuzz::PutFile(kFiles[3], body, length);
      LoadSky("fuzz");
      break;
    case 5:
      fuzz::PutFile(kFiles[4], body, length);
      fuzz::PutFile(kFiles[5], body, length);
      LoadSky("fuzz");
      break;
    default: {
      fuzz::PutFile(kFiles[6], body + 1, length - 1);
      static const int kDirections[4] = {1, 2, 4, 8};
      SequenceDesc desc;
      desc.name = "fuzz";
      desc.frames = 1 + data[1] % 4;
      desc.directions = kDirections[data[1] / 4 % 4];
      desc.length = 8;
      desc.flags = data[1] & 0x30;
      gTextureImages = data[1] >> 7;
      try {
        Sequence* sequence = new Sequence(desc);
        for (int d = 0; d < sequence->m_directionCount; ++d)
          for (int k = 0; k < sequence->m_frameCount; ++k) (void)sequence->Frame(d, k);
        delete sequence;
      } catch (const fuzz::Refused&) {
      }
      gTextureImages = 0;
      break;
    }
  }
  FreeSky();
  FreeTextureManager();
  CloseClnArchives();
  FreeTerrainGrid();
  for (const char* file : kFiles) fs::Remove(file);
  return 0;
}
