/*
 * Builds sprite sequences from constant descriptor tables and keeps them in file-level pointers
 * until the matching free call. The loaders fill null slots only, so a second load allocates
 * nothing. The free functions delete and then clear each slot, so a later load builds new
 * sequences. The getters hand out the stored pointer without passing on ownership, so a pointer
 * kept by a caller dangles once its set is freed.
 */
#include "tank/effect_sprites.h"

#include "render/sprite_sequence.h"

namespace {

constexpr int kMaxDebrisEntries = 5;
// Sets 0 and 1 fill three of the five columns in the table below. Loops over the descriptors must
// stop at these counts, because the remaining entries are zero-filled.
constexpr int kDebrisCounts[kDebrisSetCount] = {3, 3, 5};

const SequenceDesc kDebrisDescs[kDebrisSetCount][kMaxDebrisEntries] = {
    {{"debris\\ea01", 10, 1, 14, 23.0f, 0x11},
     {"debris\\ea01", 10, 1, 12, 20.0f, 0x11},
     {"debris\\ea01", 10, 1, 10, 17.0f, 0x11}},
    {{"debris\\ea01", 10, 1, 14, 20.0f, 0x1},
     {"debris\\ea01", 10, 1, 12, 20.0f, 0x1},
     {"debris\\ea01", 10, 1, 10, 20.0f, 0x1}},
    {{"debris\\chunk", 4, 1, 10, 30.0f, 0x1},
     {"debris\\chunk", 4, 1, 10, 50.0f, 0x1},
     {"debris\\chunk", 4, 1, 12, 20.0f, 0x1},
     {"debris\\chunk", 4, 1, 9, 40.0f, 0x1},
     {"debris\\chunk", 4, 1, 9, 10.0f, 0x1}},
};
const SequenceDesc kFireDesc = {"fire\\fire", 10, 1, 22, 200.0f, 0x5};
const SequenceDesc kExplosionDescs[kExplosionSpriteCount] = {{"explosion\\exp2", 20, 1, 47, 300.0f, 0x14},
                                                             {"explosion\\pwe3c", 20, 1, 120, 250.0f, 0x14}};

Sequence* gDebris[kDebrisSetCount][kMaxDebrisEntries] = {};
Sequence* gFire = nullptr;
Sequence* gExplosions[kExplosionSpriteCount] = {};

}  // namespace

void LoadDebrisTemplates() {
  for (int set = 0; set < kDebrisSetCount; ++set)
    for (int i = 0; i < kDebrisCounts[set]; ++i)
      if (!gDebris[set][i]) gDebris[set][i] = new Sequence(kDebrisDescs[set][i]);
}

void FreeDebrisTemplates() {
  // Covers all five columns, including those no set loads; deleting a null pointer does nothing.
  for (auto& set : gDebris)
    for (Sequence*& s : set) {
      delete s;
      s = nullptr;
    }
}

int DebrisTemplateCount(int set) { return set >= 0 && set < kDebrisSetCount ? kDebrisCounts[set] : 0; }

Sequence* GetDebrisTemplate(int set, int index) {
  // The count is 0 for an unknown set, so this test also rejects a bad set before the array is
  // indexed.
  if (index < 0 || index >= DebrisTemplateCount(set)) return nullptr;
  return gDebris[set][index];
}

void LoadFireSprites() {
  if (!gFire) gFire = new Sequence(kFireDesc);
}

void FreeFireSprites() {
  delete gFire;
  gFire = nullptr;
}

Sequence* FireSprite() { return gFire; }

void LoadExplosionSprites() {
  for (int i = 0; i < kExplosionSpriteCount; ++i)
    if (!gExplosions[i]) gExplosions[i] = new Sequence(kExplosionDescs[i]);
}

void FreeExplosionTemplates() {
  for (Sequence*& s : gExplosions) {
    delete s;
    s = nullptr;
  }
}

Sequence* ExplosionSprite(int index) {
  return index >= 0 && index < kExplosionSpriteCount ? gExplosions[index] : nullptr;
}
