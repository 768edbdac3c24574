// Table files: byte layout, record moves on delete, index rebuilds, write-behind
// and memo storage, on memory and directory storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/src/locale/collation.h"
#include "engine/src/store/directory_store.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/data_manager.h"

namespace table_table_files_test {

using namespace lark::engine;

namespace {

// Text fields get textSize as their declared size and other types get 0; the row identifier is
// named "id77", so the automatic indexes in these tests are "@id77" first and then "@" plus each
// field name.
TableDefinition Definition(std::vector<std::pair<std::string, FieldType>> fields, int textSize = 20) {
  TableDefinition s;
  for (auto& [n, t] : fields) {
    FieldInfo f;
    f.name = n;
    f.type = t;
    f.size = IsTextType(t) ? textSize : 0;
    f.dataSize = DataSizeOf(t, f.size);
    s.layout.fields.push_back(f);
  }
  s.layout.idName = "id77";
  s.layout.Compute();
  s.indexes = AutomaticIndexes(s.layout, true);
  return s;
}

Bytes FileBytes(FileStore& st, const std::string& name) {
  auto f = st.open(name, false);
  Bytes b(f->size());
  f->read(0, b.data(), b.size());
  return b;
}

// Sets an integer field in a record image and clears its null bit, bit f % 8 of byte f / 8 after
// nullOffset; field 9, for example, is bit 1 of the second byte.
void PutInt(TTblDataManager& m, Bytes& img, int f, int32_t v) {
  PutU32(img.data() + m.layout().fields[f].offset, static_cast<uint32_t>(v));
  img[m.layout().nullOffset + f / 8] &= uint8_t(~(1u << (f % 8)));
}

// Inserts a record with only field 0 set and no memo values, returning the record number Insert
// gives it.
RecNo Add(TTblDataManager& m, int32_t v) {
  Bytes img = m.BlankImage();
  PutInt(m, img, 0, v);
  return m.Insert(img, {});
}

// Collects field 0 of each record in the order of the given index, as a readable picture of that
// order.
std::vector<int64_t> Walk(TTblDataManager& m, int index) {
  std::vector<int64_t> r;
  m.Order(index).ForEach([&](RecNo rec) { r.push_back(m.GetInteger(rec, 0)); });
  return r;
}

}  // namespace

// "123456789" is the usual check input for CRC-32.
TEST(TableFiles, CheckTextIsCrc32InBase64) {
  const char* s = "123456789";
  EXPECT_EQ(CheckText(reinterpret_cast<const uint8_t*>(s), 9), "Jjn0yw==");
}

// nullBytes is one per eight fields, rounded up (121 fields need 16); the header is 284 bytes plus
// 267 per field.
TEST(TableFiles, RecordGeometry) {
  struct Case {
    int fields;
    int nullBytes, trailer;
  } cases[] = {{1, 1, 32}, {9, 2, 32}, {16, 2, 32}, {121, 16, 33}};
  for (auto c : cases) {
    TableLayout l;
    for (int i = 0; i < c.fields; ++i) l.fields.push_back({"f" + std::to_string(i), FieldType::ftInteger, 0, 4});
    l.Compute();
    EXPECT_EQ(l.nullBytes, c.nullBytes) << c.fields;
    EXPECT_EQ(l.recordSize - l.fieldsSize, c.trailer) << c.fields;
    EXPECT_EQ(l.headerSize, 284u + 267u * c.fields);
  }
}

// With no memo field, Create makes neither blob file.
TEST(TableFiles, HeaderBytesAndNoMemoFiles) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}, {"S", FieldType::ftString}}));
  EXPECT_FALSE(st.exists("T.bif"));
  EXPECT_FALSE(st.exists("T.bdf"));
  // The lower-case name finds the file created as "T".
  Bytes b = FileBytes(st, "t.dat");
  // A new table's data file is only its header: 284 bytes plus one 267-byte descriptor for each of
  // the two fields.
  ASSERT_EQ(b.size(), 284u + 2 * 267u);
  EXPECT_EQ(GetLPText(b.data() + 4, 256), "id77");
  EXPECT_EQ(GetU32(b.data() + 260), 2u);
  // The engine version, 4.5, is at offset 268, where the version test later writes 5.0.
  EXPECT_EQ(GetF64(b.data() + 268), 4.5);
  EXPECT_EQ(b[276], 252);
  EXPECT_EQ(b[284 + 256], 3);  // ftInteger
  // Part of the second field's descriptor: 21 matches the declared text size of 20 plus its ending
  // zero.
  EXPECT_EQ(GetU32(b.data() + 284 + 267 + 259), 21u);
}

