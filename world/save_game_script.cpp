// The mission script's part of a mission save: the raw globals block, the variables of each
// kind in declaration order and the named units. A save only loads into the mission that made
// it: the counts and list lengths it holds must be the current script's.

#include <cstring>

#include "app/files/save_stream.h"
#include "app/memory/memory.h"
#include "world/game_object.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/script_services.h"

namespace {

const char* const kKindNames[kNumScriptVariableKinds] = {"integer variables", "location variables", "integer lists",
                                                         "location lists"};

// Location kinds keep their values in floats, three to an element; the other kinds use ints.
bool IsLocationKind(int kind) { return kind == kScriptLocVariables || kind == kScriptLocLists; }
// Only list kinds have their length written to the save; a plain variable's is implied.
bool IsListKind(int kind) { return kind == kScriptIntLists || kind == kScriptLocLists; }

// Raw little-endian words, without tags.
void WriteRawWords(SaveStream& file, const int32_t* words, int n) {
  // These words go straight to the FILE, between the stream's own items. A write that fails here
  // is not reported at once but is caught by the ferror check at the end of WriteSaveGame.
  FILE* f = file.File();
  for (int i = 0; i < n; ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    // Shifting fixes the byte order whatever the machine uses: 0x01020304 is written as 04 03 02
    // 01.
    const unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
    if (f) std::fwrite(b, 1, 4, f);
  }
}

bool ReadRawWords(SaveStream& file, int32_t* words, int n) {
  FILE* f = file.File();
  for (int i = 0; i < n; ++i) {
    unsigned char b[4];
    if (!f || std::fread(b, 1, 4, f) != 4) return false;
    words[i] = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  return true;
}

void WriteName(SaveStream& file, const char* name) {
  char field[kScriptNameSize] = {};
  // A null name gives an all-zero field, and a long one is cut to 31 characters so that a zero
  // always ends it.
  if (name) std::memcpy(field, name, strnlen(name, kScriptNameSize - 1));
  file.WriteString(field, kScriptNameSize);
}

// Values read from the save before any of them is applied.
struct Staged {
  int32_t* ints = nullptr;
  float* floats = nullptr;
  int32_t intCount = 0;
  int32_t floatCount = 0;
  ~Staged() {
    MemFree(ints);
    MemFree(floats);
  }
};

// A variable's storage and element count (0 for a variable the script cannot give).
int32_t Variable(int kind, int index, ScriptVariableRef* v) {
  *v = ScriptVariableRef{};
  // On failure the reference is emptied again, so nothing that GetVariable may have half filled in
  // reaches the callers.
  if (!Script().GetVariable(kind, index, v)) {
    *v = ScriptVariableRef{};
    return 0;
  }
  if (v->length <= 0) return 0;
  // The pointer that belongs to the kind must be there. With 0 returned instead, the loops over
  // the elements never touch missing storage.
  if (IsLocationKind(kind) ? !v->floats : !v->ints) return 0;
  return v->length;
}

// Calls visit (kind, index, variable, element count) for every variable of the current
// script, kind by kind in declaration order.
template <class Visit>
void ForEachVariable(Visit visit) {
  // The order of this walk matters: LoadScriptVariables applies its staged values by position, so
  // it must match the order in which they were read.
  for (int kind = 0; kind < kNumScriptVariableKinds; ++kind) {
    const int n = Script().VariableCount(kind);
    for (int i = 0; i < n; ++i) {
      ScriptVariableRef v;
      const int32_t length = Variable(kind, i, &v);
      visit(kind, i, v, length);
    }
  }
}

// How many ints and floats the current script's variables hold.
void CountStorage(int32_t* ints, int32_t* floats) {
  *ints = 0;
  *floats = 0;
  // An element of a location kind takes three floats, so a location list of 4 elements adds 12 to
  // floats and nothing to ints.
  ForEachVariable([&](int kind, int, const ScriptVariableRef&, int32_t length) {
    if (IsLocationKind(kind)) {
      *floats += 3 * length;
    } else {
      *ints += length;
    }
  });
}

}  // namespace

void SaveScriptVariables(SaveStream& file) {
  int32_t globals[kNumScriptGlobals] = {};
  Script().GetGlobals(globals);
  WriteRawWords(file, globals, kNumScriptGlobals);
  for (int kind = 0; kind < kNumScriptVariableKinds; ++kind) {
    const int n = Script().VariableCount(kind);
    file.WriteInt(n);
    for (int i = 0; i < n; ++i) {
      ScriptVariableRef v;
      const int32_t length = Variable(kind, i, &v);
      // The name is written even when length is 0, so every variable counted in n has its entry in
      // the file.
      WriteName(file, v.name);
      if (IsListKind(kind)) file.WriteInt(length);
      for (int32_t e = 0; e < length; ++e) {
        if (IsLocationKind(kind)) {
          file.WriteFloats(v.floats + 3 * e, 3);
        } else {
          file.WriteInt(v.ints[e]);
        }
      }
    }
  }
  const int units = Script().NamedUnitCount();
  file.WriteInt(units);
  for (int i = 0; i < units; ++i) {
    NamedUnitRef u;
    // An entry the script cannot give is written blank, not skipped, because the count already
    // written includes it.
    if (!Script().GetNamedUnit(i, &u)) u = NamedUnitRef{};
    WriteName(file, u.name);
    file.WriteLong(u.guid);
    file.WriteChar(static_cast<char>(u.flag));
  }
}

// Works in two passes. The first reads the entire record into buffers and compares its counts and
// list lengths with the current script; the second copies the values into the script. Each failure
// returns during the first pass, so a damaged or foreign save leaves the script's state as it was.
bool LoadScriptVariables(SaveStream& file) {
  int32_t globals[kNumScriptGlobals] = {};
  if (!ReadRawWords(file, globals, kNumScriptGlobals)) return SaveGameFail("the script's globals are cut off");

  Staged staged;
  CountStorage(&staged.intCount, &staged.floatCount);
  // The sizes come from the running script, not from the save, so a damaged count in the file
  // cannot change how much is allocated. The reading loop stays inside the buffers because it asks
  // Variable for the same lengths that CountStorage added up.
  if (staged.intCount) staged.ints = static_cast<int32_t*>(MemAllocOrExit(sizeof(int32_t) * size_t(staged.intCount), "script values"));
  if (staged.floatCount)
    staged.floats = static_cast<float*>(MemAllocOrExit(sizeof(float) * size_t(staged.floatCount), "script values"));

  int32_t nextInt = 0;
  int32_t nextFloat = 0;
  for (int kind = 0; kind < kNumScriptVariableKinds; ++kind) {
    int32_t saved = 0;
    file.ReadInt(&saved);
    const int current = Script().VariableCount(kind);
    // Checked before the comparison, so that a count which could not be read is reported as
    // missing and not as a mismatch.
    if (file.Failed()) return SaveGameFail("the count of the script's %s is missing", kKindNames[kind]);
    if (saved != current)
      return SaveGameFail("the save holds %d %s, the mission's script declares %d", saved, kKindNames[kind], current);
    for (int i = 0; i < current; ++i) {
      ScriptVariableRef v;
      const int32_t length = Variable(kind, i, &v);
      char name[kScriptNameSize];
      file.ReadString(name, kScriptNameSize);  // the name is not compared: the order decides
      if (IsListKind(kind)) {
        int32_t savedLength = 0;
        file.ReadInt(&savedLength);
        // When the read itself failed, savedLength means nothing; the Failed check after the
        // elements then gives the reason.
        if (!file.Failed() && savedLength != length)
          return SaveGameFail("the save's %s %d has %d elements, the mission's has %d", kKindNames[kind], i + 1,
                              savedLength, length);
      }
      for (int32_t e = 0; e < length; ++e) {
        if (IsLocationKind(kind)) {
          file.ReadFloats(staged.floats + nextFloat, 3);
          nextFloat += 3;
        } else {
          file.ReadInt(staged.ints + nextInt);
          ++nextInt;
        }
      }
      if (file.Failed()) return SaveGameFail("the script's %s are cut off or damaged", kKindNames[kind]);
    }
  }

  int32_t units = 0;
  file.ReadInt(&units);
  const int currentUnits = Script().NamedUnitCount();
  if (file.Failed()) return SaveGameFail("the count of the script's named units is missing");
  if (units != currentUnits)
    return SaveGameFail("the save holds %d named units, the mission's script has %d", units, currentUnits);
  struct SavedUnit {
    int32_t guid;
    char flag;
  };
  // Staged does not own this array, so it has to be freed by hand on both ways out below.
  SavedUnit* savedUnits =
      currentUnits ? static_cast<SavedUnit*>(MemAllocOrExit(sizeof(SavedUnit) * size_t(currentUnits), "named units"))
                   : nullptr;
  for (int i = 0; i < currentUnits && !file.Failed(); ++i) {
    char name[kScriptNameSize];
    savedUnits[i] = SavedUnit{0, 0};
    file.ReadString(name, kScriptNameSize).ReadLong(&savedUnits[i].guid).ReadChar(&savedUnits[i].flag);
  }
  if (file.Failed()) {
    MemFree(savedUnits);
    return SaveGameFail("the script's named units are cut off or damaged");
  }

  // Everything read: apply.
  Script().SetGlobals(globals);
  // The read positions go back to the start, and ForEachVariable then takes the values in the
  // order the first pass stored them.
  nextInt = 0;
  nextFloat = 0;
  ForEachVariable([&](int kind, int, const ScriptVariableRef& v, int32_t length) {
    if (IsLocationKind(kind)) {
      // A variable of length 0 may have no storage, and memcpy must not be given null pointers
      // even for zero bytes.
      if (length) std::memcpy(v.floats, staged.floats + nextFloat, sizeof(float) * 3 * size_t(length));
      nextFloat += 3 * length;
    } else {
      if (length) std::memcpy(v.ints, staged.ints + nextInt, sizeof(int32_t) * size_t(length));
      nextInt += length;
    }
  });
  for (int i = 0; i < currentUnits; ++i) {
    const int32_t guid = savedUnits[i].guid;
    // GUID 0 means no unit was bound, so there is nothing to look up. For any other, the saved
    // identity is handed over even when no object with it is found.
    Script().RestoreNamedUnit(i, guid, guid ? FindObjectByGUID(guid) : nullptr, static_cast<uint8_t>(savedUnits[i].flag));
  }
  MemFree(savedUnits);
  return true;
}
