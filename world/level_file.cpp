/*
 * Turns a level's keyword file into the shared level variables, multiplayer settings and terrain
 * settings. InitLevelVariables has to run first, because a keyword the file lacks leaves its
 * setting as it was. ReadLflFile then passes each data line to the first matching handler in
 * kLflKeywords. A handler stores its value, logs a bad one and keeps the old setting, or notes a
 * fatal error that stops the loop; the error is reported after the file is closed. ParseLflFile
 * wraps this reading and turns failures into a program exit.
 */
#include "world/level_file.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "app/core/app_globals.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/terrain_level.h"
#include "world/level_choices.h"
#include "world/powerup_settings.h"
#include "world/strike_map_edge.h"

// The scanf width of a level text field: kLevelTextSize - 1 characters.
#define LEVEL_WORD "%63s"
// The 63 in the scanf width leaves one byte of the 64 for the terminating zero, so the two numbers
// have to change together.
static_assert(kLevelTextSize == 64, "LEVEL_WORD must match kLevelTextSize");

// clang-format off
const char* const kEnvironmentTypeNames[kNumEnvironmentTypes] = {
    "GRASS_ENVIRONMENT", "SNOW_ENVIRONMENT", "DIRT_ENVIRONMENT", "TECH_ENVIRONMENT", "LAVA_ENVIRONMENT",
};
// clang-format on

int32_t gMultiplayerSettings[kNumMultiplayerSettings];
int32_t gLevelFunds[2];

