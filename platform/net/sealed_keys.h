#pragma once
// Keeps the session keys secret on the wire. A joiner makes a one-off X25519 pair for each
// join attempt and sends the public half in its request; the host seals its reply (the keys
// in it) to that half, so only the joiner can open it. A pair key the host hands to a member
// already in the session travels encrypted (XChaCha20-Poly1305) under a key derived from the
// one that member shares with the host.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/member_keys.h"

namespace dp {

// An X25519 public or secret key.
using BoxKey = std::array<uint8_t, 32>;

// One join attempt's pair; the secret half never leaves the joiner.
struct JoinPair {
  BoxKey publicKey{};
  BoxKey secretKey{};
  void Wipe();
};

// Bytes that hold keys (a reply's body): wiped when they go.
struct SecretBytes {
  SecretBytes() = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { WipeBytes(bytes.data(), bytes.size()); }
  std::vector<uint8_t> bytes;
};

// A fresh pair: from the system's secure source when seed is null, else from the seed (the
// in-memory network, where one seed gives one run).
JoinPair MakeJoinPair(const MemberKey* seed);

// What sealing adds to the sealed bytes (the sender's one-off public key and the tag).
constexpr size_t kSealOverhead = 48;
// Seals bytes to a public key. The sender's one-off pair comes from the secure source when
// seed is null, else from the seed; either way the receiver opens it with OpenSealed.
std::vector<uint8_t> SealTo(const BoxKey& publicKey, const uint8_t* data, size_t size,
                            const MemberKey* seed);
// Opens what was sealed to the pair's public key; false (out emptied) for anything else.
bool OpenSealed(const JoinPair& pair, const uint8_t* sealed, size_t size, std::vector<uint8_t>* out);

constexpr size_t kWrapNonceSize = 24;
// A pair key encrypted, with its tag.
constexpr size_t kWrappedKeySize = 32 + 16;
using WrapNonce = std::array<uint8_t, kWrapNonceSize>;
using WrappedKey = std::array<uint8_t, kWrappedKeySize>;

// The nonce of a counter: distinct counters, distinct nonces.
WrapNonce WrapNonceOf(uint64_t counter);
// Encrypts a key under the key derived from `shared`; `context` (the fields the key goes
// with) is authenticated with it, so the key cannot be moved to other fields. A nonce is used
// once under one shared key.
WrappedKey WrapKey(const MemberKey& shared, const WrapNonce& nonce, const uint8_t* context,
                   size_t contextSize, const MemberKey& key);
// The key WrapKey encrypted; false when the bytes, nonce or context were altered.
bool UnwrapKey(const MemberKey& shared, const WrapNonce& nonce, const uint8_t* context,
               size_t contextSize, const uint8_t* wrapped, MemberKey* key);

}  // namespace dp
