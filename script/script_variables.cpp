#include "script/script_variables.h"

#include <strings.h>

#include "script/script_values.h"

VstringListRecord::VstringListRecord() = default;
VstringListRecord::~VstringListRecord() = default;

namespace {

template <class Record>
void Append(std::vector<std::unique_ptr<Record>>& array, std::unique_ptr<Record> record) {
  if (array.size() == array.capacity()) array.reserve(array.capacity() * 2);
  array.push_back(std::move(record));
}

template <class Record>
int FindExact(const std::vector<std::unique_ptr<Record>>& array, const std::string& name) {
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i]->name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

ScriptVariables::ScriptVariables() {
  ints.reserve(kScriptVariableArrayStart);
  locs.reserve(kScriptVariableArrayStart);
  intLists.reserve(kScriptVariableArrayStart);
  locLists.reserve(kScriptVariableArrayStart);
  nameLists.reserve(kScriptVariableArrayStart);
  stringLists.reserve(kScriptVariableArrayStart);
}

ScriptVariables::~ScriptVariables() = default;

void ScriptVariables::AddInt(const std::string& name, int32_t value) {
  auto r = std::make_unique<VintRecord>();
  r->name = name;
  r->value = value;
  Append(ints, std::move(r));
}

void ScriptVariables::AddLoc(const std::string& name, const ScriptVec3& vector) {
  auto r = std::make_unique<VlocRecord>();
  r->name = name;
  r->vector = vector;
  Append(locs, std::move(r));
}

void ScriptVariables::AddIntList(const std::string& name, std::vector<int32_t> values) {
  auto r = std::make_unique<VintListRecord>();
  r->name = name;
  r->values = std::move(values);
  Append(intLists, std::move(r));
}

void ScriptVariables::AddLocList(const std::string& name, std::vector<ScriptVec3> vectors) {
  auto r = std::make_unique<VlocListRecord>();
  r->name = name;
  r->vectors = std::move(vectors);
  Append(locLists, std::move(r));
}

void ScriptVariables::AddNameList(const std::string& name, std::vector<std::string> names) {
  auto r = std::make_unique<VnameListRecord>();
  r->name = name;
  r->names = std::move(names);
  Append(nameLists, std::move(r));
}

void ScriptVariables::AddStringList(const std::string& name, std::vector<std::unique_ptr<ScriptStringValue>> texts) {
  auto r = std::make_unique<VstringListRecord>();
  r->name = name;
  r->texts = std::move(texts);
  Append(stringLists, std::move(r));
}

int ScriptVariables::FindInt(const std::string& name) const { return FindExact(ints, name); }
int ScriptVariables::FindLoc(const std::string& name) const { return FindExact(locs, name); }
int ScriptVariables::FindIntList(const std::string& name) const { return FindExact(intLists, name); }
int ScriptVariables::FindLocList(const std::string& name) const { return FindExact(locLists, name); }
int ScriptVariables::FindNameList(const std::string& name) const { return FindExact(nameLists, name); }

int ScriptVariables::FindStringList(const std::string& name) const {
  for (std::size_t i = 0; i < stringLists.size(); ++i)
    if (strcasecmp(stringLists[i]->name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}
