/*
 * Checks the buffer cipher, its Ripemd256 key hashing, the CRC check values and the password key
 * blocks against published values and against ModelEncrypt. ModelEncrypt is an independent,
 * block-by-block model of the chaining built from the library's raw AES, so tests can compare
 * BufferCipher output with it byte for byte. Decrypting each result must give back the plain
 * bytes. Stored check texts are a length byte followed by the text, and a changed bit must make
 * the match fail. Key blocks wrap a master key that changes on every call under a password limited
 * to 32 characters.
 */
#include "engine/src/crypto/cipher.h"

#include <cryptopp/aes.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/src/errors.h"

namespace crypto_cipher_test {

using namespace lark::engine;

namespace {

// Reads two hex digits at a time. The loop needs i + 1 < size, so a trailing odd digit is dropped:
// "abc" gives one byte. std::stoi throws on a pair that holds no hex digit.
std::vector<uint8_t> Hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Copies the characters as raw bytes, with no terminator added.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The chaining written out from its definition, block by block, with the
// library's raw AES, as an independent model of BufferCipher::encrypt.
std::vector<uint8_t> ModelEncrypt(const std::string& keyText, std::vector<uint8_t> p) {
  // The AES-256 key is the 32-byte Ripemd256 digest of the key text, never the text itself.
  uint8_t key[32];
  Ripemd256(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), key);
  CryptoPP::AES::Encryption aes(key, 32);
  uint8_t f[16] = {};
  // The running mask F starts as the encryption of a zero block under this key, so every buffer
  // begins from the same F.
  aes.ProcessBlock(f);
  size_t i = 0;
  // For each full block, C = AES(P xor F) and then F ^= C, so every block's mask depends on all
  // earlier ciphertext. A 37-byte buffer chains blocks 0 and 16 and leaves i = 32.
  for (; i + 16 <= p.size(); i += 16) {
    uint8_t x[16];
    for (int j = 0; j < 16; ++j) x[j] = p[i + j] ^ f[j];
    aes.ProcessBlock(x);
    for (int j = 0; j < 16; ++j) { p[i + j] = x[j]; f[j] ^= x[j]; }
  }
  // A tail of 1 to 15 bytes is XORed with AES(F) rather than padded, so the length never changes.
  // For 37 bytes, bytes 32 to 36 take t[0] to t[4].
  if (i < p.size()) {
    uint8_t t[16];
    // The two-argument ProcessBlock writes into t and leaves f unchanged.
    aes.ProcessBlock(f, t);
    for (size_t j = i; j < p.size(); ++j) p[j] ^= t[j - i];
  }
  return p;
}

}  // namespace

// Includes a null pointer with length 0, which must hash as the empty message.
TEST(Ripemd256, PublishedVectors) {
  uint8_t d[32];
  Ripemd256(nullptr, 0, d);
  EXPECT_EQ(std::vector<uint8_t>(d, d + 32),
            Hex("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"));
  Ripemd256(reinterpret_cast<const uint8_t*>("abc"), 3, d);
  EXPECT_EQ(std::vector<uint8_t>(d, d + 32),
            Hex("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"));
}

TEST(BufferCipher, Aes256Fips197VectorThroughTheChaining) {
  // FIPS-197 C.3: one full block is AES(P xor F0), so decrypting the published
  // ciphertext yields P xor F0, and F0 itself is AES(0) under the same key.
  const auto key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const auto plain = Hex("00112233445566778899aabbccddeeff");
  const auto cipher = Hex("8ea2b7ca516745bfeafc49904b496089");
  // FromAesKey takes the 32 raw key bytes with no hashing, which is why the same bytes can key the
  // library's AES directly below.
  auto c = BufferCipher::FromAesKey(key.data());
  CryptoPP::AES::Encryption aes(key.data(), 32);
  uint8_t f0[16] = {};
  aes.ProcessBlock(f0);

  std::vector<uint8_t> buf(plain);
  for (int i = 0; i < 16; ++i) buf[i] ^= f0[i];
  c->encrypt(buf.data(), buf.size());
  EXPECT_EQ(buf, cipher);
  c->decrypt(buf.data(), buf.size());
  // Decryption gives back P xor F0, and removing F0 must restore the published plaintext.
  for (int i = 0; i < 16; ++i) buf[i] ^= f0[i];
  EXPECT_EQ(buf, plain);
}

// 37 bytes are two full blocks plus a 5-byte tail, so the chained path and the tail path both run.
// The size check shows that nothing is padded.
TEST(BufferCipher, ThirtySevenBytesRoundTripAndMatchModel) {
  std::vector<uint8_t> plain(37);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
  BufferCipher c(std::string("secret"));
  auto buf = plain;
  c.encrypt(buf.data(), buf.size());
  EXPECT_EQ(buf.size(), 37u);
  EXPECT_NE(buf, plain);
  EXPECT_EQ(buf, ModelEncrypt("secret", plain));
  c.decrypt(buf.data(), buf.size());
  EXPECT_EQ(buf, plain);
}

