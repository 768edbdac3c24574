/*
 * Makes and checks Argon2id hash strings with libsodium, and initialises the library once before
 * either call. A process-wide atomic cost chooses between libsodium's interactive and minimum
 * limits for new hashes.
 */
#include "common/src/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace lark {
namespace {

std::atomic<HashCost> g_cost{HashCost::Interactive};

void EnsureSodium() {
  // A function-local static is initialised once, also under concurrent calls.
  static const int ready = sodium_init();
  // The result is kept, so a failed initialisation throws again on every later call.
  if (ready < 0) throw std::runtime_error("The password hashing library could not be initialised");
}

}  // namespace

void SetHashCost(HashCost cost) { g_cost = cost; }

std::string HashSecret(std::string_view secret) {
  EnsureSodium();
  const bool minimum = g_cost == HashCost::Minimum;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, secret.data(), secret.size(),
                        minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Not enough memory to hash the password");
  return out;
}

bool VerifySecret(std::string_view hash, std::string_view secret) {
  EnsureSodium();
  // A hash of STRBYTES characters or more would leave no room in stored for the terminating zero
  // that verification reads up to.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  char stored[crypto_pwhash_STRBYTES] = {};
  hash.copy(stored, hash.size());
  return crypto_pwhash_str_verify(stored, secret.data(), secret.size()) == 0;
}

}  // namespace lark
