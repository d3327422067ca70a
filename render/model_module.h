#pragma once
// The scene-graph model module: matrix stacks for the model hierarchy.

// Both stacks identity at depth 0, stack 0 selected.
void InitMatrixStacks();
