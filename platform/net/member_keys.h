#pragma once
// The keys that make member traffic unforgeable. Each member of a session shares a key of its
// own with the host, handed over in the join's reply (sealed to the key the joiner asked
// with); two joiners share a pair key that the host hands to each of them (never in the clear:
// sealed_keys.h). Every member datagram ends with an authenticator (keyed BLAKE2b) under the
// key its sender and receiver share, checked before anything else is read, so knowing the
// session's token and a member's address is not enough to speak for that member.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dp {

using MemberKey = std::array<uint8_t, 32>;
constexpr size_t kTagSize = 16;

// Starts the cryptography library (once); a fatal exit when it cannot.
void EnsureCrypto();

// Overwrites secret bytes with zeros (a store the compiler cannot leave out).
void WipeBytes(void* data, size_t size);
inline void WipeKey(MemberKey* key) { WipeBytes(key->data(), key->size()); }

// A fresh seed from the system's secure random source (the UDP form's keys).
MemberKey SecureKeySeed();
// A seed that follows a number (the in-memory network's keys, so one seed gives one run).
MemberKey KeySeedOf(uint64_t seed);

// The key a secret gives for a number: distinct numbers, unrelated keys.
MemberKey DeriveKey(const MemberKey& secret, uint64_t n);

// Makes distinct, unpredictable keys from a seed.
class KeyMaker {
 public:
  explicit KeyMaker(const MemberKey& seed) : seed_(seed) {}
  MemberKey Next();

 private:
  MemberKey seed_;
  uint64_t counter_ = 0;
};

// Appends the authenticator of the datagram's bytes under the key.
void AppendTag(std::vector<uint8_t>* datagram, const MemberKey& key);
// True when the datagram ends with the right authenticator of what comes before it.
bool TagValid(const uint8_t* datagram, size_t size, const MemberKey& key);

}  // namespace dp
