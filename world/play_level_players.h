#pragma once
// What the play loop does with the nine player records: the steps of the level's start, tick
// and end that belong to the players, in one place.

#include <cstdint>

class GameObject;
class Player;

// The player record of an index 0..8 (null outside, or before start-up made them).
Player* PlayerAt(int index);
int PlayerIndex(const Player* player);
bool PlayerIsActive(const Player* player);
// A human player's slot is taken by a person (local or remote).
bool HumanSlotInUse(int index);

// gActivePlayers' links.
Player* NextActivePlayer(const Player* player);
void SetNextActivePlayer(Player* player, Player* next);

// The players' part of the level set-up: lives (0 in a network game, whose GUID counters also
// restart at 1; else 5), statistics reset, no respawns.
void ResetPlayersForLevel(bool networkGame);
void ActivatePlayer(Player* player);
// Seats the player on a start slot (its colours follow the slot).
void SeatPlayer(Player* player, int startSlot);
// One tick of the player: its units' order steps, then the update of each live object.
void UpdatePlayer(Player* player);
// Level end: lives 5 and every owned object released.
void ResetPlayer(Player* player);
void ResetPlayerGUIDCounter(Player* player);
// A new identity of the player's objects.
int32_t AllocPlayerGUID(Player* player);
// Links an object into the player's lists.
void AddPlayerObject(Player* player, GameObject* object);
// The human player's tank (made by the start file).
void SetPlayerTank(Player* player, GameObject* tank);
// Each tick: the local player's check of the object under the sight.
void CheckLocalSightTarget();

// The local player's tank (null when it has none).
GameObject* LocalPlayerTank();