TEST(TableFiles, DeleteMovesLastRecordAndFixesOrders) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}}));
  {
    TTblDataManager m(st, "T", false);
    Add(m, 30);
    Add(m, 10);
    Add(m, 20);
    // Deleting record 0 moves the last record into its slot instead of shifting the others, so
    // slot 0 now holds 20 with row id 3 and slot 1 still holds 10.
    m.Delete(0);
    EXPECT_EQ(m.RecordCount(), 2u);
    EXPECT_EQ(m.GetInteger(0, 0), 20);  // the former third record
    EXPECT_EQ(m.RowId(0), 3u);
    m.Close();
  }
  Bytes idx = FileBytes(st, "T.idx");
  std::vector<IndexInfo> defs;
  std::vector<std::vector<RecNo>> orders;
  std::vector<std::string> names;
  Bytes dat = FileBytes(st, "T.dat");
  // DecodeIndexFile takes the value at offset 280 of the data file, which is compared with the
  // stored index file, and the expected count of two indexes.
  ASSERT_EQ(DecodeIndexFile(idx, GetU32(dat.data() + 280), 2, defs, orders, names), IndexFileState::kComplete);
  ASSERT_EQ(orders.size(), 2u);                    // "@id77", "@A"
  EXPECT_EQ(orders[0], (std::vector<RecNo>{1, 0}));  // row ids 2, 3
  EXPECT_EQ(orders[1], (std::vector<RecNo>{1, 0}));  // 10, 20
}

// An index file older than its table: after records were only added (a
// close leaves it so for a few of them) the stored orders still hold for the
// first records and the rest are placed; after any other change (a crash
// leaves such a file) the orders are rebuilt from the records and written.
TEST(TableFiles, IndexFileBehindItsTableIsPlacedOrRebuilt) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    MemoryStore st;
    TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}}));
    Bytes oldIdx;
    {
      TTblDataManager m(st, "T", false);
      Add(m, 5);
      Add(m, 9);
      m.Close();
      // The index file as it stood after the first two records, put back below to make it older
      // than the table.
      oldIdx = FileBytes(st, "T.idx");
    }
    {
      TTblDataManager m(st, "T", false);
      Add(m, 1);
      Add(m, 3);
      if (edited) {
        Bytes img = m.BlankImage();
        PutInt(m, img, 0, 7);
        // Record 1 held 9; changing it to 7 is the edit that no stored order can account for.
        m.Update(1, img.data(), {});
      }
      m.Close();
    }
    auto f = st.open("T.idx", false);
    f->truncate(0);
    f->write(0, oldIdx.data(), oldIdx.size());
    // The handle is released before the table is opened again.
    f.reset();
    TTblDataManager m(st, "T", false);
    // Unedited, the stored order for 5 and 9 still holds and 1 and 3 are placed into it; edited,
    // the order is rebuilt and shows 7.
    EXPECT_EQ(Walk(m, 1), edited ? (std::vector<int64_t>{1, 3, 5, 7}) : (std::vector<int64_t>{1, 3, 5, 9}));
    EXPECT_EQ(m.Check(), std::vector<std::string>());
    m.Close();
    // Two added records wait for later; a rebuilt file is written at once.
    EXPECT_EQ(FileBytes(st, "T.idx") == oldIdx, !edited);
    if (edited) {
      // A rebuilt index file starts with the same value the data file holds at offset 280.
      EXPECT_EQ(GetU32(FileBytes(st, "T.idx").data()), GetU32(FileBytes(st, "T.dat").data() + 280));
    }
  }
}

// The check compares stored orders with the records, but not orders of text
// keys built under another collation than the one in force: those are
// rebuilt from the records before any use.
TEST(TableFiles, CheckPassesOverTextOrdersOfAnotherCollation) {
  // A locale that ranks each byte by its own value, giving a text order other than the default.
  EngineLocale bytes = DefaultEngineLocale();
  for (int c = 0; c < 256; ++c) bytes.ranks[c] = static_cast<uint16_t>(c);
  for (bool otherCollation : {false, true}) {
    SCOPED_TRACE(otherCollation);
    MemoryStore st;
    TTblDataManager::Create(st, "T", Definition({{"S", FieldType::ftString}}));
    {
      TTblDataManager m(st, "T", false);
      for (const char* text : {"b", "a", "c"}) {
        Bytes img = m.BlankImage();
        // Two bytes copy the letter and its ending zero; the next line clears field 0's null bit.
        std::memcpy(img.data() + m.layout().fields[0].offset, text, 2);
        img[m.layout().nullOffset] &= uint8_t(~1u);
        m.Insert(img, {});
      }
      m.Close();
    }
    // Swap the first two entries of the last order ("@S", after "@id77" and "@@S").
    auto f = st.open("T.idx", false);
    // The last order's three 4-byte entries end just before the collation stamp at the end of the
    // file.
    const uint64_t at = f->size() - kCollationStampSize - 3 * 4;
    uint8_t e[8];
    ASSERT_EQ(f->read(at, e, 8), 8u);
    std::swap_ranges(e, e + 4, e + 4);
    f->write(at, e, 8);
    // The locale is changed before the open so the orders are judged under it, and restored right
    // after Check so later cases run under the default.
    if (otherCollation) SetEngineLocale(bytes);
    TTblDataManager m(st, "T", true);
    const auto problems = m.Check();
    SetEngineLocale(DefaultEngineLocale());
    if (otherCollation) EXPECT_TRUE(problems.empty()) << problems.front();
    else EXPECT_EQ(problems, (std::vector<std::string>{"Table \"T\": index \"@S\" is out of order at entry 0"}));
  }
}

