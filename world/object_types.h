#pragma once
// The 29 numbered object types of the world: keyword, statistics category and prototype.

// Fills the type table: keywords, statistics categories, no prototypes.
void InitObjectTypes();
