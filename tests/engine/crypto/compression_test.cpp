/*
 * Checks the zlib helpers on a raw buffer and on memo values stored through a table under each
 * blob compression level. The stream test covers the header byte, the round trip, the exact output
 * length the decompressor requires, damaged input and an impossible claimed size. The table test
 * writes one 20000-byte memo per level and reads the recorded level byte from the .dat file. It
 * also checks the .bdf size and reads the value back through a freshly opened table.
 */
#include "engine/src/crypto/compression.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/src/dataset/tbl_internals.h"
#include "engine/tbl.h"

namespace crypto_compression_test {

using namespace lark::engine;

namespace {

// Reads the whole file in binary. A file that cannot be opened gives an empty string.
std::string FileText(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Compression, ZlibStreamRoundTripAndDamage) {
  const std::string text(5000, 'q');
  const Bytes z = ZlibCompress(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 1);
  // 5000 identical bytes at level 1 shrink to less than 100 bytes.
  EXPECT_LT(z.size(), 100u);
  EXPECT_EQ(z[0], 0x78);  // zlib header
  Bytes out;
  ASSERT_TRUE(ZlibDecompress(z.data(), z.size(), text.size(), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
  // The expected size must match exactly: asking for one byte more than the stream holds is
  // refused.
  EXPECT_FALSE(ZlibDecompress(z.data(), z.size(), text.size() + 1, out));
  Bytes bad = z;
  bad[bad.size() / 2] ^= 0xFF;
  EXPECT_FALSE(ZlibDecompress(bad.data(), bad.size(), text.size(), out));
  // A claimed size no stream of that length can reach is refused up front.
  EXPECT_FALSE(ZlibDecompress(z.data(), z.size(), size_t(1) << 40, out));
}

TEST(Compression, MemoLevelsRecordedInTheTable) {
  // mkdtemp fills in the X's. Each level gets its own table, M0 to M3, in this folder.
  char tmpl[] = "/tmp/ll_compress_XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  const std::string memo(20000, 'm');
  // clFastest stores a zlib stream; the PPMd levels store the value as it is
  // and record level 0.
  const std::pair<TBlobCompression, int> cases[] = {
      {TBlobCompression::clNone, 0}, {TBlobCompression::clFastest, 1},
      {TBlobCompression::clDefault, 0}, {TBlobCompression::clMax, 0}};
  int n = 0;
  for (auto [level, recorded] : cases) {
    const std::string name = "M" + std::to_string(n++);
    {
      TTblTable t;
      t.DatabaseName = dir;
      t.TableName = name;
      TblInternals::BlobCompression(t) = level;
      t.FieldDefs.Add("Note", FieldType::ftMemo);
      t.CreateTable();
      t.Open();
      t.Insert();
      t.FieldByName("Note").SetAsString(memo);
      t.Post();
      t.Close();
    }
    // The test reads the byte at offset 277 of the .dat file as the recorded level.
    EXPECT_EQ(FileText(dir + name + ".dat")[277], recorded) << name;
    const size_t bdf = FileText(dir + name + ".bdf").size();
    // Only the zlib level shrinks the repeated memo below 2000 bytes; the other levels keep at
    // least the full value in the .bdf.
    if (recorded == 1) EXPECT_LT(bdf, 2000u);
    else EXPECT_GE(bdf, memo.size());
    // A new object reads the memo back from the files for every level, whatever was stored.
    TTblTable t;
    t.DatabaseName = dir;
    t.TableName = name;
    t.Open();
    EXPECT_EQ(t.FieldByName("Note").AsString(), memo);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace crypto_compression_test
