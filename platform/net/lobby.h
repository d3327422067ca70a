#pragma once
// The lobby object: the settings of a lobby start and the connection they describe. On Linux
// a lobby start is the game's command line `-lobby FILE`, FILE holding key=value lines:
//   action=create|join      host a session or join one
//   address=a.b.c.d[:port]  the host to join (or enumerate); empty: the enumeration targets
//   session=NAME            the session's name (join: the session to pick; empty: the first)
//   maxplayers=N            the session's player limit
//   player=NAME             the local player's name
// Blank lines and lines starting with '#' are skipped.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/compound_address.h"
#include "platform/net/directplay.h"

namespace dp {

constexpr uint32_t DPLCONNECTION_JOINSESSION = 0x1;
constexpr uint32_t DPLCONNECTION_CREATESESSION = 0x2;

struct Connection {
  uint32_t flags = 0;  // DPLCONNECTION_CREATESESSION or DPLCONNECTION_JOINSESSION
  SessionDesc session;
  PlayerName player;
  Guid serviceProvider = DPSPGUID_TCPIP;
  std::string address;  // "a.b.c.d[:port]" or empty
};

// Names the connection file of this run (the command line's -lobby); null or empty: none.
void SetLobbyConnectionFile(const char* path);
// Reads a connection file; DP_OK, or DPERR_INVALIDPARAMS with the reason in *error.
uint32_t ReadConnectionFile(const std::string& path, Connection* out, std::string* error);

class DirectPlayLobby {
 public:
  explicit DirectPlayLobby(const NetSettings& settings) : settings_(settings) {}
  // The connection of this run: DPERR_NOTLOBBIED without a connection file, DPERR_INVALIDPARAMS
  // for a file that cannot be read (the reason goes to DebugPrintf).
  uint32_t GetConnectionSettings(uint32_t appId, Connection* out);
  // Replaces the connection that Connect makes.
  uint32_t SetConnectionSettings(uint32_t flags, uint32_t appId, const Connection& connection);
  // Creates a session object and creates or joins the session of the connection.
  uint32_t Connect(uint32_t flags, std::unique_ptr<DirectPlay>* out);
  uint32_t CreateCompoundAddress(const AddressElement* elements, uint32_t count, void* buffer,
                                 uint32_t* size);

 private:
  uint32_t Load();
  NetSettings settings_;
  bool loaded_ = false;
  Connection connection_;
};

uint32_t DirectPlayLobbyCreate(std::unique_ptr<DirectPlayLobby>* out);
uint32_t DirectPlayLobbyCreate(const NetSettings& settings, std::unique_ptr<DirectPlayLobby>* out);

}  // namespace dp
