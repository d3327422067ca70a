/*
 * Keeps two fixed-size matrix stacks, with one selection and one multiply order shared by all
 * callers. InitMatrixStacks comes first; a caller then selects a stack, pushes, multiplies the
 * top, reads it and pops, with one pop for each push.
 */
#include "render/model_module.h"

#include "app/core/transform.h"

namespace {

struct MatrixStack {
  Matrix34 matrices[kMatrixStackSize];
  int depth = 0;
};

MatrixStack gStacks[2];
int gSelected = 0;
int gMultiplyOrder = 1;

MatrixStack* Selected() { return (gSelected == 0 || gSelected == 1) ? &gStacks[gSelected] : nullptr; }

}  // namespace

void InitMatrixStacks() {
  for (MatrixStack& s : gStacks) {
    for (Matrix34& m : s.matrices) m = IdentityMatrix34();
    s.depth = 0;
  }
  gSelected = 0;
  gMultiplyOrder = 1;
}

void SelectMatrixStack(int stack) { gSelected = stack; }

void SetMatrixMultiplyOrder(int order) { gMultiplyOrder = order; }

void PushMatrix() {
  MatrixStack* s = Selected();
  if (!s) return;
  // With ten matrices the last index is 9, so at depth 9 the copy to depth + 1 would write past
  // the array.
  if (gStacks[0].depth >= kMatrixStackSize - 1 || gStacks[1].depth >= kMatrixStackSize - 1) return;
  s->matrices[s->depth + 1] = s->matrices[s->depth];
  ++s->depth;
}

void PopMatrix() {
  MatrixStack* s = Selected();
  if (s && s->depth > 0) --s->depth;
}

void GetTopMatrix(Matrix34* out) {
  if (MatrixStack* s = Selected()) *out = s->matrices[s->depth];
}

void SetTopMatrix(const Matrix34& m) {
  if (MatrixStack* s = Selected()) s->matrices[s->depth] = m;
}

void LoadIdentityMatrix() { SetTopMatrix(IdentityMatrix34()); }

void MultiplyTopMatrix(const Matrix34& m) {
  MatrixStack* s = Selected();
  if (!s) return;
  Matrix34& top = s->matrices[s->depth];
  if (gMultiplyOrder == 1) {
    MultiplyTransforms(&top, top, m);
  } else if (gMultiplyOrder == 0) {
    MultiplyTransforms(&top, m, top);
  } else {
    // Orders other than 0 and 1 replace the top and drop the parent's transform.
    top = m;
  }
}

int MatrixStackDepth() {
  const MatrixStack* s = Selected();
  return s ? s->depth : 0;
}
