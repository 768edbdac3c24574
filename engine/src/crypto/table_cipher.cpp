/*
 * Encrypts memo values as they are and record images around a check text that stays plain. The
 * check text is made from the plain values, so after decryption the values can be checked against
 * it. That check is also how Fits tests a password without changing the stored image.
 */
#include "engine/src/crypto/table_cipher.h"

#include <vector>

#include "engine/src/errors.h"

namespace lark::engine {

TableCipher::TableCipher(const std::string& password) : cipher_(password) {}

void TableCipher::EncodeRecord(uint8_t* image, size_t valuesSize, size_t checkOffset) const {
  // The check text is written from the plain values before they are encrypted, so DecodeRecord can
  // only compare after decrypting.
  WriteCheckText(image + checkOffset, kRecordCheckSpace, image, valuesSize);
  cipher_.encrypt(image, valuesSize);
}

void TableCipher::DecodeRecord(uint8_t* image, size_t valuesSize, size_t checkOffset) const {
  cipher_.decrypt(image, valuesSize);
  if (!CheckTextMatches(image + checkOffset, kRecordCheckSpace, image, valuesSize))
    throw EngineError("Error in TTblDataManager.ChangeBufferEncryption - crc error, decoding");
}

bool TableCipher::Fits(const uint8_t* image, size_t valuesSize, size_t checkOffset) const {
  // Decrypts a copy so the caller's stored image stays encrypted; the check text is still read
  // from the original image.
  std::vector<uint8_t> values(image, image + valuesSize);
  cipher_.decrypt(values.data(), valuesSize);
  return CheckTextMatches(image + checkOffset, kRecordCheckSpace, values.data(), valuesSize);
}

}  // namespace lark::engine
