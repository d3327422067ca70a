/*
 * Wraps one datagram socket descriptor, with fd_ at -1 while closed. Open must succeed before a
 * send, receive or wait can; those calls fail at once on a closed socket. Addresses and ports are
 * in host byte order outside and are swapped at each system call.
 */
#include "platform/net/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dp {

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open(uint16_t port) {
  // Lets an open object be opened again without leaking its descriptor.
  Close();
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  int on = 1;
  // Sockets may not send to a broadcast address without this option.
  setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(port);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    Close();
    return false;
  }
  socklen_t length = sizeof local;
  // With port 0 the system picks the port at bind, so the real one has to be read back.
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    Close();
    return false;
  }
  port_ = ntohs(local.sin_port);
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  port_ = 0;
}

UdpSocket::Result UdpSocket::SendTo(const Address& to, const void* data, size_t size) {
  if (fd_ < 0) return Result::kFailed;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = htonl(to.ip);
  remote.sin_port = htons(to.port);
  ssize_t sent = sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
  if (sent >= 0) return Result::kDone;
  // A full send buffer is told apart from real errors, as the caller may try again later.
  return errno == EAGAIN || errno == EWOULDBLOCK ? Result::kWouldBlock : Result::kFailed;
}

UdpSocket::Result UdpSocket::ReceiveFrom(Address* from, void* data, size_t* size) {
  if (fd_ < 0) return Result::kFailed;
  sockaddr_in remote{};
  socklen_t length = sizeof remote;
  ssize_t got = recvfrom(fd_, data, *size, 0, reinterpret_cast<sockaddr*>(&remote), &length);
  // On either failure the caller's address and size stay untouched. An empty datagram is no
  // failure: it returns kDone with size 0.
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Result::kWouldBlock : Result::kFailed;
  *size = static_cast<size_t>(got);
  from->ip = ntohl(remote.sin_addr.s_addr);
  from->port = ntohs(remote.sin_port);
  return Result::kDone;
}

bool UdpSocket::WaitReadable(int ms) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

}  // namespace dp
