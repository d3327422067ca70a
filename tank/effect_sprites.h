#pragma once
// The sprite sets of the debris pieces and the latent fires: loaded when the DEBRIS and
// LATENT_FIRE prototypes are made, freed when the object bank is.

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
