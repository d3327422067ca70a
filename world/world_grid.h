#pragma once
// The spatial grid of the world: 32 x 32 cells of 4096 units in layers.

class WorldGrid {
 public:
  // Builds the view-cone table (once at start-up).
  static void BuildViewCones();
  // Deletes every object and entity still registered (process exit).
  static void Clear();
};
