#pragma once
// The sprite sets of the debris pieces and the latent fires: loaded when the DEBRIS and
// LATENT_FIRE prototypes are made, freed when the object bank is. The two explosion sequences
// are loaded when the EXPLOSION prototype is made, so their frames stay in the sequence cache.

class Sequence;

constexpr int kDebrisSetCount = 3;

void LoadDebrisTemplates();
void FreeDebrisTemplates();
// 3, 3 and 5 entries in the sets 0, 1 and 2; 0 for another set.
int DebrisTemplateCount(int set);
// The sequence of an entry, or null (outside the set, or before the load).
Sequence* GetDebrisTemplate(int set, int index);

void LoadFireSprites();
void FreeFireSprites();
Sequence* FireSprite();

constexpr int kExplosionSpriteCount = 2;

void LoadExplosionSprites();
// Level end: the two sequences go, so that the next level's EXPLOSION prototype loads them
// again (their frames are textures of the level that made them).
void FreeExplosionTemplates();
// "explosion\exp2" (0) and "explosion\pwe3c" (1), or null (another index, or before the load).
Sequence* ExplosionSprite(int index);
