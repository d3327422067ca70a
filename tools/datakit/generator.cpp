/*
 * Collects generators as their registrars are constructed and hands them out in name order.
 */
#include "tools/datakit/generator.h"

#include <algorithm>
#include <cstring>

namespace datakit {
namespace {
std::vector<Generator>& Registry() {
  // Built on first use, so registrars in other source files can run in whatever order static
  // initialisation takes.
  static std::vector<Generator> registry;
  return registry;
}
}  // namespace

GeneratorRegistrar::GeneratorRegistrar(const char* name, GeneratorFunction function) {
  Registry().push_back({name, function});
}

std::vector<Generator> Generators() {
  std::vector<Generator> all = Registry();
  std::sort(all.begin(), all.end(),
            [](const Generator& a, const Generator& b) { return std::strcmp(a.name, b.name) < 0; });
  return all;
}

}  // namespace datakit
