#pragma once
// The locked-memory arena of start-up, only when the command line asked for it: its size and
// the memory level follow the machine's physical memory (below 20 MB none; below 60 MB 10 MB
// at level 1; otherwise level 2 with 10 MB, or level 1 with 6 MB when that fails).

void SetUpMemoryArena();