namespace {

// clang-format off
constexpr int32_t kDefaultMultiplayerSettings[kNumMultiplayerSettings] = {
    1, 0, 0, 0, 1, 580, 580, 580, 580, 120, 5, 25, 12, 600, 4, 1200,
};
// clang-format on

// A level-file line that ends the program: noted while the file is read, reported once the file
// is closed.
struct LflFatal {
  // -1 means nothing noted. 0 is a real exit code here, so tests must use >= 0 rather than
  // non-zero.
  int code = -1;
  // Room for a whole quoted line plus the wording around it.
  char text[kLevelLineSize + 128] = "";
};
LflFatal gLflFatal;

// Only records the error. The handler returns normally, and ReadLflFile sees the code after that
// line and leaves its loop.
__attribute__((format(printf, 2, 3))) void NoteFatal(int code, const char* fmt, ...) {
  if (gLflFatal.code >= 0) return;  // the first one counts
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(gLflFatal.text, sizeof gLflFatal.text, fmt, args);
  va_end(args);
  gLflFatal.code = code;
}

// Drops the trailing newline (and any CR before it) for messages.
void TrimLine(char* line) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

// The level file being read, for messages.
const char* gParsingPath = "";

// For faults the level can live with: the setting keeps its earlier value and reading goes on,
// unlike after NoteFatal.
void BadValue(const char* line) { DebugPrintf("Bad value in lfl line: %s\n", line); }

// One keyword of the level file: its handler reads the whole line.
struct LflKeyword {
  // Matched as a prefix only. The handler's scanf format checks the rest of the line, so
  // "ENVIRONMENT_" also catches a misspelt ending, which then fails in ReadEnvironment.
  const char* keyword;
  // Gets the line without its line end and with words already cut to 63 characters.
  void (*read)(const char* line);
};

// Scans into a local, so a line without a number leaves *out untouched.
void ReadInt(const char* line, const char* format, int32_t* out) {
  int value = 0;
  if (std::sscanf(line, format, &value) == 1) {
    *out = value;
  } else {
    BadValue(line);
  }
}

// scanf's %f also accepts "nan" and "inf"; the isfinite test keeps these out of the settings.
void ReadFloat(const char* line, const char* format, float* out) {
  float value = 0.0f;
  if (std::sscanf(line, format, &value) == 1 && std::isfinite(value)) {
    *out = value;
  } else {
    BadValue(line);
  }
}

// out must have room for kLevelTextSize bytes, because the whole array is copied whatever the
// word's length.
void ReadWord(const char* line, const char* format, char* out) {
  char word[kLevelTextSize];
  if (std::sscanf(line, format, word) == 1) {
    std::memcpy(out, word, sizeof word);
  } else {
    BadValue(line);
  }
}

// value starts empty, so a line without a readable type matches no name and ends as a fatal error,
// not as a silent default.
void ReadEnvironment(const char* line) {
  char value[kLevelTextSize] = "";
  std::sscanf(line, "ENVIRONMENT_TYPE: " LEVEL_WORD, value);
  for (int i = 0; i < kNumEnvironmentTypes; ++i) {
    if (strcasecmp(value, kEnvironmentTypeNames[i]) == 0) {
      gLevelVars.environment = i;
      return;
    }
  }
  NoteFatal(kBadEnvironmentExitCode, "\"%s\" is invalid environment type in level file %s.\n", value, gParsingPath);
}

void ReadSun(const char* line) {
  char name[kLevelTextSize];
  float size = 0.0f;
  int n = std::sscanf(line, "SUN: " LEVEL_WORD " %f", name, &size);
  // The name alone is enough to change the texture. A missing or non-finite size is logged and
  // leaves the earlier size in place.
  if (n < 1) {
    BadValue(line);
    return;
  }
  std::memcpy(gLevelVars.sunTexture, name, sizeof name);
  if (n == 2 && std::isfinite(size)) {
    // Half the file's number is stored: "SUN: name 40" gives 20.
    gLevelVars.sunSize = size * 0.5f;
  } else {
    BadValue(line);
  }
}

// The sign is a switch and the magnitude the speed: -2 sets skyDriftStep to 0 and skySpeed to 2,
// while 2 leaves the drift step alone.
void ReadSkySpeed(const char* line) {
  float speed = 0.0f;
  if (std::sscanf(line, "SKY_SPEED: %f", &speed) != 1 || !std::isfinite(speed)) {
    BadValue(line);
    return;
  }
  if (speed < 0.0f) gLevelVars.skyDriftStep = 0.0f;
  gLevelVars.skySpeed = std::fabs(speed);
}

void ReadPalette(const char* line) {
  char name[kLevelTextSize];
  if (std::sscanf(line, "PALETTE: " LEVEL_WORD, name) != 1) {
    BadValue(line);
    return;
  }
  // "PALETTE: day" becomes grids\palettes\day.
  std::snprintf(gLevelVars.palette, sizeof gLevelVars.palette, "%s\\palettes\\%s", "grids", name);
}

void ReadFog3DColor(const char* line) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(line, "DUR8_FOG_COLOR: %d,%d,%d", &r, &g, &b) != 3) {
    BadValue(line);
    return;
  }
  // Red takes the lowest byte: 113,148,175 packs to 113 + 37888 + 11468800 = 11506801, the same
  // colour as the default.
  gLevelVars.fog3DColor = uint32_t(r) + uint32_t(g) * 256u + uint32_t(b) * 65536u;
}

void ReadScriptFile(const char* line) {
  ReadWord(line, "SCRIPT_FILE: " LEVEL_WORD, gLevelVars.scriptFile);
  // The default block holds 0 here, and no other keyword sets this word.
  gMultiplayerSettings[kMpHasScript] = 1;
}

void ReadStrikeMapEdge(const char* line) {
  char name[kLevelTextSize];
  if (std::sscanf(line, "STRIKE_MAP_EDGE: " LEVEL_WORD, name) == 1) {
    SetStrikeMapEdgeByName(name);
  } else {
    BadValue(line);
  }
}