TEST(TableFiles, UnreadableIndexFileFallsBackToRowIdIndex) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}}));
  {
    TTblDataManager m(st, "T", false);
    Add(m, 2);
    Add(m, 1);
  }
  // Cut to 10 bytes, the index file holds only the row identifier index, so the walk follows
  // insertion order.
  st.open("T.idx", false)->truncate(10);
  TTblDataManager m(st, "T", false);
  EXPECT_EQ(m.IndexCount(), 1);  // only one "@" name could be read: row identifier index only
  EXPECT_EQ(m.GetIndex(0).name, "@id77");
  EXPECT_EQ(Walk(m, 0), (std::vector<int64_t>{2, 1}));
}

TEST(TableFiles, WriteLogIsReadBeforeItIsFlushed) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}}));
  TTblDataManager m(st, "T", false);
  Add(m, 42);
  // Not yet written (write-behind), yet readable.
  EXPECT_EQ(GetU32(FileBytes(st, "T.dat").data() + 264), 0u);
  EXPECT_EQ(m.GetInteger(0, 0), 42);
  m.Flush();
  Bytes dat = FileBytes(st, "T.dat");
  EXPECT_EQ(GetU32(dat.data() + 264), 1u);
  // Field A is at the start of the record and the first record begins right after the header.
  EXPECT_EQ(GetU32(dat.data() + m.layout().headerSize), 42u);
}

TEST(TableFiles, MemoValuesRoundTripAndDamageIsDetected) {
  // The same memo round trip and damage checks run for each of the compression settings 0, 1 and
  // 3.
  for (uint8_t compression : {0, 1, 3}) {
    MemoryStore st;
    auto def = Definition({{"A", FieldType::ftInteger}, {"M", FieldType::ftMemo}});
    def.layout.compression = compression;
    TTblDataManager::Create(st, "T", def);
    const std::string big(5000, 'x');
    {
      TTblDataManager m(st, "T", false);
      Bytes img = m.BlankImage();
      // The second argument to Insert pairs a field index with the memo text to store for it.
      m.Insert(img, {{1, "short"}});
      img = m.BlankImage();
      m.Insert(img, {{1, big}});
      img = m.BlankImage();
      m.Insert(img, {{1, "third"}});
      m.Delete(0);  // frees "short", moves "third" to 0
      m.Close();
    }
    {
      TTblDataManager m(st, "T", false);
      EXPECT_EQ(m.ReadBlob(0, 1), "third");
      EXPECT_EQ(m.ReadBlob(1, 1), big);
      Bytes img = m.BlankImage();
      m.Insert(img, {{1, "reuses freed block"}});
      EXPECT_EQ(m.ReadBlob(2, 1), "reuses freed block");
      m.Close();
      TTblDataManager again(st, "T", true);
      EXPECT_TRUE(again.Check().empty());
    }
    auto bdf = st.open("T.bdf", false);
    Bytes all(bdf->size());
    bdf->read(0, all.data(), all.size());
    // XOR with 0x55 damages every byte of the blob data, so the read must throw and Check must
    // report problems.
    for (auto& c : all) c ^= 0x55;
    bdf->write(0, all.data(), all.size());
    TTblDataManager m(st, "T", false);
    EXPECT_THROW(m.ReadBlob(1, 1), EngineError) << int(compression);
    EXPECT_FALSE(m.Check().empty());
  }
}

TEST(TableFiles, DamagedBlobHeadersFailTheOpen) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"M", FieldType::ftMemo}}));
  auto f = st.open("T.bif", false);
  // The blob index file is replaced with eight arbitrary bytes, which the open must reject as
  // corrupt blobs; FAIL runs only if the constructor returns.
  uint8_t junk[8] = {100, 0, 0, 0, 1, 2, 3, 4};
  f->write(0, junk, 8);
  f->truncate(8);
  try {
    TTblDataManager m(st, "T", false);
    FAIL();
  } catch (const TableOpenError& e) {
    EXPECT_EQ(e.kind, TableOpenError::kCorruptBlobs);
  }
}