// Two equal buffers enciphered one after the other by the same object come out equal, so no
// chaining state carries over from one call to the next.
TEST(BufferCipher, EveryBufferRestartsFromF0) {
  BufferCipher c(std::string("k"));
  std::vector<uint8_t> a(48, 0x55), b(48, 0x55);
  c.encrypt(a.data(), a.size());
  c.encrypt(b.data(), b.size());
  EXPECT_EQ(a, b);
  // Tails shorter than a block still round-trip, and so do page-sized
  // buffers of varied bytes, whose blocks are deciphered together.
  for (size_t n : {1u, 15u, 17u, 31u, 8160u, 8165u}) {
    // Lengths 1 and 15 are tail only, 17 and 31 are one block plus a tail, 8160 is 510 full blocks
    // and 8165 adds a 5-byte tail. Every third byte is varied so that neighbouring blocks differ.
    std::vector<uint8_t> p(n, 0xA5), q;
    for (size_t i = 0; i < n; i += 3) p[i] = static_cast<uint8_t>(i * 31 + n);
    q = p;
    c.encrypt(q.data(), n);
    EXPECT_EQ(q, ModelEncrypt("k", p));
    c.decrypt(q.data(), n);
    EXPECT_EQ(q, p);
  }
}

// encryptEach works through an array of buffer pointers, and each buffer must equal its own model
// output, so each one restarts from F0 whatever group it is enciphered in.
TEST(BufferCipher, BuffersEncipheredSideBySideMatchTheModelEach) {
  BufferCipher c(std::string("pages"));
  // Counts that use every grouping of buffers, lengths with and without a
  // partial last block.
  for (size_t n : {8160u, 37u}) {
    for (size_t count : {1u, 2u, 3u, 5u, 8u, 13u}) {
      // Every buffer gets a different pattern (the b * 101 term), so a buffer enciphered with
      // another's state would not match its model.
      std::vector<std::vector<uint8_t>> plain(count, std::vector<uint8_t>(n)), work;
      for (size_t b = 0; b < count; ++b)
        for (size_t i = 0; i < n; ++i) plain[b][i] = static_cast<uint8_t>(i * 13 + b * 101 + (i >> 8));
      work = plain;
      std::vector<uint8_t*> ptrs;
      for (auto& w : work) ptrs.push_back(w.data());
      c.encryptEach(ptrs.data(), count, n);
      for (size_t b = 0; b < count; ++b) EXPECT_EQ(work[b], ModelEncrypt("pages", plain[b])) << count << " " << b;
    }
  }
}

// CheckText renders the four CRC-32 bytes as the 8-character text. WriteCheckText stores a length
// byte (8) in front of it, inside a 13-byte field.
TEST(CheckValues, Crc16ArcAndCrc32CheckText) {
  const auto s = Bytes("123456789");
  EXPECT_EQ(Crc16Arc(s.data(), s.size()), 0xBB3D);  // published check value
  EXPECT_EQ(Crc32(s.data(), s.size()), 0xCBF43926u);
  // CBF43926 least significant first is 26 39 F4 CB.
  EXPECT_EQ(CheckText(s.data(), s.size()), "Jjn0yw==");
  uint8_t stored[13];
  WriteCheckText(stored, sizeof stored, s.data(), s.size());
  EXPECT_EQ(stored[0], 8);
  EXPECT_TRUE(CheckTextMatches(stored, sizeof stored, s.data(), s.size()));
  // stored[3] lies inside the text, so a single flipped bit there must make CheckTextMatches fail.
  stored[3] ^= 1;
  EXPECT_FALSE(CheckTextMatches(stored, sizeof stored, s.data(), s.size()));
}

// A 32-character password is accepted and 33 characters are refused with the exact message.
// Changing only the last character must fail the check. block.check uses no bits above the low 16.
TEST(KeyBlock, PasswordCheckAndLengthLimit) {
  uint8_t key[32], back[32];
  const std::string pw32(32, 'x');
  KeyBlock block = CreateKeyBlock(pw32, key);
  EXPECT_EQ(block.check >> 16, 0u);
  EXPECT_TRUE(CheckPassword(pw32, block, back));
  EXPECT_EQ(0, std::memcmp(key, back, 32));
  EXPECT_FALSE(CheckPassword(std::string(31, 'x') + "X", block, back));

  try {
    CreateKeyBlock(std::string(33, 'x'), key);
    FAIL() << "33 characters accepted";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Password length should be shorter then 32");
  }
  // Two blocks from one password hold different master keys.
  uint8_t key2[32];
  KeyBlock block2 = CreateKeyBlock(pw32, key2);
  EXPECT_NE(0, std::memcmp(key, key2, 32));
  EXPECT_NE(0, std::memcmp(block.encryptedKey, block2.encryptedKey, 32));
  // PageKeyText gives 32 characters plus a trailing NUL, 33 in all.
  EXPECT_EQ(PageKeyText(key).size(), 33u);
  EXPECT_EQ(PageKeyText(key).back(), '\0');
}

}  // namespace crypto_cipher_test