// The two numbers of a range line; the first must not exceed the second.
bool ReadRange(const char* line, const char* format, const char* expected, int* lo, int* hi) {
  // expected is itself a printf format with one %s for the line. Equal bounds pass; on false the
  // callers return without storing either bound.
  if (std::sscanf(line, format, lo, hi) != 2) {
    NoteFatal(0, expected, line);
    return false;
  }
  if (*lo > *hi) {
    NoteFatal(0, "In line %s, first number should be smaller than second\n", line);
    return false;
  }
  return true;
}

void ReadPowerupRadius(const char* line) {
  int lo = 0, hi = 0;
  if (!ReadRange(line, "POWERUP_RADIUS_RANGE: %d %d", "Expected 2 ints after keyword POWERUP_RADIUS_RANGE.  Got %s\n",
                 &lo, &hi))
    return;
  gLevelVars.powerupRadiusMin = lo;
  gLevelVars.powerupRadiusMax = hi;
}

void ReadPowerupFreq(const char* line) {
  int lo = 0, hi = 0;
  if (!ReadRange(line, "POWERUP_FREQ_RANGE: %d %d", "Expected 2 ints after keyword POWERUP_FREQ_RANGE.\tGot %s\n",
                 &lo, &hi))
    return;
  // Bounds are compared in seconds and converted afterwards; the conversion never reverses their
  // order. 100 and 200 become 3125 and 6250 ticks.
  gLevelVars.powerupFreqMin = SecondsToTicks(lo);
  gLevelVars.powerupFreqMax = SecondsToTicks(hi);
}

// A malformed lifespan is merely logged, whereas a malformed range line is fatal.
void ReadPowerupLifespan(const char* line) {
  int seconds = 0;
  if (std::sscanf(line, "POWERUP_LIFESPAN: %d", &seconds) == 1) {
    gLevelVars.powerupLifespan = SecondsToTicks(seconds);
  } else {
    BadValue(line);
  }
}

void ReadPowerupSetting(const char* line) {
  char name[kLevelTextSize];
  int first = 0, second = 0;
  if (std::sscanf(line, "POWERUP_SETTING: " LEVEL_WORD " %d %d", name, &first, &second) != 3) {
    NoteFatal(0, "Expected a string and 2 ints after keyword POWERUP_SETTING.  Got %s\n", line);
    return;
  }
  // Both numbers are checked before either is stored, and zero is accepted.
  if (first < 0 || second < 0) {
    NoteFatal(0, "Expected 2 positive ints after keyword POWERUP_SETTING in line %s\n", line);
    return;
  }
  const int kind = GetPowerupIndex(name);
  SetPowerupSetting(kind, 0, first);
  SetPowerupSetting(kind, 1, second);
}

void ReadWorldEdge(const char* line) {
  // Scanned into a local array so that a line with fewer than four numbers changes none of the
  // edges.
  int e[4];
  if (std::sscanf(line, "WORLD_EDGE: %d %d %d %d", &e[0], &e[1], &e[2], &e[3]) != 4) {
    BadValue(line);
    return;
  }
  for (int i = 0; i < 4; ++i) gLevelVars.worldEdge[i] = e[i];
}

LevelVariables& V() { return gLevelVars; }

