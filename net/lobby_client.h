#pragma once
// The internet lobby client: a host registers its game with a lobby server ("make"), closes
// it when it leaves ("clos"), and a joining player asks for the lobby's games ("game"); the
// server answers each request with a "game" reply carrying the request's number. Two
// non-blocking UDP sockets: requests go out from the send socket, replies are read on both it
// and the reply socket. Requests are sent again every 5000 ms until answered.
//
// Settings from the environment: SARNHOLD_LOBBY_SERVER (the server's host name; its one
// "%02d" is replaced by the lobby number + 1, unset = no lobby), SARNHOLD_LOBBY_COUNT (lobbies
// offered, 1-30, default 1), SARNHOLD_LOBBY_PORT (the server's port, 2053) and
// SARNHOLD_LOBBY_REPLY_PORT (the reply socket's port, 2053; 0 = any free port).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/lobby_records.h"
#include "net/session_hooks.h"
#include "platform/net/settings.h"
#include "platform/net/udp_socket.h"

namespace net {

struct LobbySettings {
  std::string server;  // empty: no lobby
  int count = 1;
  uint16_t serverPort = 2053;
  uint16_t replyPort = 2053;
  bool Active() const { return !server.empty(); }
  // Bad values are reported through DebugPrintf and leave the default.
  static LobbySettings FromEnvironment();
};

// The server's host name of a lobby (0..29): the pattern's first "%02d" replaced by the
// number + 1 in two digits; a pattern without it is the name itself.
std::string LobbyServerName(const std::string& pattern, int lobbyNumber);

// The provider caption of a lobby (0..29): "Internet lobby 1" ... "Internet lobby 30".
std::string LobbyCaption(int index);
// The provider list's entries for the lobbies, after the providers the session layer offers:
// one TCP/IP entry per lobby while a lobby server is set, none without.
std::vector<std::string> LobbyProviderCaptions(const LobbySettings& settings);

// The host-name lookup as the client sees it: started, then its end arrives as a window
// message that DispatchOne hands on (the game's window procedure calls OnHostLookupDone).
class LobbyResolver {
 public:
  virtual ~LobbyResolver() = default;
  virtual void Start(const std::string& name) = 0;
  virtual void DispatchOne() = 0;
  virtual uint32_t Address() = 0;  // host byte order; 0 none
};

class LobbyClient {
 public:
  struct Environment {
    std::function<uint32_t()> clock;
    LobbyResolver* resolver = nullptr;
    SessionHooks* hooks = nullptr;
    // Runs between the passes of a wait (the game pumps its window messages and sleeps).
    std::function<void()> pass;
    // True once the program is to end: the close of a registration then waits no more.
    std::function<bool()> quitting;
  };
  LobbyClient(LobbySettings settings, Environment environment);
  ~LobbyClient();
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  const LobbySettings& Settings() const { return settings_; }
  void SetHooks(SessionHooks* hooks) { env_.hooks = hooks; }
  // The lobby mode (TCP/IP with a lobby chosen) and the lobby's number (0..29).
  void SetMode(bool active, int lobbyNumber);
  bool ModeActive() const { return active_; }

  // Sockets opened once; the server's address kept. 1, or 0 with both sockets closed.
  int LobbyOpen(uint32_t serverIp);
  void CloseSockets();
  // 1 resolved (*ip set), 0 failed, -1 pending.
  int LobbyResolveHost(const std::string& name, uint32_t* ip);
  void OnHostLookupDone(intptr_t lParam);
  void LobbyPump();
  void LobbyHandleReply(const uint8_t* record, const dp::Address& sender, size_t length);
  // The session list asks for the lobby's games: 1 asked (or still resolving), 0 failed.
  int LobbyJoin();
  // Registers the hosted game: 1 registered (or nothing to do), 0 failed or Escape.
  int LobbyHost(const char* gameName, bool isHost);
  // Leaves the lobby: the list dropped, the registration closed (waits up to 10000 ms).
  void LobbyClose();

  // The game list of the last answered "game" request.
  bool ListReady() const { return listReady_; }
  // True once when a list has arrived since the last call.
  bool TakeNewList();
  bool HasNewList() const { return newList_; }
  int GameCount() const { return gameCount_; }
  const LobbyGame& Game(int i) const { return games_[i]; }
  bool Registered() const { return registered_; }
  bool Registering() const { return registering_; }
  // Numbers of the pending requests (0 none).
  uint32_t PendingGame() const { return game_.number; }
  uint32_t PendingMake() const { return make_.number; }
  uint32_t PendingClose() const { return close_.number; }
  bool SocketsOpen() const { return send_.IsOpen(); }
  uint16_t SendPort() const { return send_.LocalPort(); }

 private:
  struct Request {
    uint32_t number = 0;
    uint32_t lastSend = 0;
    bool everSent = false;
    bool singleSend = false;
  };
  uint32_t Now() { return env_.clock(); }
  uint32_t NextNumber() { return ++counter_; }
  void Place(Request* r);
  bool SendRequest(LobbyTag tag, Request* r);
  bool Escape() { return env_.hooks && env_.hooks->EscapeHeld(); }
  void Pass() {
    if (env_.pass) env_.pass();
  }
  void Notice(uint32_t id) {
    if (env_.hooks) env_.hooks->ShowNotice(id);
  }
  void Message(uint32_t id) {
    if (env_.hooks) env_.hooks->ShowMessage(id);
  }

  LobbySettings settings_;
  Environment env_;
  bool active_ = false;
  int lobby_ = 0;
  dp::UdpSocket send_, reply_;
  uint32_t serverIp_ = 0;
  uint32_t counter_ = 0;
  Request game_, make_, close_;
  char makeName_[kLobbyNameBytes + 1] = {};
  uint32_t lastRegistration_ = 0;
  bool registering_ = false, registered_ = false;
  LobbyGame games_[kLobbyGames];
  int gameCount_ = 0;
  bool listReady_ = false, newList_ = false;
  // The lookup: the name last asked for, when, and its result (0 none yet, 1 resolved, 2 failed).
  std::string askedName_;
  uint32_t askedAt_ = 0;
  bool asked_ = false;
  int lookupResult_ = 0;
};

}  // namespace net
