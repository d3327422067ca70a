#pragma once
// The whole life of the game program.
int GameMain(int argc, char** argv);