TEST(TableFiles, DirectoryStoreKeepsDataAcrossOpens) {
  // The process id in the folder name keeps concurrent runs apart.
  auto dir = std::filesystem::temp_directory_path() / ("ll_tf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    DirectoryStore st(dir.string());
    TTblDataManager::Create(st, "Acc", Definition({{"A", FieldType::ftInteger}}));
    TTblDataManager m(st, "ACC", false);  // names match without regard to case
    // Values run from 100 down to 1, so the walk of the "@A" index starts at 1.
    for (int i = 0; i < 100; ++i) Add(m, 100 - i);
    m.Close();
  }
  {
    DirectoryStore st(dir.string());
    TTblDataManager m(st, "acc", false);
    EXPECT_EQ(m.RecordCount(), 100u);
    EXPECT_EQ(Walk(m, 1).front(), 1);
    EXPECT_TRUE(m.Check().empty());
  }
  std::filesystem::remove_all(dir);
}

TEST(TableFiles, OverLongDataFileIsCutAndBadVersionRefused) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}}));
  {
    TTblDataManager m(st, "T", false);
    Add(m, 1);
  }
  auto f = st.open("T.dat", false);
  const uint64_t size = f->size();
  uint8_t z[7] = {};
  // Seven zero bytes past the last record are cut off by the next open, which returns the file to
  // its former size.
  f->write(size, z, 7);
  { TTblDataManager m(st, "T", false); }
  EXPECT_EQ(st.open("T.dat", false)->size(), size);
  double v = 5.0;
  // Writes 5.0 over the stored version through the handle still open from above, so the next open
  // is refused.
  f->write(268, &v, 8);
  try {
    TTblDataManager m(st, "T", false);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(),
                 "Error in TTblDataManager.OpenTable - Invalid db engine version in file T.dat (version = 5.00, "
                 "internalCurrentVersion = 4.50) !");
  }
}

TEST(TableFiles, EditedKeysReachTheIndexFile) {
  MemoryStore st;
  TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}, {"B", FieldType::ftInteger}}));
  {
    TTblDataManager m(st, "T", false);
    for (int v : {5, 3, 9}) Add(m, v);
  }
  {
    // Only the order of "A" moves; the others stay in place in the file.
    TTblDataManager m(st, "T", false);
    // Copies record 0 as the manager holds it, so only field A changes, from 5 to 1.
    Bytes img(m.Record(0), m.Record(0) + m.layout().recordSize);
    PutInt(m, img, 0, 1);
    m.Update(0, img.data(), {});
    m.Close();
  }
  TTblDataManager m(st, "T", true);
  EXPECT_EQ(Walk(m, 1), (std::vector<int64_t>{1, 3, 9}));
  EXPECT_TRUE(m.Check().empty());
}

// Records added while an order is not in memory are placed when the order is
// needed, or merged into its stored form when the index file is written.
TEST(TableFiles, RecordsAddedToStoredOrdersTakeTheirPlaces) {
  enum Between { kNothing, kReadOrder, kDelete };
  for (Between between : {kNothing, kReadOrder, kDelete}) {
    SCOPED_TRACE(between);
    MemoryStore st;
    TTblDataManager::Create(st, "T", Definition({{"A", FieldType::ftInteger}, {"B", FieldType::ftInteger}}));
    std::vector<int64_t> want;
    {
      TTblDataManager m(st, "T", false);
      // Sixty-four records, 630 down to 0, are added and closed before the additions under test.
      for (int v = 630; v >= 0; v -= 10) {
        Add(m, v);
        want.push_back(v);
      }
    }
    auto add = [&](TTblDataManager& m, int v) {
      Add(m, v);
      want.push_back(v);
      std::sort(want.begin(), want.end());
    };
    {
      TTblDataManager m(st, "T", false);
      for (int v : {45, 5, 1000, 30}) add(m, v);
      if (between == kReadOrder) {
        EXPECT_EQ(Walk(m, 1), want);
        add(m, 61);
      }
      if (between == kDelete) {
        // Deleting record 0 removes 630; dropping 1000 from the sorted list and pushing it back
        // keeps the list sorted, since 1000 is the largest value.
        m.Delete(0);  // 630, replaced by the last record
        want.pop_back();
        want.erase(std::find(want.begin(), want.end(), 630));
        want.push_back(1000);
      }
      m.Close();
    }
    TTblDataManager m(st, "T", true);
    EXPECT_EQ(Walk(m, 1), want);
    // Field B is null in every record, yet the "@B" order still holds one entry per record.
    EXPECT_EQ(m.Order(2).size(), want.size());
    EXPECT_TRUE(m.Check().empty());
  }
}

}  // namespace table_table_files_test
