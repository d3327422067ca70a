#pragma once
// The object bank's makers of the object types whose classes the tank subsystem owns, installed
// once at start-up before any level makes its prototypes.

void RegisterTankMakers();
