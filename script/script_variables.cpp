/*
 * Keeps a script's variables in six growable arrays, one per kind, and finds them again by name.
 * The Add methods build a record and pass it to Append, which stores it at the end and enters its
 * position in that kind's hash index; the Find methods read only that index. The same name may
 * therefore exist once in each kind without clashing. The arrays are public, but a record pushed
 * into one directly, not through an Add method, is not found by name.
 */
#include "script/script_variables.h"

#include <cctype>

#include "script/script_values.h"

// Defined here because the header only forward-declares ScriptStringValue, and destroying the
// texts needs the complete type.
VstringListRecord::VstringListRecord() = default;
VstringListRecord::~VstringListRecord() = default;

namespace {

// Appends the record; the first record of a name stays the one its name finds.
template <class Record>
void Append(std::vector<std::unique_ptr<Record>>& array, std::unordered_map<std::string, int>& index,
            const std::string& key, std::unique_ptr<Record> record) {
  // Growing moves only the owning pointers, 16 to 32 to 64 slots; the records themselves stay put.
  if (array.size() == array.capacity()) array.reserve(array.capacity() * 2);
  // Must run before push_back, while size() is still the new record's position. emplace leaves an
  // existing key alone: a second "x" at position 3 keeps "x" at 0.
  index.emplace(key, static_cast<int>(array.size()));
  array.push_back(std::move(record));
}

// These values subscript m_index, so a further kind also needs a larger array there.
enum { kInts,
       kLocs,
       kIntLists,
       kLocLists,
       kNameLists,
       kStringLists };

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Callers must test for -1 before using the result as a subscript.
int Find(const std::unordered_map<std::string, int>& index, const std::string& name) {
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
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
  Append(ints, m_index[kInts], name, std::move(r));
}

void ScriptVariables::AddLoc(const std::string& name, const ScriptVec3& vector) {
  auto r = std::make_unique<VlocRecord>();
  r->name = name;
  r->vector = vector;
  Append(locs, m_index[kLocs], name, std::move(r));
}

void ScriptVariables::AddIntList(const std::string& name, std::vector<int32_t> values) {
  auto r = std::make_unique<VintListRecord>();
  r->name = name;
  r->values = std::move(values);
  Append(intLists, m_index[kIntLists], name, std::move(r));
}

void ScriptVariables::AddLocList(const std::string& name, std::vector<ScriptVec3> vectors) {
  auto r = std::make_unique<VlocListRecord>();
  r->name = name;
  r->vectors = std::move(vectors);
  Append(locLists, m_index[kLocLists], name, std::move(r));
}

void ScriptVariables::AddNameList(const std::string& name, std::vector<std::string> names) {
  auto r = std::make_unique<VnameListRecord>();
  r->name = name;
  r->names = std::move(names);
  Append(nameLists, m_index[kNameLists], name, std::move(r));
}

void ScriptVariables::AddStringList(const std::string& name, std::vector<std::unique_ptr<ScriptStringValue>> texts) {
  auto r = std::make_unique<VstringListRecord>();
  r->name = name;
  r->texts = std::move(texts);
  // Only the key is upper-cased; the record keeps the name as declared. FindStringList must fold
  // its argument the same way.
  Append(stringLists, m_index[kStringLists], Upper(name), std::move(r));
}

int ScriptVariables::FindInt(const std::string& name) const { return Find(m_index[kInts], name); }
int ScriptVariables::FindLoc(const std::string& name) const { return Find(m_index[kLocs], name); }
int ScriptVariables::FindIntList(const std::string& name) const { return Find(m_index[kIntLists], name); }
int ScriptVariables::FindLocList(const std::string& name) const { return Find(m_index[kLocLists], name); }
int ScriptVariables::FindNameList(const std::string& name) const { return Find(m_index[kNameLists], name); }
int ScriptVariables::FindStringList(const std::string& name) const { return Find(m_index[kStringLists], Upper(name)); }
