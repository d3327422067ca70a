#pragma once
// The rules that place the text sources of data/ into the game folder.
//
// THE RULE: every file under data/ is copied byte for byte to the same relative path in the
// game folder (data/grids/x.lfl -> build/game/grids/x.lfl), unless a line of
// data/manifest.txt says otherwise. The first line whose pattern matches the file's path
// (relative to data/, "/" separated) decides. Adding a text file needs no change to the kit:
// drop it under data/ and, when it belongs in an archive or needs CRLF line ends, add a line.
//
// Line format (blank lines and lines starting with "#" are ignored):
//     PATTERN  DESTINATIONS  [OPTIONS...]
// PATTERN     "*" matches within one folder name, "**" across folders, "?" one character.
//             The folders before the first wildcard are the pattern's base; what follows the
//             base in a file's path is appended to each destination's prefix.
// DESTINATIONS comma-separated TARGET:PREFIX (PREFIX a backslash game folder, may be empty),
//             TARGET one of loose, xgame.cln, xshell.cln, xsound.cln; or "skip".
// OPTIONS     crlf (line ends become CR LF), lf (become LF), keep (default: as in the file);
//             stored, packed, auto (default: packed when smaller) for archive entries.
// Example:    attribs/**  xgame.cln:text\attribs\  crlf
//             puts data/attribs/Unit.txt into xgame.cln as text\attribs\Unit.txt.

#include <string>
#include <vector>

#include "tools/datakit/cln_writer.h"

namespace datakit {

enum class LineEnds { kKeep,
                      kCrlf,
                      kLf };

struct Destination {
  std::string target;  // "loose" or an archive file name
  std::string prefix;  // backslash game folder ending in "\" or empty
};

struct Rule {
  std::string pattern;
  std::string base;  // leading folders without wildcards, with their "/"
  bool skip = false;
  std::vector<Destination> destinations;
  LineEnds lineEnds = LineEnds::kKeep;
  Packing packing = Packing::kAuto;
  int line = 0;  // in the manifest, for messages
};

// False with *error naming the line when the text is not a valid manifest.
bool ParseManifest(const std::string& text, std::vector<Rule>* rules, std::string* error);

// Wildcard match of a "/" separated path as described above.
bool MatchPath(const char* pattern, const char* path);

// The rule for a path: the first match, else the default (loose, same path, bytes kept).
Rule RuleFor(const std::vector<Rule>& rules, const std::string& path);

// The game path of a source path under a rule's destination.
std::string GamePath(const Rule& rule, const Destination& dest, const std::string& path);

// The bytes with their line ends changed as asked.
std::string ConvertLineEnds(const std::string& bytes, LineEnds ends);

}  // namespace datakit
