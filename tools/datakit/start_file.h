#pragma once
// The framing of a level start file on the demo terrain, shared by the demo level and the
// skirmish level: the header with the offsets of its terrain and slots sections, the terrain
// section, then the level's own sections (slots, objects, paths).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// The ground height (world units) of a cell of the demo terrain.
int DemoGroundAt(double x, double z);
// One printf-formatted line with its line end.
std::string StartFileLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The whole start file: header, demo terrain section, then the sections.
std::vector<uint8_t> StartFileOfDemoTerrain(const std::string& sections);

}  // namespace datakit
