// attribdump GAME_DIR: reads the attribute files of a game folder the way a level start does
// (archives first, then loose files) and prints every parsed unit and weapon record.
#include <cstdio>

#include <unistd.h>

#include "app/files/cln_archive.h"
#include "world/attribs.h"
#include "world/unit_attrib_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: attribdump GAME_DIR\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "attribdump: cannot enter %s\n", argv[1]);
    return 1;
  }
  OpenClnArchives();
  int files = ReadAttribFiles();
  if (files == 0) {
    std::fprintf(stderr, "attribdump: no attribute files in %s\n", argv[1]);
    FreeClnArchives();
    return 1;
  }
  DumpAttribs(stdout);
  FreeAttribs();
  FreeClnArchives();
  return 0;
}
