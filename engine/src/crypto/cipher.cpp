#include "engine/src/crypto/cipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/crc.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/ripemd.h>

#include <cstring>
#include <vector>

#include "engine/src/bytes.h"
#include "engine/src/errors.h"

namespace lark::engine {

namespace {
constexpr size_t kBlock = 16;

inline void XorBlock(uint8_t* dst, const uint8_t* a, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] ^= a[i];
}
}  // namespace

struct BufferCipher::Impl {
  CryptoPP::AES::Encryption enc;
  CryptoPP::AES::Decryption dec;
  uint8_t f0[kBlock];
};

void Ripemd256(const uint8_t* data, size_t n, uint8_t digest[32]) {
  CryptoPP::RIPEMD256().CalculateDigest(digest, data, n);
}

BufferCipher::BufferCipher() : impl_(new Impl) {}

BufferCipher::BufferCipher(const uint8_t* keyText, size_t n) : impl_(new Impl) {
  uint8_t key[32];
  Ripemd256(keyText, n, key);
  setAesKey(key);
  std::memset(key, 0, sizeof key);
}

std::unique_ptr<BufferCipher> BufferCipher::FromAesKey(const uint8_t key[32]) {
  std::unique_ptr<BufferCipher> c(new BufferCipher());
  c->setAesKey(key);
  return c;
}

void BufferCipher::setAesKey(const uint8_t key[32]) {
  impl_->enc.SetKey(key, 32);
  impl_->dec.SetKey(key, 32);
  uint8_t zero[kBlock] = {};
  impl_->enc.ProcessBlock(zero, impl_->f0);
}

BufferCipher::BufferCipher(const std::string& keyText)
    : BufferCipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size()) {}

BufferCipher::~BufferCipher() = default;

void BufferCipher::encrypt(uint8_t* buf, size_t n) const {
  uint8_t f[kBlock], t[kBlock];
  std::memcpy(f, impl_->f0, kBlock);
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    XorBlock(buf + i, f, kBlock);
    impl_->enc.ProcessBlock(buf + i);  // C = E(P ^ F)
    XorBlock(f, buf + i, kBlock);      // F = C ^ F
  }
  if (i < n) {
    impl_->enc.ProcessBlock(f, t);
    XorBlock(buf + i, t, n - i);
  }
}

void BufferCipher::decrypt(uint8_t* buf, size_t n) const {
  uint8_t f[kBlock];
  std::memcpy(f, impl_->f0, kBlock);
  const size_t whole = n / kBlock * kBlock;
  if (whole > 0) {
    // A block's feedback depends on the ciphertext before it only, so all
    // blocks are deciphered in one pass (P = D(C) ^ F), which the cipher
    // runs several blocks at a time.
    thread_local std::vector<uint8_t> feed;
    feed.resize(whole);
    for (size_t i = 0; i < whole; i += kBlock) {
      std::memcpy(feed.data() + i, f, kBlock);
      XorBlock(f, buf + i, kBlock);  // F = C ^ F
    }
    impl_->dec.AdvancedProcessBlocks(buf, feed.data(), buf, whole, 0);
  }
  if (whole < n) {
    uint8_t t[kBlock];
    impl_->enc.ProcessBlock(f, t);
    XorBlock(buf + whole, t, n - whole);
  }
}

uint16_t Crc16Arc(const uint8_t* data, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

uint32_t Crc32(const uint8_t* data, size_t n) {
  CryptoPP::CRC32 crc;
  uint8_t digest[4];
  crc.CalculateDigest(digest, data, n);
  // Crypto++ emits the final value least significant byte first.
  return GetU32(digest);
}

std::string CheckText(const uint8_t* data, size_t n) {
  const uint32_t crc = Crc32(data, n);
  uint8_t le[4];
  PutU32(le, crc);
  std::string out;
  CryptoPP::StringSource src(le, sizeof le, true,
                             new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
  return out;
}

void WriteCheckText(uint8_t* dst, size_t space, const uint8_t* data, size_t n) {
  std::memset(dst, 0, space);
  if (space == 0) return;
  const std::string text = CheckText(data, n);
  const size_t len = std::min(text.size(), space - 1);
  dst[0] = static_cast<uint8_t>(len);
  std::memcpy(dst + 1, text.data(), len);
}

bool CheckTextMatches(const uint8_t* stored, size_t space, const uint8_t* data, size_t n) {
  if (space == 0) return false;
  const std::string text = CheckText(data, n);
  const size_t len = stored[0];
  if (len + 1 > space || len != std::min(text.size(), space - 1)) return false;
  return std::memcmp(stored + 1, text.data(), len) == 0;
}

KeyBlock CreateKeyBlock(const std::string& password, uint8_t masterKey[kMasterKeySize]) {
  if (password.size() > kMaxDatabasePasswordLength)
    throw EngineError("Password length should be shorter then 32");
  CryptoPP::AutoSeededRandomPool rng;
  rng.GenerateBlock(masterKey, kMasterKeySize);
  KeyBlock block;
  std::memcpy(block.encryptedKey, masterKey, kMasterKeySize);
  BufferCipher(password).encrypt(block.encryptedKey, kMasterKeySize);
  block.check = Crc16Arc(masterKey, kMasterKeySize);
  return block;
}

bool CheckPassword(const std::string& password, const KeyBlock& block,
                   uint8_t masterKey[kMasterKeySize]) {
  uint8_t key[kMasterKeySize];
  std::memcpy(key, block.encryptedKey, kMasterKeySize);
  BufferCipher(password).decrypt(key, kMasterKeySize);
  // Only the low 16 bits carry the check value.
  if ((block.check & 0xFFFF0000u) != 0 || Crc16Arc(key, kMasterKeySize) != block.check) return false;
  std::memcpy(masterKey, key, kMasterKeySize);
  return true;
}

std::string PageKeyText(const uint8_t masterKey[kMasterKeySize]) {
  std::string text(reinterpret_cast<const char*>(masterKey), kMasterKeySize);
  text.push_back('\0');
  return text;
}

}  // namespace lark::engine
