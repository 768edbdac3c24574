#include "engine/src/crypto/cipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/crc.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/ripemd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LL_HAVE_AESNI 1
#endif

#include "engine/src/bytes.h"
#include "engine/src/errors.h"

namespace lark::engine {

namespace {
constexpr size_t kBlock = 16;

inline void XorBlock(uint8_t* dst, const uint8_t* a, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] ^= a[i];
}
}  // namespace

#ifdef LL_HAVE_AESNI
// The engine's chaining mode straight on the processor's AES instructions,
// with the round keys kept in registers and up to kLanes buffers enciphered
// side by side (each block of a buffer waits for the one before it, so one
// buffer alone leaves the AES unit mostly idle). Used only where the
// processor has them; the library's path gives the same bytes everywhere.
namespace aesni {

constexpr size_t kRounds = 14;
constexpr size_t kLanes = 8;

bool Available() {
  static const bool yes = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
  return yes;
}

__attribute__((target("aes,sse4.1"))) inline __m128i Assist1(__m128i t1, __m128i t2) {
  t2 = _mm_shuffle_epi32(t2, 0xff);
  __m128i t4 = _mm_slli_si128(t1, 4);
  t1 = _mm_xor_si128(t1, t4);
  t4 = _mm_slli_si128(t4, 4);
  t1 = _mm_xor_si128(t1, t4);
  t4 = _mm_slli_si128(t4, 4);
  t1 = _mm_xor_si128(t1, t4);
  return _mm_xor_si128(t1, t2);
}

__attribute__((target("aes,sse4.1"))) inline __m128i Assist2(__m128i t1, __m128i t3) {
  __m128i t4 = _mm_aeskeygenassist_si128(t1, 0x0);
  const __m128i t2 = _mm_shuffle_epi32(t4, 0xaa);
  t4 = _mm_slli_si128(t3, 4);
  t3 = _mm_xor_si128(t3, t4);
  t4 = _mm_slli_si128(t4, 4);
  t3 = _mm_xor_si128(t3, t4);
  t4 = _mm_slli_si128(t4, 4);
  t3 = _mm_xor_si128(t3, t4);
  return _mm_xor_si128(t3, t2);
}

// The AES-256 encryption key schedule: 15 round keys of 16 bytes.
__attribute__((target("aes,sse4.1"))) void ExpandKey(const uint8_t key[32], uint8_t out[kRounds + 1][16]) {
  __m128i k[kRounds + 1];
  __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
  __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
  k[0] = t1;
  k[1] = t3;
  // The round constant must be an immediate, hence one line per pair of keys.
#define LL_EXPAND_PAIR(i, rcon)                             \
  t1 = Assist1(t1, _mm_aeskeygenassist_si128(t3, rcon)); \
  k[i] = t1;                                              \
  t3 = Assist2(t1, t3);                                   \
  k[i + 1] = t3;
  LL_EXPAND_PAIR(2, 0x01)
  LL_EXPAND_PAIR(4, 0x02)
  LL_EXPAND_PAIR(6, 0x04)
  LL_EXPAND_PAIR(8, 0x08)
  LL_EXPAND_PAIR(10, 0x10)
  LL_EXPAND_PAIR(12, 0x20)
#undef LL_EXPAND_PAIR
  k[14] = Assist1(t1, _mm_aeskeygenassist_si128(t3, 0x40));
  for (size_t i = 0; i <= kRounds; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out[i]), k[i]);
}

// C = E(P ^ F), F = C ^ F over the whole blocks of `lanes` buffers at once;
// a partial last block is xored with E(F).
template <size_t Lanes>
__attribute__((target("aes,sse4.1"))) void EncryptLanes(const uint8_t rk[kRounds + 1][16], const uint8_t f0[16],
                                                         uint8_t* const* bufs, size_t n) {
  __m128i k[kRounds + 1];
  for (size_t i = 0; i <= kRounds; ++i) k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk[i]));
  __m128i f[Lanes], x[Lanes];
  for (size_t l = 0; l < Lanes; ++l) f[l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f0));
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (size_t l = 0; l < Lanes; ++l)
      x[l] = _mm_xor_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bufs[l] + i)), f[l]), k[0]);
    for (size_t r = 1; r < kRounds; ++r)
      for (size_t l = 0; l < Lanes; ++l) x[l] = _mm_aesenc_si128(x[l], k[r]);
    for (size_t l = 0; l < Lanes; ++l) {
      x[l] = _mm_aesenclast_si128(x[l], k[kRounds]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bufs[l] + i), x[l]);
      f[l] = _mm_xor_si128(f[l], x[l]);
    }
  }
  if (i < n) {
    for (size_t l = 0; l < Lanes; ++l) {
      __m128i t = _mm_xor_si128(f[l], k[0]);
      for (size_t r = 1; r < kRounds; ++r) t = _mm_aesenc_si128(t, k[r]);
      t = _mm_aesenclast_si128(t, k[kRounds]);
      uint8_t tb[kBlock];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tb), t);
      for (size_t b = 0; i + b < n; ++b) bufs[l][i + b] ^= tb[b];
    }
  }
}

void Encrypt(const uint8_t rk[kRounds + 1][16], const uint8_t f0[16], uint8_t* const* bufs, size_t count,
             size_t n) {
  // The last group runs all that are left side by side: a commit of three
  // pages takes as long as one of a single page.
  for (; count > 0; bufs += kLanes, count -= std::min(count, kLanes)) {
    switch (std::min(count, kLanes)) {
      case 1: EncryptLanes<1>(rk, f0, bufs, n); break;
      case 2: EncryptLanes<2>(rk, f0, bufs, n); break;
      case 3: EncryptLanes<3>(rk, f0, bufs, n); break;
      case 4: EncryptLanes<4>(rk, f0, bufs, n); break;
      case 5: EncryptLanes<5>(rk, f0, bufs, n); break;
      case 6: EncryptLanes<6>(rk, f0, bufs, n); break;
      case 7: EncryptLanes<7>(rk, f0, bufs, n); break;
      default: EncryptLanes<kLanes>(rk, f0, bufs, n); break;
    }
  }
}

}  // namespace aesni
#endif

struct BufferCipher::Impl {
  CryptoPP::AES::Encryption enc;
  CryptoPP::AES::Decryption dec;
  uint8_t f0[kBlock];
  bool fast = false;  // the round keys below are set
  uint8_t roundKeys[15][16];
  ~Impl() { std::memset(roundKeys, 0, sizeof roundKeys); }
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
#ifdef LL_HAVE_AESNI
  impl_->fast = aesni::Available();
  if (impl_->fast) aesni::ExpandKey(key, impl_->roundKeys);
#endif
}

BufferCipher::BufferCipher(const std::string& keyText)
    : BufferCipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size()) {}

BufferCipher::~BufferCipher() = default;

void BufferCipher::encryptEach(uint8_t* const* bufs, size_t count, size_t n) const {
#ifdef LL_HAVE_AESNI
  if (impl_->fast) {
    aesni::Encrypt(impl_->roundKeys, impl_->f0, bufs, count, n);
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) encrypt(bufs[i], n);
}

void BufferCipher::encrypt(uint8_t* buf, size_t n) const {
#ifdef LL_HAVE_AESNI
  if (impl_->fast) {
    aesni::Encrypt(impl_->roundKeys, impl_->f0, &buf, 1, n);
    return;
  }
#endif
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
