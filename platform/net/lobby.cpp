/*
 * Gets a player from a connection record to an open session object. The record comes from a
 * key=value file, named beforehand through SetLobbyConnectionFile, or straight from
 * SetConnectionSettings. Connect loads it if needed, creates the DirectPlay object, points it at
 * the given address and then creates the session or looks for one to join. The file path is shared
 * by all lobby objects and has its own mutex; a lobby object's own fields are not locked.
 */
#include "platform/net/lobby.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/os/debug.h"

namespace dp {
namespace {

std::mutex gFileMutex;
std::string gConnectionFile;

// Strips carriage returns too, so files with Windows line ends read the same.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

void SetLobbyConnectionFile(const char* path) {
  std::lock_guard<std::mutex> lock(gFileMutex);
  gConnectionFile = path ? path : "";
}

// Parses into a local record and copies it to out at the very end, so a failed read leaves out as
// it was. When a key is repeated, the last line wins.
uint32_t ReadConnectionFile(const std::string& path, Connection* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open \"" + path + "\"";
    return DPERR_INVALIDPARAMS;
  }
  Connection c;
  c.session.flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number > 1000 || line.size() > 1024) {
      *error = path + ": too long";
      return DPERR_INVALIDPARAMS;
    }
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so "session=a=b" gives the name "a=b".
    size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? line : Trim(line.substr(0, equals));
    std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
    bool ok = equals != std::string::npos;
    // A line without '=' matches no key and falls through to the error below.
    if (!ok) {
    } else if (key == "action") {
      ok = value == "create" || value == "join";
      c.flags = value == "create" ? DPLCONNECTION_CREATESESSION : DPLCONNECTION_JOINSESSION;
    } else if (key == "address") {
      Address target;
      // Parsed just to reject a bad address early; the record keeps the text, and Connect passes
      // it on. An empty value is allowed and means no fixed host.
      ok = value.empty() || ParseTarget(value, &target);
      c.address = value;
    } else if (key == "session") {
      ok = value.size() <= kMaxNameLength;
      c.session.sessionName = value;
    } else if (key == "maxplayers") {
      // Checked before std::stoul, which throws on text without digits. Three digits cap the value
      // at 999.
      ok = !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
      if (ok) c.session.maxPlayers = static_cast<uint32_t>(std::stoul(value));
    } else if (key == "player") {
      ok = value.size() <= kMaxNameLength;
      c.player.shortName = value;
      c.player.longName = value;
    } else {
      ok = false;
    }
    if (!ok) {
      *error = path + ":" + std::to_string(number) + ": bad line \"" + line + "\"";
      return DPERR_INVALIDPARAMS;
    }
  }
  // The action line alone sets flags, so 0 means the file had none.
  if (c.flags == 0) {
    *error = path + ": no action=create|join";
    return DPERR_INVALIDPARAMS;
  }
  *out = c;
  return DP_OK;
}

// Reads the file at most once with success. A failure is not remembered, so the next call tries
// again with whatever path is set by then.
uint32_t DirectPlayLobby::Load() {
  if (loaded_) return DP_OK;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(gFileMutex);
    path = gConnectionFile;
  }
  if (path.empty()) return DPERR_NOTLOBBIED;
  std::string error;
  uint32_t result = ReadConnectionFile(path, &connection_, &error);
  if (result != DP_OK) {
    DebugPrintf("lobby connection: %s\n", error.c_str());
    return result;
  }
  loaded_ = true;
  return DP_OK;
}

uint32_t DirectPlayLobby::GetConnectionSettings(uint32_t appId, Connection* out) {
  if (!out || appId != 0) return DPERR_INVALIDPARAMS;
  uint32_t result = Load();
  if (result != DP_OK) return result;
  *out = connection_;
  return DP_OK;
}

uint32_t DirectPlayLobby::SetConnectionSettings(uint32_t flags, uint32_t appId,
                                                const Connection& connection) {
  if (flags != 0 || appId != 0) return DPERR_INVALIDPARAMS;
  if (connection.flags != DPLCONNECTION_CREATESESSION && connection.flags != DPLCONNECTION_JOINSESSION)
    return DPERR_INVALIDFLAGS;
  connection_ = connection;
  // Makes Load skip the file from now on, so these settings replace it.
  loaded_ = true;
  return DP_OK;
}

uint32_t DirectPlayLobby::Connect(uint32_t flags, std::unique_ptr<DirectPlay>* out) {
  if (!out || flags != 0) return DPERR_INVALIDPARAMS;
  // Cleared first, and filled only after Open succeeds; every later failure leaves the caller with
  // null while the local object closes itself.
  out->reset();
  uint32_t result = Load();
  if (result != DP_OK) return result;
  std::unique_ptr<DirectPlay> object;
  result = DirectPlayCreate(connection_.serviceProvider, settings_, &object);
  if (result != DP_OK) return result;
  if (!connection_.address.empty()) {
    std::string text = connection_.address;
    // The size counts the terminating NUL. The elements just point at text, which therefore has to
    // live until the buffer is written.
    AddressElement elements[] = {{DPAID_ServiceProvider, 16, &DPSPGUID_TCPIP},
                                 {DPAID_INet, static_cast<uint32_t>(text.size() + 1), text.c_str()}};
    uint8_t buffer[256];
    uint32_t size = sizeof buffer;
    result = WriteCompoundAddress(elements, 2, buffer, &size);
    if (result == DP_OK) result = object->InitializeConnection(buffer, size, 0);
    if (result != DP_OK) return result;
  }
  SessionDesc desc = connection_.session;
  if (connection_.flags == DPLCONNECTION_CREATESESSION) {
    result = object->Open(desc, DPOPEN_CREATE);
  } else {
    // Passed through the context pointer, since the callback is a plain function pointer and its
    // lambda can't capture.
    struct Pick {
      const std::string* name;
      SessionDesc found;
      bool any = false;
    } pick{&desc.sessionName, {}, false};
    // Takes the first session whose name matches, or the first of any name when none is set.
    // Timeout 0 selects enumWaitMs, and answering false to DPESC_TIMEDOUT ends the search after
    // one round.
    object->EnumSessions(
        desc, 0,
        [](const SessionDesc* s, uint32_t*, uint32_t f, void* c) {
          auto* p = static_cast<Pick*>(c);
          if (f & DPESC_TIMEDOUT) return false;
          if (!p->name->empty() && s->sessionName != *p->name) return true;
          p->found = *s;
          p->any = true;
          return false;
        },
        &pick, DPENUMSESSIONS_AVAILABLE);
    if (!pick.any) return DPERR_NOSESSIONS;
    // Just the instance is taken from the session found; the other fields stay as the record gave
    // them.
    desc.instance = pick.found.instance;
    result = object->Open(desc, DPOPEN_JOIN);
  }
  if (result != DP_OK) return result;
  *out = std::move(object);
  return DP_OK;
}

uint32_t DirectPlayLobby::CreateCompoundAddress(const AddressElement* elements, uint32_t count,
                                                void* buffer, uint32_t* size) {
  return WriteCompoundAddress(elements, count, buffer, size);
}

uint32_t DirectPlayLobbyCreate(std::unique_ptr<DirectPlayLobby>* out) {
  return DirectPlayLobbyCreate(NetSettings::FromEnvironment(), out);
}

uint32_t DirectPlayLobbyCreate(const NetSettings& settings, std::unique_ptr<DirectPlayLobby>* out) {
  if (!out) return DPERR_INVALIDPARAMS;
  *out = std::make_unique<DirectPlayLobby>(settings);
  return DP_OK;
}

}  // namespace dp
