/*
 * Finds, lists and registers games at an internet lobby server over UDP, sending from one socket
 * and reading replies from two. The game list, the registration and the close are each a numbered
 * request: LobbyPump sends it again until a reply with its number clears it to 0. SetMode must
 * switch the client on first, or LobbyPump does nothing. LobbyHost and LobbyClose pump in their
 * own loops, but after LobbyJoin the caller has to pump, and while the lookup is pending it must
 * call LobbyJoin again.
 */
#include "net/lobby_client.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/os/number_text.h"

namespace net {

namespace {

constexpr uint32_t kResendMs = 5000;
constexpr uint32_t kLookupAgainMs = 15000;
constexpr uint32_t kRegisterWaitMs = 15000;
constexpr uint32_t kGiveUpPumpMs = 3000;
constexpr uint32_t kCloseWaitMs = 10000;
constexpr uint32_t kReRegisterMs = 60000;
constexpr const char* kDefaultGameName = "junior";

// An unset or empty variable fails silently, a bad number with a log line. The caller may use the
// output only when this returns true.
bool ReadNumber(const char* name, long low, long high, long* out) {
  const char* text = std::getenv(name);
  if (!text || !*text) return false;
  if (os::ParseBoundedNumber(text, low, high, out)) return true;
  DebugPrintf("%s: '%s' is not a number from %ld to %ld; the default is kept\n", name, text, low, high);
  return false;
}

}  // namespace

LobbySettings LobbySettings::FromEnvironment() {
  LobbySettings s;
  if (const char* server = std::getenv("SARNHOLD_LOBBY_SERVER")) s.server = server;
  long v = 0;
  if (ReadNumber("SARNHOLD_LOBBY_COUNT", 1, kLobbyCount, &v)) s.count = static_cast<int>(v);
  if (ReadNumber("SARNHOLD_LOBBY_PORT", 1, 65535, &v)) s.serverPort = static_cast<uint16_t>(v);
  if (ReadNumber("SARNHOLD_LOBBY_REPLY_PORT", 0, 65535, &v)) s.replyPort = static_cast<uint16_t>(v);
  return s;
}

std::string LobbyServerName(const std::string& pattern, int lobbyNumber) {
  // The pattern is a setting: its field is replaced as text, never used as a format.
  const size_t at = pattern.find("%02d");
  // Only the first field is replaced, and a pattern without one serves every lobby. Lobbies count
  // from 0 but names from 1: with "s%02d", lobby 0 gives "s01" and lobby 11 gives "s12".
  if (at == std::string::npos) return pattern;
  const int n = lobbyNumber + 1;
  const char digits[3] = {static_cast<char>('0' + (n / 10) % 10), static_cast<char>('0' + n % 10), '\0'};
  return pattern.substr(0, at) + digits + pattern.substr(at + 4);
}

std::string LobbyCaption(int index) { return "Internet lobby " + std::to_string(index + 1); }

std::vector<std::string> LobbyProviderCaptions(const LobbySettings& settings) {
  std::vector<std::string> captions;
  if (settings.Active())
    for (int i = 0; i < settings.count && i < kLobbyCount; ++i) captions.push_back(LobbyCaption(i));
  return captions;
}

LobbyClient::LobbyClient(LobbySettings settings, Environment environment)
    : settings_(std::move(settings)), env_(std::move(environment)) {}

LobbyClient::~LobbyClient() { CloseSockets(); }

void LobbyClient::SetMode(bool active, int lobbyNumber) {
  active_ = active && settings_.Active();
  // A number out of range falls back to lobby 0.
  lobby_ = lobbyNumber >= 0 && lobbyNumber < kLobbyCount ? lobbyNumber : 0;
}

int LobbyClient::LobbyOpen(uint32_t serverIp) {
  serverIp_ = serverIp;
  // Sockets already open are kept, so a second call costs nothing. On failure both are closed,
  // never leaving one open alone.
  if (!send_.IsOpen() && !send_.Open(0)) {
    CloseSockets();
    return 0;
  }
  if (!reply_.IsOpen() && !reply_.Open(settings_.replyPort)) {
    // Another program on this machine (a second game, say) holds the port. The server answers
    // the send socket's address, so any free port serves.
    DebugPrintf("Lobby: the reply port %u is in use; a free port is taken (SARNHOLD_LOBBY_REPLY_PORT sets it)\n",
                static_cast<unsigned>(settings_.replyPort));
    if (settings_.replyPort == 0 || !reply_.Open(0)) {
      CloseSockets();
      return 0;
    }
  }
  return 1;
}

void LobbyClient::CloseSockets() {
  send_.Close();
  reply_.Close();
}

// Returns -1 while the lookup runs, 0 when it failed and 1 with the address. A result is handed
// out once: taking it clears asked_, so the next call starts a new lookup. A different name, or 15
// seconds without an answer, also starts one.
int LobbyClient::LobbyResolveHost(const std::string& name, uint32_t* ip) {
  if (env_.resolver) env_.resolver->DispatchOne();
  if (asked_ && name == askedName_) {
    if (lookupResult_ != 0) {
      const int result = lookupResult_;
      lookupResult_ = 0;
      asked_ = false;
      if (result == 2) return 0;
      *ip = env_.resolver ? env_.resolver->Address() : 0;
      return 1;
    }
    if (Now() - askedAt_ < kLookupAgainMs) return -1;
  }
  askedName_ = name;
  askedAt_ = Now();
  asked_ = true;
  lookupResult_ = 0;
  DebugPrintf("Enquiring '%s'\n", name.c_str());
  if (env_.resolver) env_.resolver->Start(name);
  return -1;
}

void LobbyClient::OnHostLookupDone(intptr_t lParam) {
  DebugPrintf("Received gethostbyname event %x\n", static_cast<unsigned>(lParam));
  // A high word other than 0 is an error: 0x00040002 gives 2, 0x00000001 gives 1.
  lookupResult_ = os::HiWord(static_cast<uintptr_t>(lParam)) != 0 ? 2 : 1;
}

// Clearing everSent makes the next pump send at once instead of waiting out the resend time.
void LobbyClient::Place(Request* r) {
  r->number = NextNumber();
  r->lastSend = 0;
  r->everSent = false;
  r->singleSend = false;
}

bool LobbyClient::SendRequest(LobbyTag tag, Request* r) {
  if (r->number == 0) return false;
  if (r->everSent && Now() - r->lastSend <= kResendMs) return false;
  uint8_t bytes[kLobbyRequestBytes];
  const size_t size = WriteLobbyRequest(tag, r->number, static_cast<uint32_t>(lobby_), makeName_, bytes);
  const dp::UdpSocket::Result sent = send_.SendTo(dp::Address{serverIp_, settings_.serverPort}, bytes, size);
  // The send time is left alone here, so the next pump tries again; a failed send does set it and
  // waits the full 5 seconds.
  if (sent == dp::UdpSocket::Result::kWouldBlock) return false;  // tried again on a later pass
  if (sent == dp::UdpSocket::Result::kFailed) DebugPrintf("Lobby: a request could not be sent\n");
  r->lastSend = Now();
  r->everSent = true;
  return sent == dp::UdpSocket::Result::kDone;
}

void LobbyClient::LobbyPump() {
  if (!active_) return;
  for (dp::UdpSocket* socket : {&reply_, &send_}) {
    while (socket->IsOpen()) {
      uint8_t record[kLobbyRecordLimit];
      size_t size = sizeof record;
      dp::Address from;
      if (socket->ReceiveFrom(&from, record, &size) != dp::UdpSocket::Result::kDone) break;
      LobbyHandleReply(record, from, size);
    }
  }
  if (!send_.IsOpen()) return;
  // The registration is renewed every 60 seconds, but not while an earlier one still waits for its
  // reply.
  if (registered_ && make_.number == 0 && Now() - lastRegistration_ >= kReRegisterMs) {
    Place(&make_);
    lastRegistration_ = Now();
  }
  if (SendRequest(LobbyTag::kGame, &game_) && game_.singleSend) game_ = Request{};
  SendRequest(LobbyTag::kMake, &make_);
  SendRequest(LobbyTag::kClose, &close_);
}

void LobbyClient::LobbyHandleReply(const uint8_t* record, const dp::Address& sender, size_t length) {
  if (sender.ip != serverIp_) return;
  uint32_t number = 0;
  LobbyGame games[kLobbyGames];
  int count = 0;
  // Number 0 must be refused: idle requests hold 0, and such a reply would match one of them. A
  // reply to a request since replaced matches none and is ignored.
  if (!ReadGameReply(record, length, &number, games, &count) || number == 0) return;
  if (number == game_.number) {
    game_ = Request{};
    for (int i = 0; i < count; ++i) games_[i] = games[i];
    gameCount_ = count;
    listReady_ = true;
    newList_ = true;
  } else if (number == make_.number) {
    make_ = Request{};
  } else if (number == close_.number) {
    close_ = Request{};
  }
}

bool LobbyClient::TakeNewList() {
  const bool fresh = newList_;
  newList_ = false;
  return fresh;
}

int LobbyClient::LobbyJoin() {
  const std::string name = LobbyServerName(settings_.server, lobby_);
  Notice(0x400E4);
  uint32_t ip = 0;
  const int r = LobbyResolveHost(name, &ip);
  // Returns 1 although nothing has been requested yet; the list request is placed only by a call
  // that finds the address.
  if (r == -1 || ip == 0xFFFFFFFFu) return 1;
  if (r == 0 || ip == 0) {
    Message(0x400E2);
    return 0;
  }
  if (!LobbyOpen(ip)) {
    Message(0x400E3);
    return 0;
  }
  Place(&game_);
  return 1;
}

int LobbyClient::LobbyHost(const char* gameName, bool isHost) {
  // Also returns 1 when there is nothing to do. After a success registering_ stays set until
  // LobbyClose, so repeated calls end here.
  if (registering_ || registered_ || !active_ || !isHost) return 1;
  Notice(0x400E5);
  const std::string name = LobbyServerName(settings_.server, lobby_);
  uint32_t ip = 0;
  int r = -1;
  for (;;) {
    r = LobbyResolveHost(name, &ip);
    if (Escape()) {
      DebugPrintf("Aborted\n");
      return 0;
    }
    if (r != -1) break;
    Pass();
  }
  if (r != 1 || ip == 0 || ip == 0xFFFFFFFFu) return 0;
  if (!LobbyOpen(ip)) return 0;
  registering_ = true;
  const char* given = gameName && gameName[0] ? gameName : kDefaultGameName;
  std::memset(makeName_, 0, sizeof makeName_);
  // The zero fill pads a short name; a long one is cut to kLobbyNameBytes.
  std::memcpy(makeName_, given, strnlen(given, kLobbyNameBytes));
  Place(&make_);
  lastRegistration_ = Now();
  registered_ = true;
  Notice(0x400E6);
  const uint32_t start = Now();
  while (Now() - start < kRegisterWaitMs && !Escape()) {
    LobbyPump();
    if (make_.number == 0) return 1;
    Pass();
  }
  registering_ = false;
  // The close below ends the registration: nothing is left for LobbyClose to close.
  registered_ = false;
  Message(0x400E7);
  // The registration is dropped before the close is placed, so that it is not sent again behind
  // it.
  make_ = Request{};
  Place(&close_);
  const uint32_t closing = Now();
  // Pumps the full 3 seconds, even if the reply comes sooner. As this is shorter than the 5 second
  // resend time, the close goes out once.
  while (Now() - closing < kGiveUpPumpMs) {
    LobbyPump();
    Pass();
  }
  close_ = Request{};
  CloseSockets();
  return 0;
}

void LobbyClient::LobbyClose() {
  gameCount_ = 0;
  listReady_ = newList_ = false;
  game_ = Request{};
  if (registered_) {
    make_ = Request{};
    Place(&close_);
    const uint32_t start = Now();
    // Waits up to 10 seconds for the reply, long enough for the close to be sent a second time
    // after 5.
    while (close_.number != 0 && Now() - start < kCloseWaitMs) {
      LobbyPump();
      // A program that ends has sent its close once and waits no more.
      if (close_.number == 0 || (env_.quitting && env_.quitting())) break;
      Pass();
    }
    close_ = Request{};
    registered_ = false;
  }
  registering_ = false;
  CloseSockets();
}

}  // namespace net
