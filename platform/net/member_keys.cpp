/*
 * Builds keys and datagram tags from one primitive, a keyed BLAKE2b hash. DeriveKey hashes a
 * number under a secret, while AppendTag and TagValid hash a datagram's bytes under the key its
 * two ends share. Those two must cover exactly the same bytes, or genuine datagrams are refused.
 */
#include "platform/net/member_keys.h"

#include <sodium.h>

#include "platform/os/fatal.h"

namespace dp {

void EnsureCrypto() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) FatalExit(1, "the cryptography library (libsodium) could not start\n");
}

void WipeBytes(void* data, size_t size) {
  if (size > 0) sodium_memzero(data, size);
}

namespace {

void Hash(const uint8_t* data, size_t size, const MemberKey& key, uint8_t* out, size_t outSize) {
  EnsureCrypto();
  crypto_generichash(out, outSize, data, size, key.data(), key.size());
}

}  // namespace

MemberKey SecureKeySeed() {
  EnsureCrypto();
  MemberKey seed;
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

MemberKey KeySeedOf(uint64_t seed) { return DeriveKey(MemberKey{}, seed); }

MemberKey DeriveKey(const MemberKey& secret, uint64_t n) {
  uint8_t bytes[8];
  // Low byte first on any machine, so both ends derive the same key: 258 becomes 2, 1, 0, 0 and so
  // on.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(n >> (8 * i));
  MemberKey out;
  Hash(bytes, sizeof bytes, secret, out.data(), out.size());
  return out;
}

MemberKey KeyMaker::Next() { return DeriveKey(seed_, ++counter_); }

void AppendTag(std::vector<uint8_t>* datagram, const MemberKey& key) {
  uint8_t tag[kTagSize];
  Hash(datagram->data(), datagram->size(), key, tag, sizeof tag);
  datagram->insert(datagram->end(), tag, tag + kTagSize);
}

bool TagValid(const uint8_t* datagram, size_t size, const MemberKey& key) {
  if (size < kTagSize) return false;
  uint8_t tag[kTagSize];
  Hash(datagram, size - kTagSize, key, tag, sizeof tag);
  // Takes the same time wherever the first difference lies.
  return sodium_memcmp(tag, datagram + size - kTagSize, kTagSize) == 0;
}

}  // namespace dp
