// Encryption of record and memo values with a table password: what the memo
// and BLOB files call, without knowing the cipher behind it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lark::engine {

// Null for unencrypted tables.
class RecordCipher {
 public:
  virtual ~RecordCipher() = default;
  virtual void Encrypt(uint8_t* p, size_t n) = 0;
  virtual void Decrypt(uint8_t* p, size_t n) = 0;
};

}  // namespace lark::engine
