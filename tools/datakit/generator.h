#pragma once
// Procedural content of the demo data set. Each kind of content is one generator_*.cpp file
// of this folder with a function that adds its files to the kit's output, registered with
// one line:
//
//     static void MakeSkies(datakit::KitOutput& out) {
//       out.Add("xgame.cln", "grids\\skies\\tempsky.tga", bytes);
//     }
//     DATAKIT_GENERATOR(skies, MakeSkies);
//
// Generators run in the order of their names, before the text sources are read; a text
// source of the same target and path replaces what a generator made.

#include "tools/datakit/kit_output.h"

namespace datakit {

using GeneratorFunction = void (*)(KitOutput& out);

struct Generator {
  const char* name;
  GeneratorFunction function;
};

// Every registered generator, sorted by name.
std::vector<Generator> Generators();

struct GeneratorRegistrar {
  GeneratorRegistrar(const char* name, GeneratorFunction function);
};

}  // namespace datakit

#define DATAKIT_GENERATOR(name, function) \
  static ::datakit::GeneratorRegistrar datakit_generator_##name(#name, function)
