// What CHANGE_VBL and CHANGE_LOC_VBL do when they run: the arithmetic of the change word, and
// the new value sent to the peers for the words that sync.

#include <climits>
#include <cstdint>

#include "script/script_exec.h"
#include "script/script_statements.h"
#include "world/net_services.h"

namespace {

// The operator codes: 0..5 are sent to the peers, 6..11 are not; each pair does the same.
enum : int32_t { kAdd = 0,
                 kSub = 1,
                 kMul = 2,
                 kDiv = 3,
                 kMod = 4,
                 kSet = 5,
                 kNoSync = 6 };

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The changed value in *v; false (and *v untouched) for a division that cannot be done.
bool ApplyChange(int32_t op, int32_t* v, int32_t value) {
  switch (op) {
    case kAdd: *v = Wrap(int64_t(*v) + value); return true;
    case kSub: *v = Wrap(int64_t(*v) - value); return true;
    case kMul: *v = Wrap(int64_t(*v) * value); return true;
    case kDiv:
    case kMod:
      if (value == 0 || (*v == INT32_MIN && value == -1)) return false;
      *v = op == kDiv ? *v / value : *v % value;
      return true;
    case kSet: *v = value; return true;
    default: return false;
  }
}

}  // namespace

int ChangeVblAction::Execute() {
  int32_t* v = m_variable->GetPtr(m_line);
  if (!v) return 0;
  int32_t value = 0;
  if (!m_value->Get(&value)) return 0;
  const bool sync = m_code < kNoSync;
  if (!ApplyChange(sync ? m_code : m_code - kNoSync, v, value)) return 0;
  if (sync && ScriptNetHost()) {
    const int32_t id = m_variable->Id();
    if (id != 0) Net().SendIntVariable(id, *v);
  }
  return 1;
}

int ChangeLocVblAction::Execute() {
  float* v = m_variable->GetPtr(m_line);
  if (!v) return 0;
  float value[3] = {};
  if (!m_value->Get(value)) return 0;
  const bool sync = m_code < kNoSync;
  const int32_t op = sync ? m_code : m_code - kNoSync;
  for (int i = 0; i < 3; ++i) {
    switch (op) {
      case kAdd: v[i] += value[i]; break;
      case kSub: v[i] -= value[i]; break;
      case kSet: v[i] = value[i]; break;
      default: return 0;  // remainder: no change
    }
  }
  if (sync && ScriptNetHost() && m_variable->m_netId != 0) Net().SendLocVariable(m_variable->m_netId, v);
  return 1;
}
