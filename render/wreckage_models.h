#pragma once
// The wreckage model registry of a level (the part trees that destroyed models break into,
// registered by the model loader) and the wreck mesh banks: one bank per size class of free
// on-the-fly meshes, so that a wreck draws its part without building a mesh during play.

#include <cstdint>

class ModelNode;
class OtfCharMesh;

// The size classes by the capacities of their meshes (vertices, polygons).
constexpr int kWreckSizeClasses = 3;
constexpr int16_t kWreckClassVertices[kWreckSizeClasses] = {20, 55, 150};
constexpr int16_t kWreckClassFaces[kWreckSizeClasses] = {20, 55, 250};
// Visuals of each bank at level start.
constexpr int kWreckBankStartSizes[kWreckSizeClasses] = {75, 50, 25};
constexpr int kWreckRegistryStart = 100;

// The first class that holds the counts, or -1 when none does (larger than class 2).
int WreckSizeClass(int32_t vertices, int32_t faces);
// The class of a part tree (its root's mesh), -1 without a class.
int WreckSizeClassOf(const ModelNode* part);

// Keeps the tree (the registry owns it from now on) and returns its index; -1 (the tree
// deleted) when the registry cannot grow.
int16_t RegisterWreckageModel(ModelNode* part);
// The tree registered under an index, or null.
ModelNode* GetWreckageModel(int index);
// Its size class (-1: none, or no such index).
int GetWreckageModelClass(int index);
int WreckageModelCount();

// Level start: the registry's room and the three banks (what exists already is kept).
void InitWreckageBanks();
// Level end: deletes every registered tree and every banked visual.
void FreeWreckageBanks();

// The first free visual of the class's bank; an empty bank grows to twice its size first.
// Null for a class outside 0..2 or when the bank cannot grow.
OtfCharMesh* TakeFromWreckageBank(int sizeClass);
// The visual back into the first free slot of its class's bank.
void ReturnToWreckageBank(OtfCharMesh* visual);
// Slots of a bank, and those holding a free visual.
int WreckageBankSize(int sizeClass);
int WreckageBankFree(int sizeClass);
// The slot a free visual sits in, -1 when it is not in the bank (for tests).
int WreckageBankSlotOf(int sizeClass, const OtfCharMesh* visual);
