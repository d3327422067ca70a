// The mission script's scanner: line reading with comments and conditional sections, tokens
// and text literals, and the parse-error step with its recovery.

#include <climits>
#include <cstring>

#include "script/script_env.h"
#include "script/script_parse.h"

ScriptCompiler* gScriptCompiler = nullptr;

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// One read of the source: up to kScriptLineChars characters or through the next line feed
// (a longer line arrives in pieces); the carriage return of a CRLF line end is dropped.
// False at the end of the source.
bool ReadPiece(ScriptCompiler& c, std::string& out) {
  ++c.lineCounter;
  const std::string& src = *c.source;
  if (c.readAt >= src.size()) return false;
  const std::size_t start = c.readAt;
  std::size_t end = start;
  while (end < src.size() && end - start < std::size_t(kScriptLineChars) && src[end] != '\n') ++end;
  bool lineFeed = end < src.size() && src[end] == '\n';
  if (!lineFeed && end < src.size() && src[end] == '\r' && end + 1 < src.size() && src[end + 1] == '\n') {
    lineFeed = true;  // the piece limit fell on the CR of a CRLF: the line ends here
    ++end;
  }
  out.assign(src, start, end - start);
  if (!out.empty() && out.back() == '\r' && lineFeed) out.pop_back();
  if (lineFeed) {
    out.push_back('\n');
    ++end;
  }
  c.readAt = end;
  return true;
}

// The data-line reader: skips comment lines ('#' as the first character that is not white
// space) and lines of white space only.
bool ReadDataLine(ScriptCompiler& c, std::string& out) {
  for (;;) {
    const int line = c.physicalLine;
    const bool atLineStart = c.readAt == 0 || (*c.source)[c.readAt - 1] == '\n';
    if (atLineStart) c.physicalLine = line + 1;
    if (!ReadPiece(c, out)) {
      c.physicalLine = line;
      return false;
    }
    std::size_t i = 0;
    while (i < out.size() && IsSpace(out[i])) ++i;
    if (i == out.size() || out[i] == '#') continue;
    return true;
  }
}

// Applies the section-line rules to a line just read: true when the line is kept as it is;
// false when it was dropped (a kept section's START or an END_SECTION) or a skipped section
// was consumed.
bool KeepLine(ScriptCompiler& c) {
  const std::string& line = c.line;
  if (!StartsWith(line, "START_SECTION") && !StartsWith(line, "END_SECTION")) return true;
  bool keep;
  if (StartsWith(line, "START_SECTION_OPTIONAL")) {
    keep = c.env->OptionalSections();
  } else if (StartsWith(line, "START_SECTION_MP_ONLY")) {
    keep = c.env->NetworkGame();
  } else if (StartsWith(line, "START_SECTION_SP_ONLY")) {
    keep = !c.env->NetworkGame();
  } else if (StartsWith(line, "START_SECTION")) {
    c.tokenLine = c.physicalLine;
    ScriptFatalParseError("GetNextToken", "valid section delimiter");
  } else {
    keep = true;  // END_SECTION: dropped
  }
  if (!keep) GobbleSection();
  c.line.clear();
  c.position = 0;
  return false;
}

bool IsSingleCharToken(char ch) { return std::strchr("()[]&:%,", ch) != nullptr && ch != '\0'; }
bool EndsWord(char ch) { return IsSpace(ch) || ch == '\0' || std::strchr("()[]&:,{}", ch) != nullptr; }

}  // namespace

void GobbleSection() {
  ScriptCompiler& c = SC();
  int depth = 1;
  std::string line;
  for (;;) {
    if (!ReadDataLine(c, line)) {
      c.tokenLine = c.physicalLine;
      ScriptFatalParseError("GobbleSection", "end of line while looking for an END_SECTION line");
    }
    if (StartsWith(line, "START_SECTION_OPTIONAL") || StartsWith(line, "START_SECTION_MP_ONLY") ||
        StartsWith(line, "START_SECTION_SP_ONLY")) {
      ++depth;
    } else if (StartsWith(line, "END_SECTION")) {
      if (depth == 1) {
        c.line.clear();
        c.position = 0;
        return;
      }
      --depth;
    }
  }
}

void GetNextToken() {
  ScriptCompiler& c = SC();
  c.freshLine = false;
  std::string& tok = c.token;
  for (;;) {
    if (c.position >= c.line.size()) {
      c.position = 0;
      c.line.clear();
      if (!ReadDataLine(c, c.line)) {
        c.line.clear();
        c.tokenLine = c.physicalLine;
        ScriptFatalParseError("GetNextToken", "token instead of newline");
      }
      c.freshLine = true;
      KeepLine(c);
      continue;
    }
    while (c.position < c.line.size() && IsSpace(c.line[c.position])) ++c.position;
    if (c.position < c.line.size()) break;
  }
  c.tokenLine = c.physicalLine;
  const std::string& line = c.line;
  const char first = line[c.position];
  tok.clear();
  if (IsSingleCharToken(first)) {
    tok.push_back(first);
    ++c.position;
    return;
  }
  if (first == '{') {
    tok.push_back('{');
    std::size_t i = c.position + 1;
    for (;;) {
      if (i >= line.size() || line[i] == '\n') ScriptFatalParseError("GetNextToken", "(Need to end string with a '}')");
      const char ch = line[i];
      if (ch == '\\') {
        if (i + 1 >= line.size() || line[i + 1] == '\n')
          ScriptFatalParseError("GetNextToken", "(Need to end string with a '}')");
        const char next = line[i + 1];
        tok.push_back(next == 'n' ? '\n' : next == 't' ? '\t'
                                                       : next);
        i += 2;
        continue;
      }
      tok.push_back(ch);
      ++i;
      if (ch == '}') break;
    }
    c.position = i;
    return;
  }
  std::size_t i = c.position;
  tok.push_back(line[i++]);  // a '}' that begins a token begins a word
  while (i < line.size() && !EndsWord(line[i])) tok.push_back(line[i++]);
  c.position = i;
}

void ScriptParseError(const char* routine, const char* expected) {
  ScriptCompiler& c = SC();
  c.parseError = true;
  c.diagnostics.push_back({c.tokenLine, routine, expected});
  if (c.freshLine) return;
  SkipRestOfLine();
}

void ScriptFatalParseError(const char* routine, const char* expected) {
  ScriptCompiler& c = SC();
  c.parseError = true;
  c.diagnostics.push_back({c.tokenLine, routine, expected});
  throw ScriptFatalError{};
}

void SkipRestOfLine() {
  ScriptCompiler& c = SC();
  c.line.resize(c.position);
  GetNextToken();
  c.freshLine = true;
}

int TestForMismatch(const char* expected) {
  if (Token() == expected) return 0;
  ScriptParseError("TestForMismatch", expected);
  return 1;
}

bool IsValidName(const std::string& token) {
  if (token.empty() || token.size() >= 32) return false;
  const unsigned char c = static_cast<unsigned char>(token[0]);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool BeginsWithDigit(const std::string& token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }
bool BeginsWithDigitOrMinus(const std::string& token) { return BeginsWithDigit(token) || (!token.empty() && token[0] == '-'); }

int32_t TokenInt(const std::string& token) {
  std::size_t i = 0;
  while (i < token.size() && IsSpace(token[i])) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  long long value = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
    value = value * 10 + (token[i++] - '0');
    if (value > (1LL << 32)) value = 1LL << 32;  // clamped below
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(value);
}
