#pragma once
// The cells the world is cut into for its spatial lists: 32 x 32 cells of 4096 units over the
// 131072 x 131072 square in x and z. The world grid's layers and the renderer's light grid
// use the same cells; registering a thing outside the world ends the program with code 666.

constexpr int kGridCellsPerSide = 32;
constexpr int kGridCellCount = kGridCellsPerSide * kGridCellsPerSide;
constexpr int kGridCellShift = 12;  // 4096 units per cell
constexpr int kOutsideWorldExitCode = 666;
