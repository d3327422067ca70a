#pragma once
// Compound addresses: what the lobby object builds and InitializeConnection takes. A buffer of
// elements, each a 16-byte tag (data1 u32, data2 u16, data3 u16, 8 bytes), a u32 size and that
// many bytes. The TCP/IP provider reads DPAID_ServiceProvider (the provider's GUID) and
// DPAID_INet (the text "a.b.c.d[:port]", NUL-terminated or not).

#include <cstdint>
#include <vector>

#include "platform/net/dp_types.h"
#include "platform/net/settings.h"

namespace dp {

struct AddressElement {
  Guid tag;
  uint32_t size = 0;
  const void* data = nullptr;
};

// Writes the elements into buffer; with a buffer too small (or none) answers
// DPERR_BUFFERTOOSMALL and the size needed in *size.
uint32_t WriteCompoundAddress(const AddressElement* elements, uint32_t count, void* buffer,
                              uint32_t* size);
// Reads a TCP/IP connection address: DP_OK and the target, DPERR_UNAVAILABLE for another
// provider, DPERR_INVALIDPARAMS for a malformed buffer or address text.
uint32_t ReadConnectionAddress(const void* buffer, uint32_t size, Address* target);

}  // namespace dp
