#pragma once
// A deterministic hash of the world state a mission save holds: the clock tick, the level's
// names and multiplayer settings, the alliance matrix, each player's identity counter,
// statistics and saved objects (type, identity, position, angles, hit points, armour) in list
// order, the human players' names, tanks, area counts and debrief texts, and the mission
// script's globals, variables and named units, and the units' path planner, gate and checkpoint
// marker records. Two worlds that save alike hash alike.

#include <cstdint>

class GameObject;

// Mixes bytes into a hash (FNV-1a, 64 bits).
void HashBytes(uint64_t* hash, const void* bytes, std::size_t n);

// The hash; extra, when given, mixes in what an object's own class saves beyond the fields
// above.
uint64_t HashSavedWorldState(void (*extra)(const GameObject* object, uint64_t* hash) = nullptr);
