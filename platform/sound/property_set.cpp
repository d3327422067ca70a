// Property sets of 3D buffers: the reverb environment and voice-manager values are accepted
// when the configuration supports their set, stored, and read back.

#include <algorithm>
#include <cstring>

#include "platform/sound/dsound.h"
#include "platform/sound/mixer_core.h"

namespace snd {
namespace {

// 0 for a set nobody supports.
uint32_t SupportOf(const Guid& set) {
  const DeviceConfig& c = GetDeviceConfig();
  if (set == kEaxListenerProperties) return c.eaxListenerSupport;
  if (set == kEaxBufferProperties) return c.eaxBufferSupport;
  if (set == kVoiceManagerProperties) return c.voiceManagerSupport;
  return 0;
}

// Builds the lookup key for the stored properties. The GUID is copied field by field into 16
// bytes, and the id stays beside it, so the same id in two sets names two entries.
std::pair<std::vector<uint8_t>, uint32_t> Key(const Guid& set, uint32_t id) {
  std::vector<uint8_t> bytes(16);
  std::memcpy(bytes.data(), &set.data1, 4);
  std::memcpy(bytes.data() + 4, &set.data2, 2);
  std::memcpy(bytes.data() + 6, &set.data3, 2);
  std::memcpy(bytes.data() + 8, set.data4, 8);
  return {bytes, id};
}

}  // namespace

Result PropertySet::QuerySupport(const Guid& set, uint32_t, uint32_t* support) {
  if (!support) return DSERR_INVALIDPARAM;
  *support = 0;
  const uint32_t s = SupportOf(set);
  if (s == 0) return DSERR_UNSUPPORTED;
  *support = s;
  return DS_OK;
}

Result PropertySet::Set(const Guid& set, uint32_t id, const void*, uint32_t, const void* data,
                        uint32_t dataLength) {
  // An unknown set reports support 0 and so fails here too, before the data arguments are looked
  // at.
  if (!(SupportOf(set) & KSPROPERTY_SUPPORT_SET)) return DSERR_UNSUPPORTED;
  if (!data && dataLength) return DSERR_INVALIDPARAM;
  if (GetDeviceConfig().failPropertySet) return DSERR_GENERIC;
  core::MixerGuard guard;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The new value replaces the old one whole, length included. A zero length stores an empty
  // value, which Get still finds and answers with 0 bytes.
  owner_->state_->properties[Key(set, id)].assign(bytes, bytes + dataLength);
  return DS_OK;
}

Result PropertySet::Get(const Guid& set, uint32_t id, const void*, uint32_t, void* data,
                        uint32_t dataLength, uint32_t* returned) {
  // Cleared first, so a failing call reports 0 bytes.
  if (returned) *returned = 0;
  if (!(SupportOf(set) & KSPROPERTY_SUPPORT_GET)) return DSERR_UNSUPPORTED;
  core::MixerGuard guard;
  const auto& props = owner_->state_->properties;
  const auto it = props.find(Key(set, id));
  if (it == props.end()) return DSERR_INVALIDCALL;
  // A short destination gets a truncated value and still DS_OK: 8 stored bytes read with a
  // dataLength of 4 return 4.
  const uint32_t n = std::min<uint32_t>(dataLength, static_cast<uint32_t>(it->second.size()));
  if (n && !data) return DSERR_INVALIDPARAM;
  if (n) std::memcpy(data, it->second.data(), n);
  if (returned) *returned = n;
  return DS_OK;
}

// Forwarded, so releasing the property set counts against its owner.
uint32_t PropertySet::Release() { return owner_->Release(); }

}  // namespace snd
