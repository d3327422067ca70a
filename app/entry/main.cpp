#include "app/gamemain.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
