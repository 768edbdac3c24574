/*
 * Checks TableCipher on a record image, on a memo buffer and on a whole table that has its own
 * password. EncodeRecord enciphers the value bytes and leaves the row id untouched. It then writes
 * a plain check text of the plain values at a given offset, which Fits and DecodeRecord use to
 * tell a wrong password apart. The table test checks that neither names nor memo text appear in
 * the files. Opening then needs exactly the same password, and a wrong or missing one each gives
 * its own message.
 */
#include "engine/src/crypto/table_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/src/errors.h"

namespace crypto_table_cipher_test {

using namespace lark::engine;

TEST(TableCipher, RecordValuesEncryptedBehindAPlainCheckText) {
  // 21 bytes of values, then row id (4), null bits (1), check text (13).
  std::vector<uint8_t> img(40, 0);
  const char values[] = "Savings account 12345";
  std::memcpy(img.data(), values, 21);
  img[21] = 7;
  const std::vector<uint8_t> plain = img;
  TableCipher c("table pw");
  // 21 is the length of the values and 26 is where the check text begins.
  c.EncodeRecord(img.data(), 21, 26);
  EXPECT_NE(std::memcmp(img.data(), values, 21), 0);
  EXPECT_EQ(img[21], 7);                               // row id stays plain
  EXPECT_EQ(img[26], 8);                               // 8-character check text
  EXPECT_EQ(std::string(img.begin() + 27, img.begin() + 35), CheckText(plain.data(), 21));
  EXPECT_TRUE(c.Fits(img.data(), 21, 26));
  // The password comparison is case sensitive: "table PW" does not fit.
  EXPECT_FALSE(TableCipher("table PW").Fits(img.data(), 21, 26));

  std::vector<uint8_t> wrong = img;
  try {
    // A wrong password throws instead of leaving deciphered garbage in the buffer.
    TableCipher("other").DecodeRecord(wrong.data(), 21, 26);
    FAIL() << "wrong password decoded";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Error in TTblDataManager.ChangeBufferEncryption - crc error, decoding");
  }
  c.DecodeRecord(img.data(), 21, 26);
  // Only the first 26 bytes (values, row id and null bits) must equal the original; the check text
  // stays in place.
  EXPECT_EQ(std::vector<uint8_t>(img.begin(), img.begin() + 26), std::vector<uint8_t>(plain.begin(), plain.begin() + 26));
}

TEST(TableCipher, MemoValuesRoundTrip) {
  TableCipher c("memo");
  std::vector<uint8_t> v(1000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);
  auto e = v;
  c.Encrypt(e.data(), e.size());
  EXPECT_NE(e, v);
  c.Decrypt(e.data(), e.size());
  EXPECT_EQ(e, v);
}

#include <filesystem>
#include <fstream>

#include "engine/tbl.h"

namespace {

std::string FileText(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the text of the exception Open throws, or an empty string when the table opened.
std::string OpenMessage(TTblTable& t) {
  try {
    t.Open();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(TableCipher, TableWithItsOwnPassword) {
  char tmpl[] = "/tmp/ll_tablepw_XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  auto define = [&](TTblTable& t, const std::string& pw) {
    t.DatabaseName = dir;
    t.TableName = "Secret";
    t.Password = pw;
    t.FieldDefs.Add("Name", FieldType::ftString, 30);
    t.FieldDefs.Add("Note", FieldType::ftMemo);
  };
  {
    TTblTable t;
    define(t, "table pw");
    t.CreateTable();
    t.Open();
    for (const char* name : {"Visible Name One", "Visible Name Two"}) {
      t.Insert();
      t.FieldByName("Name").SetAsString(name);
      t.FieldByName("Note").SetAsString(std::string("memo text of ") + name);
      t.Post();
    }
    t.Close();
  }
  const std::string dat = FileText(dir + "Secret.dat");
  ASSERT_GT(dat.size(), 279u);
  // A table with its own password shows 1 in the byte at offset 278 of the .dat file.
  EXPECT_EQ(dat[278], 1);
  EXPECT_EQ(dat.find("Visible Name"), std::string::npos);
  EXPECT_EQ(FileText(dir + "Secret.bdf").find("memo text"), std::string::npos);

  TTblTable wrong, none, right;
  define(wrong, "table PW");
  define(none, "");
  define(right, "table pw");
  // A wrong password and an empty one give different messages.
  EXPECT_EQ(OpenMessage(wrong), "TTblDataset.OpenTable - invalid password.");
  EXPECT_EQ(OpenMessage(none), "TTblDataset.OpenTable - no password specified.");
  ASSERT_EQ(OpenMessage(right), "");
  right.First();
  EXPECT_EQ(right.FieldByName("Name").AsString(), "Visible Name One");
  EXPECT_EQ(right.FieldByName("Note").AsString(), "memo text of Visible Name One");
  right.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace crypto_table_cipher_test
