/*
 * Gathers the game's files in a KitOutput and writes them out as a folder. The registered
 * generators run first, then each source file is read, matched to its manifest rule, converted and
 * added once per destination. The folder is written only if all of that succeeded.
 */
#include "tools/datakit/kit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/datakit/generator.h"
#include "tools/datakit/manifest.h"

namespace datakit {
namespace {

constexpr const char* kManifest = "manifest.txt";

bool ReadText(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

}  // namespace

bool CollectGameData(const std::string& dataDir, KitOutput* out, std::string* error) {
  std::vector<Rule> rules;
  std::string manifest;
  // A manifest that can't be opened is no error: the rules just stay empty. Only one that fails to
  // parse stops the build.
  if (ReadText(dataDir + "/" + kManifest, &manifest) && !ParseManifest(manifest, &rules, error)) {
    *error = dataDir + "/" + kManifest + ": " + *error;
    return false;
  }
  for (const Generator& g : Generators()) g.function(*out);

  std::vector<std::string> sources;
  std::error_code ec;
  // The error_code overloads don't throw; a failed step ends the loop and is reported below.
  for (auto it = std::filesystem::recursive_directory_iterator(dataDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec))
      sources.push_back(std::filesystem::relative(it->path(), dataDir, ec).generic_string());
  }
  if (ec) {
    *error = "cannot read the sources in " + dataDir + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified, so sorting makes the order of additions repeatable.
  std::sort(sources.begin(), sources.end());
  for (const std::string& path : sources) {
    // Paths are relative to dataDir, so only the top-level manifest is left out.
    if (path == kManifest) continue;
    Rule rule = RuleFor(rules, path);
    if (rule.skip) continue;
    std::string bytes;
    if (!ReadText(dataDir + "/" + path, &bytes)) {
      *error = "cannot read " + dataDir + "/" + path;
      return false;
    }
    // Tested after the skip rule, so a skipped file may be empty.
    if (bytes.empty()) {
      *error = dataDir + "/" + path + " is empty; the game ignores empty archive entries";
      return false;
    }
    bytes = ConvertLineEnds(bytes, rule.lineEnds);
    for (const Destination& d : rule.destinations) out->Add(d.target, GamePath(rule, d, path), bytes, rule.packing);
  }
  return true;
}

bool BuildGameFolder(const std::string& dataDir, const std::string& gameDir, std::string* error) {
  KitOutput out;
  return CollectGameData(dataDir, &out, error) && out.Write(gameDir, error);
}

}  // namespace datakit
