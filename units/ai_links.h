#pragma once
// The link a start file gives a unit to another unit of its owner: the unit follows the one it
// names (its squad leader), which takes it as its follower; a unit of another owner is ignored.

class GameObject;

void LinkAIUnits(GameObject* unit, GameObject* linked);
