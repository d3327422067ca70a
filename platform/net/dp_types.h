#pragma once
// The DirectPlay-style session layer's public values: result codes (the values the game's
// result names know), identifiers, flags and the records callers fill in and read back.

#include <cstdint>
#include <string>

namespace dp {

// Results. The values are DirectPlay's, so app/core/dx_result.h names every one of them.
constexpr uint32_t DP_OK = 0;
constexpr uint32_t Err(uint32_t n) { return 0x88770000u + n; }
constexpr uint32_t DPERR_UNSUPPORTED = 0x80004001;
constexpr uint32_t DPERR_GENERIC = 0x80004005;
constexpr uint32_t DPERR_OUTOFMEMORY = 0x8007000E;
constexpr uint32_t DPERR_INVALIDPARAMS = 0x80070057;
constexpr uint32_t DPERR_ALREADYINITIALIZED = Err(5);
constexpr uint32_t DPERR_ACCESSDENIED = Err(10);
constexpr uint32_t DPERR_BUFFERTOOSMALL = Err(30);
constexpr uint32_t DPERR_CANTADDPLAYER = Err(40);
constexpr uint32_t DPERR_CANTCREATEPLAYER = Err(60);
constexpr uint32_t DPERR_INVALIDFLAGS = Err(120);
constexpr uint32_t DPERR_INVALIDOBJECT = Err(130);
constexpr uint32_t DPERR_INVALIDPLAYER = Err(150);
constexpr uint32_t DPERR_NOCONNECTION = Err(170);
constexpr uint32_t DPERR_NOMESSAGES = Err(190);
constexpr uint32_t DPERR_NOSESSIONS = Err(210);
constexpr uint32_t DPERR_SENDTOOBIG = Err(220);
constexpr uint32_t DPERR_TIMEOUT = Err(230);
constexpr uint32_t DPERR_UNAVAILABLE = Err(240);
constexpr uint32_t DPERR_CANNOTCREATESERVER = Err(290);
constexpr uint32_t DPERR_NONEWPLAYERS = Err(330);
constexpr uint32_t DPERR_UNKNOWNAPPLICATION = Err(1050);
constexpr uint32_t DPERR_NOTLOBBIED = Err(1070);

// A 16-byte identifier, compared bytewise.
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  bool operator==(const Guid&) const = default;
  bool IsZero() const { return *this == Guid{}; }
};
bool operator<(const Guid& a, const Guid& b);

extern const Guid DPSPGUID_TCPIP;
extern const Guid DPSPGUID_IPX;
extern const Guid DPSPGUID_MODEM;
extern const Guid DPSPGUID_SERIAL;
// Tags of the elements of a compound address (our own values).
extern const Guid DPAID_ServiceProvider;
extern const Guid DPAID_INet;

// Player ids. 0 addresses every player (and is the sender of system messages).
using DPID = uint32_t;
constexpr DPID DPID_SYSMSG = 0;
constexpr DPID DPID_ALLPLAYERS = 0;

// Open.
constexpr uint32_t DPOPEN_JOIN = 0x1;
constexpr uint32_t DPOPEN_CREATE = 0x2;
// Session flags.
constexpr uint32_t DPSESSION_NEWPLAYERSDISABLED = 0x1;
constexpr uint32_t DPSESSION_MIGRATEHOST = 0x4;
constexpr uint32_t DPSESSION_KEEPALIVE = 0x40;
constexpr uint32_t DPSESSION_JOINDISABLED = 0x20;
// EnumSessions.
constexpr uint32_t DPENUMSESSIONS_AVAILABLE = 0x1;
constexpr uint32_t DPENUMSESSIONS_ALL = 0x2;
constexpr uint32_t DPENUMSESSIONS_ASYNC = 0x10;
constexpr uint32_t DPENUMSESSIONS_STOPASYNC = 0x20;
constexpr uint32_t DPESC_TIMEDOUT = 0x1;
// Players.
constexpr uint32_t DPPLAYER_SERVERPLAYER = 0x100;
constexpr uint32_t DPPLAYER_LOCAL = 0x8;
constexpr uint32_t DPPLAYERTYPE_PLAYER = 1;
constexpr uint32_t DPENUMPLAYERS_LOCAL = 0x8;
constexpr uint32_t DPENUMPLAYERS_REMOTE = 0x10;
constexpr uint32_t DPENUMPLAYERS_SERVERPLAYER = 0x100;
// Send and Receive.
constexpr uint32_t DPSEND_GUARANTEED = 0x1;
constexpr uint32_t DPRECEIVE_ALL = 0x1;
constexpr uint32_t DPRECEIVE_TOPLAYER = 0x2;
constexpr uint32_t DPRECEIVE_FROMPLAYER = 0x4;
constexpr uint32_t DPRECEIVE_PEEK = 0x8;
// System message types (the first u32 of a message from DPID_SYSMSG).
constexpr uint32_t DPSYS_CREATEPLAYERORGROUP = 0x0003;
constexpr uint32_t DPSYS_DESTROYPLAYERORGROUP = 0x0005;
// Caps.
constexpr uint32_t DPCAPS_ISHOST = 0x2;
constexpr uint32_t DPCAPS_GUARANTEEDSUPPORTED = 0x40;

// The largest message Send takes.
constexpr uint32_t kMaxMessageSize = 1400;
// Names longer than this are cut.
constexpr size_t kMaxNameLength = 63;
// The most players a session holds (a larger or zero limit means this many).
constexpr uint32_t kMaxSessionPlayers = 64;
// The most player data a player carries.
constexpr uint32_t kMaxPlayerData = 1024;

// The session record: what Open creates or joins, what EnumSessions reports.
struct SessionDesc {
  uint32_t size = 80;
  uint32_t flags = 0;
  Guid instance;
  Guid application;
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  std::string sessionName;
};

struct PlayerName {
  std::string shortName;
  std::string longName;
};

struct Caps {
  uint32_t size = 40;
  uint32_t flags = 0;
  uint32_t maxBufferSize = 0;
  uint32_t maxQueueSize = 0;
  uint32_t maxPlayers = 0;
  uint32_t hundredBaud = 0;
  uint32_t latency = 0;
  uint32_t maxLocalPlayers = 0;
  uint32_t headerLength = 0;
  uint32_t timeout = 0;
};

// Callbacks return true to go on.
using EnumSessionsCallback = bool (*)(const SessionDesc* session, uint32_t* timeout,
                                      uint32_t flags, void* context);
using EnumPlayersCallback = bool (*)(DPID id, uint32_t playerType, const PlayerName& name,
                                     uint32_t flags, void* context);
using EnumProvidersCallback = bool (*)(const Guid& provider, const char* name, uint32_t major,
                                       uint32_t minor, void* context);

}  // namespace dp
