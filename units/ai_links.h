#pragma once
// The links between two AI units of one owner that a start file names: each unit keeps the
// other as a linked unit; a unit of another owner is ignored.

class GameObject;

// Links two AI units to each other through their unit-link operations.
void LinkAIUnits(GameObject* unit, GameObject* linked);
