#pragma once
// Failures that tests inject into the display layer, so that the game's error paths run:
// the next `count` calls of an operation answer `result` instead of doing their work.

#include "platform/display/types.h"

namespace dd {

enum class FailPoint {
  Create,              // DirectDrawCreate
  CooperativeLevel,    // DirectDraw::SetCooperativeLevel
  SetDisplayMode,      // DirectDraw::SetDisplayMode
  RestoreDisplayMode,  // DirectDraw::RestoreDisplayMode
  CreateSurface,       // DirectDraw::CreateSurface
  CreatePalette,       // DirectDraw::CreatePalette
  GetAttachedSurface,  // Surface::GetAttachedSurface
  Lock,                // Surface::Lock
  Blt,                 // Surface::Blt and Surface::BltFast
  Flip,                // Surface::Flip
  GetDC,               // Surface::GetDC
  Restore,             // Surface::Restore
  AddAttachedSurface,  // Surface::AddAttachedSurface
  Count
};

void FailNext(FailPoint point, int count = 1, Result result = DDERR_GENERIC);
void ClearFailures();

// Used by the layer: true (with the result to answer) when this call is to fail.
bool TakeFailure(FailPoint point, Result* result);

}  // namespace dd
