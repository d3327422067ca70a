// netpeer --host|--join --players N --messages M
// A host and N - 1 joiners meet in the session "netpeer". Each sends M numbered guaranteed
// messages to every other player and prints "dp received M from ID" for a peer once all of its
// messages arrived in order. A joiner then tells the host it is done; the host closes once
// everyone is, and each joiner prints "dp left ID" for the host and ends. Exit status 0 when
// all of that happened within the time limit, 1 otherwise, 2 for a bad command line.
//
// netpeer --host|--join --players N --stream COUNT
// The players meet as above and are seated in id order; then each streams COUNT numbered
// reliable messages to every peer through a network level's transport and prints
// "net stream SLOT COUNT in order" for each peer whose messages all arrived in order.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/net/directplay.h"
#include "platform/net/system_messages.h"
#include "platform/os/number_text.h"
#include "tools/netpeer/stream.h"

using namespace dp;

namespace {

const Guid kNetpeerApp = {0x5A524E53, 0x4E50, 0x4545, {'n', 'e', 't', 'p', 'e', 'e', 'r', 1}};
constexpr uint32_t kLimitMs = 60000;
constexpr uint32_t kStreamLimitMs = 90000;  // the meeting and the stream under heavy loss

uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int Usage() {
  std::fprintf(stderr, "usage: netpeer --host|--join --players N (--messages M | --stream COUNT)\n");
  return 2;
}

bool ParseCount(const char* text, int max, int* out) {
  long v = 0;
  if (!os::ParseBoundedNumber(text, 1, max, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

struct Peer {
  uint32_t next = 0;  // the number expected next
  bool reported = false;
};

int Run(bool host, int players, int messages, int stream) {
  const uint32_t start = NowMs();
  auto expired = [&] { return NowMs() - start > kLimitMs; };
  std::unique_ptr<DirectPlay> dp;
  uint32_t r = DirectPlayCreate(DPSPGUID_TCPIP, &dp);
  if (r != DP_OK) return std::fprintf(stderr, "netpeer: no session object (%08x)\n", r), 1;
  SessionDesc desc;
  desc.flags = DPSESSION_KEEPALIVE;
  desc.application = kNetpeerApp;
  desc.maxPlayers = static_cast<uint32_t>(players);
  desc.sessionName = "netpeer";
  if (host) {
    r = dp->Open(desc, DPOPEN_CREATE);
  } else {
    r = DPERR_NOSESSIONS;
    while (r != DP_OK && !expired()) {
      SessionDesc found;
      bool any = false;
      struct Pick {
        SessionDesc* found;
        bool* any;
      } pick{&found, &any};
      dp->EnumSessions(
          desc, 0, [](const SessionDesc* s, uint32_t*, uint32_t f, void* c) {
            auto* p = static_cast<Pick*>(c);
            if (f & DPESC_TIMEDOUT) return false;
            *p->found = *s;
            *p->any = true;
            return false;
          },
          &pick, DPENUMSESSIONS_AVAILABLE);
      if (!any) continue;
      desc.instance = found.instance;
      r = dp->Open(desc, DPOPEN_JOIN);
    }
  }
  if (r != DP_OK) return std::fprintf(stderr, "netpeer: no session (%08x)\n", r), 1;
  DPID me = 0;
  PlayerName name{"", host ? "netpeer host" : "netpeer joiner"};
  r = dp->CreatePlayer(&me, &name, nullptr, nullptr, 0, host ? DPPLAYER_SERVERPLAYER : 0);
  if (r != DP_OK) return std::fprintf(stderr, "netpeer: no player (%08x)\n", r), 1;

  if (stream > 0) return RunStream(*dp, me, host, players, stream, start + kStreamLimitMs);
  std::map<DPID, Peer> peers;  // every other player
  DPID hostPlayer = host ? me : 0;
  bool sent = false, doneSent = false, hostLeft = false;
  std::set<DPID> doneFrom;
  while (!expired()) {
    // Who is there.
    if (!sent) {
      struct Seen {
        std::map<DPID, Peer>* peers;
        DPID me;
        DPID* hostPlayer;
      } seen{&peers, me, &hostPlayer};
      dp->EnumPlayers(
          nullptr, [](DPID id, uint32_t, const PlayerName&, uint32_t flags, void* c) {
            auto* s = static_cast<Seen*>(c);
            if (id != s->me) (*s->peers)[id];
            if (flags & DPENUMPLAYERS_SERVERPLAYER) *s->hostPlayer = id;
            return true;
          },
          &seen, 0);
      if (static_cast<int>(peers.size()) == players - 1 && hostPlayer != 0) {
        for (int k = 0; k < messages; ++k)
          for (const auto& [id, peer] : peers) {
            uint8_t m[6] = {'N', 'P'};
            uint32_t number = static_cast<uint32_t>(k);
            std::memcpy(m + 2, &number, 4);
            if (dp->Send(me, id, DPSEND_GUARANTEED, m, sizeof m) != DP_OK)
              return std::fprintf(stderr, "netpeer: send failed\n"), 1;
          }
        sent = true;
      }
    }
    // What arrived.
    for (int i = 0; i < 256; ++i) {
      DPID from = 0, to = 0;
      uint8_t buffer[256];
      uint32_t size = sizeof buffer;
      r = dp->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size);
      if (r == DPERR_NOMESSAGES) break;
      if (r != DP_OK) continue;
      if (from == DPID_SYSMSG) {
        if (SystemMessageType(buffer, size) == DPSYS_DESTROYPLAYERORGROUP && size >= 12) {
          DPID gone;
          std::memcpy(&gone, buffer + 8, 4);
          if (!host && gone == hostPlayer) {
            std::printf("dp left %u\n", gone);
            hostLeft = true;
          }
        }
        continue;
      }
      if (size == 2 && buffer[0] == 'N' && buffer[1] == 'D') {
        doneFrom.insert(from);
        continue;
      }
      if (size != 6 || buffer[0] != 'N' || buffer[1] != 'P') continue;
      uint32_t number;
      std::memcpy(&number, buffer + 2, 4);
      Peer& peer = peers[from];
      if (number != peer.next) {
        std::fprintf(stderr, "netpeer: from %u got %u, expected %u\n", from, number, peer.next);
        return 1;
      }
      ++peer.next;
    }
    bool all = sent;
    for (auto& [id, peer] : peers) {
      if (peer.next == static_cast<uint32_t>(messages) && !peer.reported) {
        std::printf("dp received %d from %u\n", messages, id);
        std::fflush(stdout);
        peer.reported = true;
      }
      all = all && peer.reported;
    }
    if (all && !host && !doneSent) {
      const uint8_t done[2] = {'N', 'D'};
      dp->Send(me, hostPlayer, DPSEND_GUARANTEED, done, sizeof done);
      doneSent = true;
    }
    if (host && all && static_cast<int>(doneFrom.size()) == players - 1) {
      dp->Close();
      return 0;
    }
    if (!host && hostLeft) {
      std::fflush(stdout);
      return doneSent ? 0 : 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fprintf(stderr, "netpeer: out of time\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int role = -1, players = 0, messages = 0, stream = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--host") role = 1;
    else if (a == "--join") role = 0;
    else if (a == "--players" && i + 1 < argc) {
      if (!ParseCount(argv[++i], 8, &players)) return Usage();
    } else if (a == "--messages" && i + 1 < argc) {
      if (!ParseCount(argv[++i], 100000, &messages)) return Usage();
    } else if (a == "--stream" && i + 1 < argc) {
      if (!ParseCount(argv[++i], 100000, &stream)) return Usage();
    } else {
      return Usage();
    }
  }
  if (role < 0 || players < 2 || (messages < 1) == (stream < 1)) return Usage();
  int status = Run(role == 1, players, messages, stream);
  std::fflush(stdout);
  return status;
}
