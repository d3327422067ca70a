/*
 * Encrypts session keys for the wire with libsodium. For a join, the joiner makes a pair with
 * MakeJoinPair, the host seals to its public half with SealTo, and OpenSealed needs both halves to
 * open the result. For members already in the session, WrapKey and UnwrapKey work under a key that
 * both ends derive from the one they share. A null seed means random one-off pairs, a given seed
 * repeatable ones.
 */
#include "platform/net/sealed_keys.h"

#include <sodium.h>

#include <algorithm>

namespace dp {
namespace {

// The array sizes and wire lengths in the header are written as plain numbers; these stop the
// build if one differs from the library's.
static_assert(crypto_box_PUBLICKEYBYTES == sizeof(BoxKey));
static_assert(crypto_box_SECRETKEYBYTES == sizeof(BoxKey));
static_assert(crypto_box_SEEDBYTES == sizeof(MemberKey));
static_assert(crypto_box_SEALBYTES == kSealOverhead);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == sizeof(MemberKey));
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == kWrapNonceSize);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES + sizeof(MemberKey) == kWrappedKeySize);

// What the key a member shares with the host is turned into for wrapping keys (the raw key
// authenticates datagrams; one key, one use).
constexpr uint64_t kWrappingPurpose = 0x5041495257524150ull;

}  // namespace

void JoinPair::Wipe() {
  WipeKey(&publicKey);
  WipeKey(&secretKey);
}

JoinPair MakeJoinPair(const MemberKey* seed) {
  EnsureCrypto();
  JoinPair pair;
  if (seed)
    crypto_box_seed_keypair(pair.publicKey.data(), pair.secretKey.data(), seed->data());
  else
    crypto_box_keypair(pair.publicKey.data(), pair.secretKey.data());
  return pair;
}

std::vector<uint8_t> SealTo(const BoxKey& publicKey, const uint8_t* data, size_t size,
                            const MemberKey* seed) {
  EnsureCrypto();
  std::vector<uint8_t> sealed(size + kSealOverhead);
  if (!seed) {
    if (crypto_box_seal(sealed.data(), data, size, publicKey.data()) != 0) return {};
    return sealed;
  }
  // The sealed form with the one-off pair from the seed: its public key, then the box under
  // the nonce of the two public keys, which is what crypto_box_seal_open expects.
  JoinPair once = MakeJoinPair(seed);
  uint8_t nonce[crypto_box_NONCEBYTES];
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, sizeof nonce);
  crypto_generichash_update(&state, once.publicKey.data(), once.publicKey.size());
  crypto_generichash_update(&state, publicKey.data(), publicKey.size());
  crypto_generichash_final(&state, nonce, sizeof nonce);
  std::copy(once.publicKey.begin(), once.publicKey.end(), sealed.begin());
  const int failed = crypto_box_easy(sealed.data() + once.publicKey.size(), data, size, nonce,
                                     publicKey.data(), once.secretKey.data());
  // Wiped before the result is looked at, so the failing path leaves no secret half behind either.
  once.Wipe();
  if (failed) return {};
  return sealed;
}

bool OpenSealed(const JoinPair& pair, const uint8_t* sealed, size_t size, std::vector<uint8_t>* out) {
  EnsureCrypto();
  out->clear();
  // Without this check the subtraction below would wrap: 40 bytes minus 48 would ask for an
  // enormous buffer.
  if (size < kSealOverhead) return false;
  out->resize(size - kSealOverhead);
  if (crypto_box_seal_open(out->data(), sealed, size, pair.publicKey.data(),
                           pair.secretKey.data()) != 0) {
    out->clear();
    return false;
  }
  return true;
}

WrapNonce WrapNonceOf(uint64_t counter) {
  WrapNonce nonce{};
  // The counter fills the first 8 bytes, low byte first, and the other 16 stay zero: 258 gives 2,
  // 1, 0 and so on.
  for (int i = 0; i < 8; ++i) nonce[i] = static_cast<uint8_t>(counter >> (8 * i));
  return nonce;
}

WrappedKey WrapKey(const MemberKey& shared, const WrapNonce& nonce, const uint8_t* context,
                   size_t contextSize, const MemberKey& key) {
  MemberKey wrapping = DeriveKey(shared, kWrappingPurpose);
  WrappedKey wrapped;
  crypto_aead_xchacha20poly1305_ietf_encrypt(wrapped.data(), nullptr, key.data(), key.size(),
                                             context, contextSize, nullptr, nonce.data(),
                                             wrapping.data());
  WipeKey(&wrapping);
  return wrapped;
}

bool UnwrapKey(const MemberKey& shared, const WrapNonce& nonce, const uint8_t* context,
               size_t contextSize, const uint8_t* wrapped, MemberKey* key) {
  // Must use the same purpose number as WrapKey, or the tag check fails for each key.
  MemberKey wrapping = DeriveKey(shared, kWrappingPurpose);
  MemberKey opened;
  const bool ok = crypto_aead_xchacha20poly1305_ietf_decrypt(
                      opened.data(), nullptr, nullptr, wrapped, kWrappedKeySize, context,
                      contextSize, nonce.data(), wrapping.data()) == 0;
  WipeKey(&wrapping);
  // The caller's key is written only after the tag has been verified; on failure it keeps its old
  // value.
  if (ok) *key = opened;
  WipeKey(&opened);
  return ok;
}

}  // namespace dp
