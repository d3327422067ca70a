/*
 * Turns the manifest text into rules and applies them to source paths and bytes. ParseManifest
 * builds one Rule for each line that is neither blank nor a comment, working out its base folder
 * once. RuleFor returns the first rule that MatchPath accepts, so a narrow pattern has to stand
 * above a wider one. GamePath then swaps the base for a destination's prefix, and ConvertLineEnds
 * rewrites the text.
 */
#include "tools/datakit/manifest.h"

#include <sstream>

namespace datakit {
namespace {

const char* const kTargets[] = {"loose", "xgame.cln", "xshell.cln", "xsound.cln"};

bool KnownTarget(const std::string& t) {
  for (const char* k : kTargets)
    if (t == k) return true;
  return false;
}

std::string BaseOf(const std::string& pattern) {
  std::size_t wild = pattern.find_first_of("*?");
  std::size_t cut = pattern.rfind('/', wild == std::string::npos ? pattern.size() : wild);
  if (wild == std::string::npos) cut = pattern.rfind('/');
  return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

}  // namespace

// Matches by recursion: each wildcard tries the rest of the pattern at every place it could end.
// The whole path must be used up, not just its start.
bool MatchPath(const char* pattern, const char* path) {
  if (*pattern == 0) return *path == 0;
  if (pattern[0] == '*' && pattern[1] == '*') {
    const char* rest = pattern + 2;
    if (*rest == '/') {
      // "**/" also matches no folder at all.
      if (MatchPath(rest + 1, path)) return true;
    }
    // The end of the path is tried too, so a closing "**" accepts an empty rest.
    for (const char* p = path;; ++p) {
      if (MatchPath(rest, p)) return true;
      if (*p == 0) return false;
    }
  }
  if (*pattern == '*') {
    for (const char* p = path;; ++p) {
      if (MatchPath(pattern + 1, p)) return true;
      if (*p == 0 || *p == '/') return false;
    }
  }
  if (*path == 0) return false;
  if (*pattern == '?' ? *path != '/' : *pattern == *path) return MatchPath(pattern + 1, path + 1);
  return false;
}

// Rules are appended, and those from lines before a bad one stay in the vector when this returns
// false.
bool ParseManifest(const std::string& text, std::vector<Rule>* rules, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string pattern, dests;
    if (!(words >> pattern) || pattern[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      *error = "manifest line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!(words >> dests)) return fail("no destination for " + pattern);
    Rule rule;
    rule.pattern = pattern;
    rule.base = BaseOf(pattern);
    rule.line = number;
    if (dests == "skip") {
      rule.skip = true;
    } else {
      std::size_t start = 0;
      // "<=" gives a trailing comma one more, empty item, which is then rejected as an unknown
      // target.
      while (start <= dests.size()) {
        std::size_t comma = dests.find(',', start);
        std::string one = dests.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t colon = one.find(':');
        Destination d{one.substr(0, colon), colon == std::string::npos ? std::string() : one.substr(colon + 1)};
        if (!KnownTarget(d.target)) return fail("unknown target \"" + d.target + "\"");
        if (!d.prefix.empty() && d.prefix.back() != '\\') d.prefix += '\\';
        rule.destinations.push_back(d);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    std::string option;
    while (words >> option) {
      if (option[0] == '#') break;
      // Options are applied from left to right, so the later of two in the same group wins: "crlf
      // lf" ends as lf.
      if (option == "crlf") rule.lineEnds = LineEnds::kCrlf;
      else if (option == "lf") rule.lineEnds = LineEnds::kLf;
      else if (option == "keep") rule.lineEnds = LineEnds::kKeep;
      else if (option == "stored") rule.packing = Packing::kStored;
      else if (option == "packed") rule.packing = Packing::kPacked;
      else if (option == "auto") rule.packing = Packing::kAuto;
      else return fail("unknown option \"" + option + "\"");
    }
    rules->push_back(std::move(rule));
  }
  return true;
}

Rule RuleFor(const std::vector<Rule>& rules, const std::string& path) {
  for (const Rule& r : rules)
    if (MatchPath(r.pattern.c_str(), path.c_str())) return r;
  // The base stays empty, so GamePath keeps the whole path.
  Rule loose;
  loose.pattern = "**";
  loose.destinations.push_back({"loose", ""});
  return loose;
}

std::string GamePath(const Rule& rule, const Destination& dest, const std::string& path) {
  std::string rest = path.compare(0, rule.base.size(), rule.base) == 0 ? path.substr(rule.base.size()) : path;
  std::string out = dest.prefix + rest;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string ConvertLineEnds(const std::string& bytes, LineEnds ends) {
  if (ends == LineEnds::kKeep) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dropping the CR of each CR LF pair first keeps such a pair from becoming CR CR LF under
    // kCrlf. A CR without LF after it is kept.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n' && ends == LineEnds::kCrlf) out += '\r';
    out += bytes[i];
  }
  return out;
}

}  // namespace datakit
