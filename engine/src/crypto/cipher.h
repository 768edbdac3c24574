// The engine's ciphers and check values: AES-256 in the engine's own chaining
// mode under a RIPEMD-256 key, CRC-16/ARC, CRC-32 check texts, and the key
// block that guards a container's master key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lark::engine {

// A cipher state made from a key text. Every buffer is processed from the
// initial feedback value on its own: nothing carries over between buffers, so
// pages, records and memo values can be read in any order.
class BufferCipher {
 public:
  BufferCipher(const uint8_t* keyText, size_t n);
  explicit BufferCipher(const std::string& keyText);
  // A state from a raw 32-byte AES key (no hashing).
  static std::unique_ptr<BufferCipher> FromAesKey(const uint8_t key[32]);
  ~BufferCipher();
  BufferCipher(const BufferCipher&) = delete;
  BufferCipher& operator=(const BufferCipher&) = delete;

  // In place; the length is kept (a partial last block is xored with a key
  // stream block).
  void encrypt(uint8_t* buf, size_t n) const;
  void decrypt(uint8_t* buf, size_t n) const;
  // Encrypts `count` buffers of n bytes each, each on its own as encrypt
  // does. A buffer's blocks chain one after another; several buffers are
  // enciphered side by side, which the processor's AES unit runs much faster
  // than one after another.
  void encryptEach(uint8_t* const* bufs, size_t count, size_t n) const;

 private:
  struct Impl;
  BufferCipher();
  void setAesKey(const uint8_t key[32]);
  std::unique_ptr<Impl> impl_;
};

void Ripemd256(const uint8_t* data, size_t n, uint8_t digest[32]);

// CRC-16, ARC variant (reflected 0xA001, initial 0, no final xor).
uint16_t Crc16Arc(const uint8_t* data, size_t n);
// The CRC-32 of zlib.
uint32_t Crc32(const uint8_t* data, size_t n);
// Base64 of the CRC-32's four bytes, least significant first (8 characters).
std::string CheckText(const uint8_t* data, size_t n);
// Writes the check text of data as a length-prefixed text into `space` bytes
// at dst (the rest zero).
void WriteCheckText(uint8_t* dst, size_t space, const uint8_t* data, size_t n);
// True when the length-prefixed text at stored (within `space` bytes) is the
// check text of data.
bool CheckTextMatches(const uint8_t* stored, size_t space, const uint8_t* data, size_t n);

constexpr size_t kMaxDatabasePasswordLength = 32;
constexpr size_t kMasterKeySize = 32;

// The password fields of a container header (and of a file item).
struct KeyBlock {
  uint8_t encryptedKey[kMasterKeySize] = {};
  uint32_t check = 0;
};

// Draws a new master key from the system's random source and stores it,
// encrypted under the password, with its check value. Throws EngineError for a
// password longer than 32 characters.
KeyBlock CreateKeyBlock(const std::string& password, uint8_t masterKey[kMasterKeySize]);
// Recovers the master key; false when the password does not fit the block.
bool CheckPassword(const std::string& password, const KeyBlock& block,
                   uint8_t masterKey[kMasterKeySize]);
// The key text of page data: the master key followed by one zero byte.
std::string PageKeyText(const uint8_t masterKey[kMasterKeySize]);

}  // namespace lark::engine