// Tested in this order by comparing the start of the line: the longer of two keywords that
// share a start comes first.
const LflKeyword kLflKeywords[] = {
    {"SLK_FILE:", [](const char* l) { ReadWord(l, "SLK_FILE: " LEVEL_WORD, V().slkFile); }},
    {"SCRIPT_FILE:", ReadScriptFile},
    {"ENVIRONMENT_", ReadEnvironment},
    {"RAIN:", [](const char* l) { ReadInt(l, "RAIN: %d", &V().rain); }},
    {"SNOW:", [](const char* l) { ReadInt(l, "SNOW: %d", &V().snow); }},
    {"MAP_TEXT:", [](const char* l) { ReadWord(l, "MAP_TEXT: " LEVEL_WORD, V().mapText); }},
    {"SUN:", ReadSun},
    {"POLY_SKY2:", [](const char* l) { ReadWord(l, "POLY_SKY2: " LEVEL_WORD, V().polySky2); }},
    {"POLY_SKY:", [](const char* l) { ReadWord(l, "POLY_SKY: " LEVEL_WORD, V().polySky); }},
    {"HORIZON_MAP:", [](const char* l) { ReadWord(l, "HORIZON_MAP: " LEVEL_WORD, V().horizonMap); }},
    {"SKY_SPEED:", ReadSkySpeed},
    {"LIGHT_LEVEL:", [](const char* l) { ReadFloat(l, "LIGHT_LEVEL: %f", &V().lightLevel); }},
    {"LIGHT_BUMPYNESS:", [](const char* l) { ReadFloat(l, "LIGHT_BUMPYNESS: %f", &V().lightBumpyness); }},
    {"PALETTE:", ReadPalette},
    {"FOG_COLOR:", [](const char* l) { ReadInt(l, "FOG_COLOR: %d", &V().fogColor); }},
    {"DUR8_FOG_COLOR:", ReadFog3DColor},
    {"DUR8_FOG_LEVEL:", [](const char* l) { ReadFloat(l, "DUR8_FOG_LEVEL: %f", &V().fog3DLevel); }},
    {"STRIKE_RANDOM_MODE:", [](const char* l) { ReadInt(l, "STRIKE_RANDOM_MODE: %d", &V().strikeRandomMode); }},
    {"MP_MAX_LIVES:", [](const char* l) { ReadInt(l, "MP_MAX_LIVES: %d", &gMultiplayerSettings[kMpLivesLimit]); }},
    {"MP_MAX_FRAGS:", [](const char* l) { ReadInt(l, "MP_MAX_FRAGS: %d", &gMultiplayerSettings[kMpFragLimit]); }},
    {"MP_MAX_LAPS:", [](const char* l) { ReadInt(l, "MP_MAX_LAPS: %d", &gMultiplayerSettings[kMpLapsLimit]); }},
    {"MP_MAX_TIME:", [](const char* l) { ReadInt(l, "MP_MAX_TIME: %d", &gMultiplayerSettings[kMpTimeLimit]); }},
    {"DITHER_ON:", [](const char* l) { ReadInt(l, "DITHER_ON: %d", &V().ditherOn); }},
    {"LIGHTING_ON:", [](const char* l) { ReadInt(l, "LIGHTING_ON: %d", &V().lightingOn); }},
    {"RANDDC_ON:", [](const char* l) { ReadInt(l, "RANDDC_ON: %d", &V().randdcOn); }},
    {"INIT_LIVES:", [](const char* l) { ReadInt(l, "INIT_LIVES: %d", &V().initLives); }},
    {"STRIKE_MAP_EDGE:", ReadStrikeMapEdge},
    {"LOAD_MISSION_SOUNDS:",
     [](const char* l) { ReadInt(l, "LOAD_MISSION_SOUNDS: %d", &V().missionSoundGroup); }},
    {"USE_RANDOM_POWERUPS:",
     [](const char* l) { ReadInt(l, "USE_RANDOM_POWERUPS: %d", &gMultiplayerSettings[kMpRandomPowerups]); }},
    {"POWERUP_RADIUS_RANGE:", ReadPowerupRadius},
    {"POWERUP_FREQ_RANGE:", ReadPowerupFreq},
    {"POWERUP_LIFESPAN:", ReadPowerupLifespan},
    {"POWERUP_SETTING:", ReadPowerupSetting},
    {"WORLD_EDGE", ReadWorldEdge},
};

// What the terrain reads of the level file: the light settings, and the names its tile packs
// and water-depth map are found by.
void ShareTerrainSettings(const char* path) {
  // These are copies, so this has to run after the last keyword line; later changes to gLevelVars
  // do not reach the terrain.
  TerrainLevelSettings& t = gTerrainLevelSettings;
  t.lightLevel = gLevelVars.lightLevel;
  t.lightBumpiness = gLevelVars.lightBumpyness;
  t.lightingOn = gLevelVars.lightingOn;
  std::snprintf(t.startFileName, sizeof t.startFileName, "%s", gLevelVars.slkFile);
  std::snprintf(t.levelFileName, sizeof t.levelFileName, "%s", path);
}

