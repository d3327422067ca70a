#pragma once
// A plain non-blocking IPv4 UDP socket: what the session layer's UDP form sends through, and
// what the internet lobby client uses directly.

#include <cstddef>
#include <cstdint>

#include "platform/net/settings.h"

namespace dp {

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens the socket bound to the port on every local address (0: any free port), with
  // broadcast allowed. False (and the socket closed) on failure.
  bool Open(uint16_t port);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint16_t LocalPort() const { return port_; }

  enum class Result { kDone,
                      kWouldBlock,
                      kFailed };
  Result SendTo(const Address& to, const void* data, size_t size);
  // Receives one datagram; *size is the buffer's size on entry and the datagram's on return
  // (a longer datagram is cut to the buffer).
  Result ReceiveFrom(Address* from, void* data, size_t* size);
  // Waits up to ms for something to read; true when there is.
  bool WaitReadable(int ms);

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace dp
