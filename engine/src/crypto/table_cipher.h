// Encryption of a table's record values and memo values with the table's own
// password (tables of the program use none, but files that have one must be
// readable and writable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/src/crypto/cipher.h"
#include "engine/src/crypto/record_cipher.h"

namespace lark::engine {

constexpr size_t kMaxTablePasswordLength = 255;
constexpr size_t kRecordCheckSpace = 13;

class TableCipher : public RecordCipher {
 public:
  // The key text is the password's 8-bit characters.
  explicit TableCipher(const std::string& password);

  // Memo and BLOB values (after compression).
  void Encrypt(uint8_t* p, size_t n) override { cipher_.encrypt(p, n); }
  void Decrypt(uint8_t* p, size_t n) override { cipher_.decrypt(p, n); }

  // A record image as stored: the check text of the plain field values at
  // `checkOffset`, then the values [0, valuesSize) encrypted. The row
  // identifier, null bits and check text stay plain.
  void EncodeRecord(uint8_t* image, size_t valuesSize, size_t checkOffset) const;
  // Reverses EncodeRecord in place; throws EngineError("Error in
  // TTblDataManager.ChangeBufferEncryption - crc error, decoding") when the
  // decrypted values do not match the check text.
  void DecodeRecord(uint8_t* image, size_t valuesSize, size_t checkOffset) const;
  // True when a stored record decrypts to values matching its check text:
  // how a wrong table password is told at open.
  bool Fits(const uint8_t* image, size_t valuesSize, size_t checkOffset) const;

 private:
  BufferCipher cipher_;
};

}  // namespace lark::engine
