#pragma once
// The variables a mission script declares: integers, locations and lists of integers,
// locations, names and texts, each kind in its own growable array in declaration order. A
// record stays where it was made while the arrays grow, so references keep it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/memory/memory.h"

class ScriptStringValue;

struct ScriptVec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct VintRecord : MemObject {
  std::string name;
  int32_t value = 0;
};
struct VlocRecord : MemObject {
  std::string name;
  ScriptVec3 vector;
};
struct VintListRecord : MemObject {
  std::string name;
  std::vector<int32_t> values;
};
struct VlocListRecord : MemObject {
  std::string name;
  std::vector<ScriptVec3> vectors;
};
struct VnameListRecord : MemObject {
  std::string name;
  std::vector<std::string> names;
};
struct VstringListRecord : MemObject {
  VstringListRecord();
  ~VstringListRecord();
  std::string name;
  std::vector<std::unique_ptr<ScriptStringValue>> texts;
};

// Each array starts with room for 16 records and doubles when full.
constexpr int kScriptVariableArrayStart = 16;
// The most entries a VINTLIST may declare: an element's id (0xC0000000 + list + 65536 ×
// element) stays among the list ids only for elements 0 .. 16383.
constexpr std::size_t kMaxIntListItems = 16384;

class ScriptVariables {
 public:
  ScriptVariables();
  ~ScriptVariables();
  ScriptVariables(const ScriptVariables&) = delete;
  ScriptVariables& operator=(const ScriptVariables&) = delete;

  // Add routines: the record goes to the end of its array (a name may be declared twice;
  // lookups find the first).
  void AddInt(const std::string& name, int32_t value);
  void AddLoc(const std::string& name, const ScriptVec3& vector);
  void AddIntList(const std::string& name, std::vector<int32_t> values);
  void AddLocList(const std::string& name, std::vector<ScriptVec3> vectors);
  void AddNameList(const std::string& name, std::vector<std::string> names);
  void AddStringList(const std::string& name, std::vector<std::unique_ptr<ScriptStringValue>> texts);

  // Variable index by exact name, or -1; string lists without regard to case.
  int FindInt(const std::string& name) const;
  int FindLoc(const std::string& name) const;
  int FindIntList(const std::string& name) const;
  int FindLocList(const std::string& name) const;
  int FindNameList(const std::string& name) const;
  int FindStringList(const std::string& name) const;

  std::vector<std::unique_ptr<VintRecord>> ints;
  std::vector<std::unique_ptr<VlocRecord>> locs;
  std::vector<std::unique_ptr<VintListRecord>> intLists;
  std::vector<std::unique_ptr<VlocListRecord>> locLists;
  std::vector<std::unique_ptr<VnameListRecord>> nameLists;
  std::vector<std::unique_ptr<VstringListRecord>> stringLists;

 private:
  // The first record of each name, per kind (string lists by their upper-case name).
  std::unordered_map<std::string, int> m_index[6];
};
