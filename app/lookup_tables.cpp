/*
 * Supplies storage for the lookup tables with builders that compute no entries: the angle lookups
 * return 0, and BuildStartupTables reports success without allocating, so it leaves both buffer
 * pointers null.
 */
#include "app/lookup_tables.h"

float RandomTable[kRandomTableSize];
int32_t gRandomTableIndex = 0;
float SinTable[kAngleSteps];
int16_t gAsinTable[kAngleSteps + 1];
int16_t gAsinFineTable[kAngleSteps + 1];
int16_t gAtanTable[kAngleSteps + 1];
float gReciprocalTable[kReciprocalTableSize];
int32_t gStartupMaskTable[kStartupMaskTableSize];
unsigned char* gStartupBufferRaw = nullptr;
unsigned char* gStartupBuffer = nullptr;
int32_t gStartupWords[2];

void BuildRandomTable(uint32_t) { gRandomTableIndex = 0; }
void BuildTrigTables() {}
int16_t TableAsin(float) { return 0; }
int16_t TableAtan2(float, float) { return 0; }
bool BuildStartupTables() { return true; }
void FreeStartupTables() {}