// Case matters, and so does the first column: ReadDataLine keeps leading blanks, so an indented
// keyword matches nothing and is logged as a bad line.
bool StartsWith(const char* line, const char* keyword) {
  return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

}  // namespace

int32_t SecondsToTicks(int32_t seconds) {
  // A tick is 32 ms. The product is formed in 64 bits because seconds * 1000 can overflow 32. 1
  // second gives 31 (from 31.25), 120 give 3750, and 70000000 would give 2187500000, which is
  // clamped.
  const int64_t ticks = int64_t(seconds) * 1000 / 32;
  if (ticks > INT32_MAX) return INT32_MAX;
  if (ticks < INT32_MIN) return INT32_MIN;
  return int32_t(ticks);
}

void InitLevelVariables() {
  LevelVariables& v = gLevelVars;
  // Resets the whole struct first, so a field not assigned below cannot carry over from the
  // previous level.
  v = LevelVariables{};
  v.environment = kGrassEnvironment;
  // Already halved, as ReadSun stores it: the same as a file size of 64.
  v.sunSize = 32.0f;
  v.skySpeed = 1.0f;
  v.skyDriftStep = kDefaultSkyDriftStep;
  v.lightLevel = 2.0f;
  v.lightBumpyness = 0.5f;
  v.fogColor = -1;
  v.fog3DColor = 113u + 148u * 256u + 175u * 65536u;
  v.fog3DLevel = 0.0f;
  v.ditherOn = 1;
  v.lightingOn = 1;
  v.randdcOn = 0;
  v.initLives = 5;
  v.powerupRadiusMin = 6000;
  v.powerupRadiusMax = 12000;
  v.powerupFreqMin = SecondsToTicks(100);
  v.powerupFreqMax = SecondsToTicks(200);
  v.powerupLifespan = SecondsToTicks(120);
  v.worldEdge[0] = 20;
  v.worldEdge[1] = 235;
  v.worldEdge[2] = 235;
  v.worldEdge[3] = 20;
  // These settings are kept apart from gLevelVars, so the struct reset above does not cover them.
  ResetPowerupSettings();
  if (gShellControllerState != kShellStateKeepsMpSettings) {
    std::memcpy(gMultiplayerSettings, kDefaultMultiplayerSettings, sizeof gMultiplayerSettings);
  }
  // Has to follow the block above, so that the funds come from the settings finally in force: 1200
  // by default, or the kept value.
  if (gNetworkGame) {
    gLevelFunds[0] = gLevelFunds[1] = gMultiplayerSettings[kMpLevelFunds];
    DebugPrintf("Set levfunds=%d initvbls\n", gMultiplayerSettings[kMpLevelFunds]);
  }
}

