// lobbyd --port P [--seconds S] [--games-per-address N]: answers the game's lobby requests on
// UDP port P (every local address), printing one line per request, and ends by itself after S
// seconds (default: runs until killed). One IP address holds at most N games (default 4).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/lobby_server.h"
#include "platform/net/udp_socket.h"
#include "platform/os/clock.h"
#include "platform/os/number_text.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: lobbyd --port P [--seconds S] [--games-per-address N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1, seconds = 0, perAddress = net::kGamesPerAddress;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
      if (!os::ParseBoundedNumber(argv[++i], 1, 65535, &port)) return Usage();
    } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
      if (!os::ParseBoundedNumber(argv[++i], 1, 86400, &seconds)) return Usage();
    } else if (std::strcmp(argv[i], "--games-per-address") == 0 && hasValue) {
      if (!os::ParseBoundedNumber(argv[++i], 1, net::kLobbyCount * net::kLobbyGames, &perAddress)) return Usage();
    } else {
      return Usage();
    }
  }
  if (port < 0) return Usage();
  dp::UdpSocket socket;
  if (!socket.Open(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "lobbyd: cannot open UDP port %ld\n", port);
    return 1;
  }
  std::printf("lobbyd listening on %ld\n", port);
  std::fflush(stdout);
  net::LobbyServer server(static_cast<int>(perAddress));
  const uint32_t start = os::GetTimeMs();
  while (seconds == 0 || os::GetTimeMs() - start < static_cast<uint32_t>(seconds) * 1000u) {
    if (!socket.WaitReadable(100)) continue;
    for (;;) {
      uint8_t request[net::kLobbyRecordLimit];
      size_t size = sizeof request;
      dp::Address from;
      if (socket.ReceiveFrom(&from, request, &size) != dp::UdpSocket::Result::kDone) break;
      uint8_t reply[net::kGameReplyBytes];
      std::string line;
      const bool answer = server.Handle(request, size, from, os::GetTimeMs(), reply, &line);
      if (answer) socket.SendTo(from, reply, sizeof reply);
      if (line.empty()) continue;
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
