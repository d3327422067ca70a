#pragma once
// A smoke puff of a type started at a point and linked into the active effect list, so that
// it drifts, fades and goes back to the bank.

#include "app/core/orientation.h"

void SpawnSmokePuff(const Vector3& position, int smokeType);