int ReadLflFile(const char* path, int* exitCode, char* why, size_t whySize) {
  FILE* file = fs::Open(path, "r");
  // Returns before anything is touched, so the level variables and terrain settings stay as they
  // were.
  if (!file) {
    DebugPrintf("Could not open lfl file %s in ParseLflFile\n", path);
    std::snprintf(why, whySize, "Could not open lfl file %s", path);
    *exitCode = 0;
    return 0;
  }
  // Clears an error left from an earlier file; otherwise NoteFatal would ignore new ones and the
  // loop would stop after one line.
  gLflFatal = LflFatal{};
  // Borrowed, not copied: path has to stay valid while the handlers run.
  gParsingPath = path;
  // Makes rain and snow depend on this file alone, even if the variables were not reset before the
  // call.
  gLevelVars.rain = 0;
  gLevelVars.snow = 0;
  char line[kLevelLineSize];
  // The first data line of a level file is its title and never interpreted.
  if (ReadDataLine(line, sizeof line, file, nullptr)) {
    while (ReadDataLine(line, sizeof line, file, nullptr)) {
      if (StartsWith(line, "END_LFL_FILE")) break;
      TrimLine(line);
      // Without the cut, a 70-character name in a "SUN:" line would leave 7 characters where the
      // size is expected.
      CutLongWords(line, kLevelTextSize - 1);
      bool known = false;
      // The first match wins, so a keyword is handled once and the table's order decides.
      for (const LflKeyword& k : kLflKeywords) {
        if (StartsWith(line, k.keyword)) {
          k.read(line);
          known = true;
          break;
        }
      }
      if (!known) DebugPrintf("Bad lfl line: %s\n", line);
      // Lines after the fatal one are not applied, but settings from earlier lines remain.
      if (gLflFatal.code >= 0) break;
    }
  }
  std::fclose(file);
  // Also runs after a fatal line, with whatever was read up to then.
  ShareTerrainSettings(path);
  if (gLflFatal.code >= 0) {
    DebugPrintf("%s", gLflFatal.text);
    std::snprintf(why, whySize, "%s", gLflFatal.text);
    // The messages end with a line feed for the diagnostics.
    for (size_t n = std::strlen(why); n > 0 && (why[n - 1] == '\n' || why[n - 1] == '\r'); --n) why[n - 1] = '\0';
    *exitCode = gLflFatal.code;
    return -1;
  }
  return 1;
}

int ParseLflFile(const char* path) {
  // As large as the noted text, so the message is not shortened on its way to FatalExit.
  char why[sizeof gLflFatal.text];
  int code = 0;
  const int read = ReadLflFile(path, &code, why, sizeof why);
  // A network game gets 0 back for a missing file; a fatal line (-1) ends the program there too.
  if (read == 1 || (read == 0 && gNetworkGame)) return read;
  FatalExit(code, "%s", why);
}

// out never gets ahead of in, which makes the in-place copy work. With maxChars 3, "abcde fg"
// becomes "abc fg".
void CutLongWords(char* line, int maxChars) {
  char* out = line;
  int run = 0;
  for (const char* in = line; *in; ++in) {
    const char c = *in;
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // Blanks reset the run to 0 and so are copied whenever maxChars is not negative, keeping the
    // fields separate.
    run = blank ? 0 : run + 1;
    if (run <= maxChars) *out++ = c;
  }
  *out = '\0';
}

int ReadDataLine(char* buffer, int size, FILE* file, int* lineCounter) {
  // A size of 1 leaves fgets room for the zero alone, so the loop could make no progress.
  if (!buffer || size < 2 || !file) return 0;
  // Lines are read here first, so skipped lines and the end of the file never alter the caller's
  // buffer.
  char line[kLevelLineSize];
  // The smaller size bounds the read, so the copy into buffer below always fits.
  const int capacity = size < int(sizeof line) ? size : int(sizeof line);
  while (std::fgets(line, capacity, file)) {
    // Counts skipped lines too, and a cut line once, so the counter follows the file's own line
    // numbers.
    if (lineCounter) ++*lineCounter;
    std::size_t length = std::strlen(line);
    // A last line without a newline is complete, not cut; feof tells the two apart.
    if (length > 0 && line[length - 1] != '\n' && !std::feof(file)) {
      // Longer than the buffer: keep the start, drop the rest of the line.
      DebugPrintf("Data line longer than %d characters cut: %.40s...\n", capacity - 1, line);
      // An int, so that EOF differs from every character value.
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    const char* p = line;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    // p only classifies the line; the copy below starts at line and keeps the leading white space.
    if (*p == '\0' || *p == '#') continue;
    std::memcpy(buffer, line, length + 1);
    return 1;
  }
  return 0;
}
