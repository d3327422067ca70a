/*
 * Packs address elements into one flat block of bytes, and reads such a block back into a TCP/IP
 * target. Each element is a GUID tag, a 32-bit length and that many bytes, laid end to end, so the
 * reader can step over tags it does not know.
 */
#include "platform/net/compound_address.h"

#include <cstring>
#include <string>

#include "platform/net/wire.h"

namespace dp {

uint32_t WriteCompoundAddress(const AddressElement* elements, uint32_t count, void* buffer,
                              uint32_t* size) {
  if (!size || (count > 0 && !elements)) return DPERR_INVALIDPARAMS;
  wire::Writer w;
  for (uint32_t i = 0; i < count; ++i) {
    if (elements[i].size > 0 && !elements[i].data) return DPERR_INVALIDPARAMS;
    if (elements[i].size > 65536) return DPERR_INVALIDPARAMS;
    w.GuidField(elements[i].tag);
    w.U32(elements[i].size);
    w.Bytes(elements[i].data, elements[i].size);
  }
  const uint32_t needed = static_cast<uint32_t>(w.bytes().size());
  // A null or short buffer yields the size needed, so a caller can ask first, allocate, then call
  // again.
  if (!buffer || *size < needed) {
    *size = needed;
    return DPERR_BUFFERTOOSMALL;
  }
  std::memcpy(buffer, w.bytes().data(), needed);
  *size = needed;
  return DP_OK;
}

uint32_t ReadConnectionAddress(const void* buffer, uint32_t size, Address* target) {
  if (!buffer || !target) return DPERR_INVALIDPARAMS;
  wire::Reader r(static_cast<const uint8_t*>(buffer), size);
  bool haveProvider = false, haveAddress = false;
  Address address;
  while (r.left() > 0) {
    Guid tag;
    uint32_t length;
    const uint8_t* bytes;
    if (!r.GuidField(&tag) || !r.U32(&length) || !r.Bytes(length, &bytes)) return DPERR_INVALIDPARAMS;
    if (tag == DPAID_ServiceProvider) {
      Guid provider;
      wire::Reader g(bytes, length);
      if (length != 16 || !g.GuidField(&provider)) return DPERR_INVALIDPARAMS;
      // Another provider is not malformed, only unusable here, hence its own result.
      if (!(provider == DPSPGUID_TCPIP)) return DPERR_UNAVAILABLE;
      haveProvider = true;
    } else if (tag == DPAID_INet) {
      std::string text(reinterpret_cast<const char*>(bytes), length);
      if (!text.empty() && text.back() == '\0') text.pop_back();
      if (!ParseTarget(text, &address)) return DPERR_INVALIDPARAMS;
      haveAddress = true;
    }
  }
  // Both elements are required, in either order, so an empty block fails here. The target is
  // written only after this check.
  if (!haveProvider || !haveAddress) return DPERR_INVALIDPARAMS;
  *target = address;
  return DP_OK;
}

}  // namespace dp
