#pragma once
// Class identities of the world-object, player, collision-shape, watcher and visual families.
// Every class answers its id and an is-kind-of test over the ids of itself and its bases.

constexpr int kClassAAV = 1;
constexpr int kClassAIObject = 3;
constexpr int kClassAITank = 5;
constexpr int kClassBasicBuilding = 7;
constexpr int kClassGameObject = 8;
constexpr int kClassBomb = 9;
constexpr int kClassBomber = 10;
constexpr int kClassModelNode = 11;
constexpr int kClassCheckpoint = 17;
constexpr int kClassCollisionShape = 18;
constexpr int kClassConvoyTruck = 19;
constexpr int kClassExplosion = 20;
constexpr int kClassConvexHullShape = 21;
constexpr int kClassGate = 22;
constexpr int kClassHeatSeekingMissile = 24;
constexpr int kClassHumanTank = 26;
constexpr int kClassLaser = 28;
constexpr int kClassStickyProjectile = 29;
constexpr int kClassMLRS = 32;
constexpr int kClassMobileObject = 35;
constexpr int kClassPowerup = 36;
constexpr int kClassProjectile = 37;
constexpr int kClassSoldier = 39;
constexpr int kClassAttachWatcher = 40;
constexpr int kClassTimedAttachWatcher = 41;
constexpr int kClassPlayer = 43;
constexpr int kClassHumanPlayer = 44;
constexpr int kClassStaticObject = 45;
constexpr int kClassSphereSetShape = 46;
constexpr int kClassTeleporter = 47;
constexpr int kClassTeleporterBuilding = 48;
constexpr int kClassTransportShip = 50;
constexpr int kClassTurret = 51;
constexpr int kClassBallisticObject = 52;
constexpr int kClassProp = 53;
constexpr int kClassWreckage = 54;
