#pragma once
// The scene-graph model module's matrix stacks: two stacks of ten 3 x 4 matrices each, of
// which drawing uses stack 0. The top is multiplied on the right (order 1) after
// InitMatrixStacks, so pushing a node's local matrix onto its parent's world matrix gives the
// node's world matrix.

#include "app/core/orientation.h"

constexpr int kMatrixStackSize = 10;

// Both stacks identity at depth 0, stack 0 selected, multiply order 1. Once at game start.
void InitMatrixStacks();
// 0 or 1; any other selection makes every stack operation do nothing.
void SelectMatrixStack(int stack);
// Copies the top one level up; refused (nothing happens) while either stack's depth is 9 or
// more.
void PushMatrix();
// One level down, not below 0.
void PopMatrix();
void GetTopMatrix(Matrix34* out);
void SetTopMatrix(const Matrix34& m);
void LoadIdentityMatrix();
// Order 1: top = top x m; order 0: top = m x top; any other order: top = m.
void MultiplyTopMatrix(const Matrix34& m);
void SetMatrixMultiplyOrder(int order);
// The selected stack's depth (0 without a valid selection).
int MatrixStackDepth();
