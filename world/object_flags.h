#pragma once
// Every bit of a world object's flags word, with each of its uses across the subsystems.
// The world core gives the bits the meanings of the first name; where the units or the tank
// give a bit a second meaning, the second name stands beside it until those subsystems settle
// which use wins (both are kept here so that nothing reuses a bit by accident).

#include <cstdint>

// A MobileObject (set by its constructors); decides the owner list.
constexpr uint32_t OF_MOBILE = 0x1;
// A BallisticObject (set by its constructors).
constexpr uint32_t OF_BALLISTIC = 0x2;
// A weapon's projectile: its contacts always deal damage (at least 1 before the damage
// shift) and always count, approaching or not.
constexpr uint32_t OF_WEAPON = 0x4;
// Set by the bomber.
constexpr uint32_t OF_BOMBER_MARK = 0x8;
// Set by the soldier.
constexpr uint32_t OF_SOLDIER_MARK = 0x10;
// Never part of a contact pair.
constexpr uint32_t OF_NO_COLLIDE = 0x20;
// An AI unit with an order queue: goes to the owner's ordered list and gets its order step
// each tick.
constexpr uint32_t OF_ORDERED = 0x40;
// A structure that keeps its owner in the game while it lives.
constexpr uint32_t OF_ASSET = 0x80;
// Not put back into the world grid when loaded from a save.
constexpr uint32_t OF_NO_GRID_ON_LOAD = 0x100;
// The AI tank family.
constexpr uint32_t OF_AI_TANK_FAMILY = 0x200;
// World core: the player's tank touches it only when it is a CHECKPOINT.
// Units: the unit does not avoid others after a collision ("no-avoid").
constexpr uint32_t OF_TANK_PASSES = 0x400;
constexpr uint32_t OF_NO_AVOID = 0x400;
// Never chosen as a target.
constexpr uint32_t OF_NEVER_TARGETED = 0x800;
// The unit may attack air units.
constexpr uint32_t OF_ATTACKS_AIR = 0x1000;
// The unit may attack ground units.
constexpr uint32_t OF_ATTACKS_GROUND = 0x2000;
// An air unit (for targeting; the grid layer is OF_AIR).
constexpr uint32_t OF_AIR_UNIT = 0x4000;
// A targetable structure.
constexpr uint32_t OF_TARGETABLE_STRUCTURE = 0x8000;
// A further target kind.
constexpr uint32_t OF_TARGET_KIND_2 = 0x10000;
// World core: left out of save games (transient: cleared on leaving the world).
// Script and network: never removed by REMOVE_UNIT nor by the network removal messages.
constexpr uint32_t OF_NOT_SAVED = 0x20000;
constexpr uint32_t OF_NOT_REMOVABLE = 0x20000;
// Units: the matrix has been copied to the model (a gate at rest copies it no more).
constexpr uint32_t OF_MATRIX_COPIED = 0x40000;
// World core: collision shapes are transformed once only (transient).
// Units: the matrix has been built (the shapes follow it once).
constexpr uint32_t OF_SHAPES_ONCE = 0x80000;
constexpr uint32_t OF_MATRIX_BUILT = 0x80000;
// Never the second object of a contact pair (transient).
constexpr uint32_t OF_NEVER_HIT = 0x200000;
// Transient, no further meaning given.
constexpr uint32_t OF_TRANSIENT_400000 = 0x400000;
// World core: the one transformation of OF_SHAPES_ONCE has been made (transient).
// Units: the turret's fixed hull.
constexpr uint32_t OF_SHAPES_DONE = 0x800000;
constexpr uint32_t OF_FIXED_HULL = 0x800000;
// Registered in the air layer of the world grid (except a TELEPORTER).
constexpr uint32_t OF_AIR = 0x1000000;
// Mine collision.
constexpr uint32_t OF_MINE_COLLISION = 0x2000000;
// The second link is also registered, in the second-node layer of the world grid.
constexpr uint32_t OF_SECOND_NODE = 0x4000000;
// A projectile's sweep meets the object as a sphere of 0.3 of its radius.
constexpr uint32_t OF_SMALL_HIT_SPHERE = 0x8000000;

// The bits that leaving the world clears; all others are kept.
constexpr uint32_t OF_TRANSIENT_MASK = 0x20000 | 0x40000 | 0x80000 | 0x200000 | 0x400000 | 0x800000;

// The targetable test of the units (an AI unit or a targetable structure).
constexpr uint32_t OF_TARGETABLE_MASK = OF_ORDERED | OF_TARGETABLE_STRUCTURE;
