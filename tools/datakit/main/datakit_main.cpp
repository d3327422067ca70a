// datakit build DATA_DIR GAME_DIR   writes the game's working folder from the sources
// datakit list ARCHIVE              prints each entry: unpacked size, packed size, name
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/datakit/cln_listing.h"
#include "tools/datakit/kit.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: datakit build DATA_DIR GAME_DIR\n       datakit list ARCHIVE\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "build") == 0) {
    std::string error;
    if (!datakit::BuildGameFolder(argv[2], argv[3], &error)) {
      std::fprintf(stderr, "datakit: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
    std::vector<datakit::ListedEntry> entries;
    std::string error;
    if (!datakit::ReadArchiveListing(argv[2], &entries, &error)) {
      std::fprintf(stderr, "datakit: %s\n", error.c_str());
      return 1;
    }
    std::fputs(datakit::FormatListing(entries).c_str(), stdout);
    return 0;
  }
  return Usage();
}
