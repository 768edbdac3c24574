// One-way hashes of user secrets (passwords, security answers): Argon2id hash
// strings that carry their own salt and cost, so a stored value is checked
// only by hashing the typed secret again.
#pragma once

#include <string>
#include <string_view>

namespace lark {

// The hash string ("$argon2id$v=19$m=...") of secret, at most 127 ASCII
// characters. Throws std::runtime_error when the hash cannot be made (out of
// memory).
std::string HashSecret(std::string_view secret);

// Whether hash is a hash string made from secret. Anything that is not such a
// string (empty text, a value stored in the clear) never matches.
bool VerifySecret(std::string_view hash, std::string_view secret);

// The cost of new hashes. Interactive is what the program uses; Minimum makes
// hashing nearly free so that tests stay fast. Verifying always uses the cost
// written in the hash string.
enum class HashCost { Interactive, Minimum };
void SetHashCost(HashCost cost);

}  // namespace lark
