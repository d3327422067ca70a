#pragma once
// The wreckage model registry of a level: the part trees that destroyed models break into,
// registered by the model loader and drawn by the wreckage banks.

#include <cstdint>

class ModelNode;

// Keeps the tree (the registry owns it from now on) and returns its index.
int16_t RegisterWreckageModel(ModelNode* part);
// The tree registered under an index, or null.
ModelNode* GetWreckageModel(int index);
int WreckageModelCount();

// Level start and end of the wreckage banks; the end also deletes the registered trees.
void InitWreckageBanks();
void FreeWreckageBanks();
