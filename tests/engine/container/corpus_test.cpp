// The damaged-file corpus: containers spoilt in known ways must be refused
// with their messages, and the fuzz body must come through all of them.
// With LL_CORPUS_OUT set, the files are also written there as fuzzer seeds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <zlib.h>

#include "engine/src/container/container.h"
#include "engine/src/container/journal.h"
#include "engine/src/errors.h"
#include "engine/src/table/data_manager.h"
#include "engine/tbl.h"
#include "tests/engine/container/test_bytes.h"
#include "tests/engine/support/container_fuzz.h"

namespace container_corpus_test {

using namespace lark::engine;
using namespace lark::engine::container;
namespace fs = std::filesystem;
using namespace container_test;

namespace {

constexpr size_t kCompactPage = 544;

// The same journal in the first layout an earlier version wrote: one header
// at 0 (CRC-32 at 368), frames from 512, and the header's frames a whole page.
Bytes FirstLayoutJournal(const Bytes& j) {
  JournalBase base;
  EXPECT_TRUE(DecodeJournalHeader(j.data(), 0, base));
  const size_t ps = size_t(base.pageSize);
  Bytes out(512, 0);
  std::memcpy(out.data(), j.data(), 368);
  std::memcpy(out.data(), "LLWAL001", 8);
  PutU32(out.data() + 368, uint32_t(::crc32(0, out.data(), 368)));
  uint32_t chain = FirstChecksum(base.salt);
  for (size_t off = kFramesAt; off + kFrameHeaderSize <= j.size();) {
    const int32_t page = GetI32(j.data() + off);
    const size_t n = FrameImageSize(base, page);
    if (uint64_t(GetI64(j.data() + off + 16)) != base.salt || off + kFrameHeaderSize + n > j.size()) break;
    Bytes frame(kFrameHeaderSize + ps, 0);
    std::memcpy(frame.data() + kFrameHeaderSize, j.data() + off + kFrameHeaderSize, n);
    chain = EncodeFrame(frame.data(), page, GetU32(j.data() + off + 4) == 1, uint64_t(GetI64(j.data() + off + 8)),
                        base.salt, chain, frame.data() + kFrameHeaderSize, ps);
    out.insert(out.end(), frame.begin(), frame.end());
    off += kFrameHeaderSize + n;
  }
  return out;
}

uint8_t* Page(Bytes& f, int32_t page) { return f.data() + kPartHeaderSize + size_t(page) * kCompactPage; }
uint8_t* Hdr(Bytes& f) { return f.data() + kPartHeaderSize; }

void FixPage(Bytes& f, int32_t page) {
  uint8_t* p = Page(f, page);
  uint32_t x = 0;
  for (size_t i = 32; i < kCompactPage; i += 4) x ^= container::GetU32(p + i);
  container::PutU32(p + 4, x);
}

void FixHeader(Bytes& f) { container::PutU32(Hdr(f) + 8, HeaderChecksum(Hdr(f))); }

// The directory page of item i in compact mode (one item per page).
int32_t DirPage(Bytes& f, int i) {
  int32_t page = container::GetI32(Hdr(f) + 40);
  while (i-- > 0) page = container::GetI32(Page(f, page));
  return page;
}

// Opens, lists and reads every file; returns the first error ("" if none).
std::string Replay(const std::string& path, const std::string& password) {
  try {
    auto s = OpenContainerFile(path, password);
    for (const auto& name : s->list()) {
      auto f = s->open(name, false);
      Bytes b(size_t(std::min<uint64_t>(f->size(), 1u << 20)));
      f->read(0, b.data(), b.size());
    }
  } catch (const EngineError& e) {
    return e.what();
  }
  return "";
}

// A container with one table of 20 records with memos.
void MakeTables(const std::string& path, const std::string& password) {
  TTblDatabase db;
  db.SetDatabaseName("CorpusDb");
  db.SetDatabaseFileName(path);
  db.Password = password;
  db.Open();
  TTblTable t;
  t.DatabaseName = "CorpusDb";
  t.TableName = "Ledger";
  t.FieldDefs.Add("Name", FieldType::ftString, 20);
  t.FieldDefs.Add("Amount", FieldType::ftCurrency);
  t.FieldDefs.Add("Note", FieldType::ftMemo);
  t.IndexDefs.Add("ByName", "Name", 0);
  t.CreateTable();
  t.Open();
  for (int i = 0; i < 20; ++i) {
    t.Insert();
    t.FieldByName("Name").SetAsString("row " + std::to_string(i));
    t.FieldByName("Amount").SetAsFloat(i * 1.5);
    t.FieldByName("Note").SetAsString(std::string(size_t(100 + 50 * i), char('a' + i)));
    t.Post();
  }
  t.Close();
}

class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ll_corpus_XXXXXX";
    dir_ = mkdtemp(tmpl);
    const std::string base = dir_ + "/base.sdb";
    CreateContainerFile(base, DatabaseFileMode::dfmCompact, "");
    {
      auto s = OpenContainerFile(base, "");
      const std::pair<const char*, size_t> files[] = {{"a.dat", 3000}, {"b.dat", 70000}, {"c.dat", 10}};
      for (auto [name, size] : files) {
        auto f = s->open(name, true);
        const Bytes b = Pattern(size, uint32_t(size));
        f->write(0, b.data(), b.size());
      }
    }
    plain_ = ReadAll(base);
    const std::string enc = dir_ + "/enc.sdb";
    CreateContainerFile(enc, DatabaseFileMode::dfmNormal, kFuzzPassword);
    {
      auto s = OpenContainerFile(enc, kFuzzPassword);
      auto f = s->open("t.dat", true);
      const Bytes b = Pattern(9000, 1);
      f->write(0, b.data(), b.size());
    }
    encrypted_ = ReadAll(enc);

    tablePath_ = dir_ + "/tables.sdb";
    MakeTables(tablePath_, kFuzzPassword);
    table_ = ReadAll(tablePath_);
  }

  // Changes one inner file of the table container through the store, so the
  // pages stay well-formed and only the table file is damaged.
  Bytes DamageTableFile(const std::string& file, const std::function<void(InnerFile&)>& damage) {
    WriteAll(tablePath_, table_);
    {
      auto s = OpenContainerFile(tablePath_, kFuzzPassword);
      auto f = s->open(file, false);
      damage(*f);
    }
    return ReadAll(tablePath_);
  }

  // Opens the table read-only and reads all records and memos: the first
  // error, or the number of records.
  static std::string ReplayTable(const Bytes& file, const std::string& path) {
    WriteAll(path, file);
    try {
      auto s = OpenContainerFile(path, kFuzzPassword);
      TTblDataManager m(*s, "Ledger", true);
      for (RecNo r = 0; r < m.RecordCount(); ++r) (void)m.ReadBlob(r, 2);
      return "records " + std::to_string(m.RecordCount());
    } catch (const EngineError& e) {
      return e.what();
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string dir_, tablePath_;
  Bytes plain_, encrypted_, table_;
};

TEST_F(CorpusTest, DamagedFilesAreRefusedWithTheirMessages) {
  const std::string open = "TTblDatabase.Open - Invalid password or corrupted database file.";
  const std::string chain = "TUserFilePageMapManager.GetMaps - Invalid page No in map chain.";
  struct Case {
    const char* name;
    bool encrypted;
    std::function<void(Bytes&)> damage;
    std::string message;  // of the first failure while opening and reading all
  };
  const Case cases[] = {
      {"header-byte", false, [](Bytes& f) { Hdr(f)[40] ^= 1; }, open},
      {"part-magic", false, [](Bytes& f) { f[5] ^= 1; }, open},
      {"no-part-header", false, [](Bytes& f) { f.resize(200); }, open},
      {"truncated-header", false, [](Bytes& f) { f.resize(kPartHeaderSize + 100); }, open},
      {"truncated-half", false, [](Bytes& f) { f.resize(f.size() / 2); },
       "TDIRManager.Load - can not load page, pageNo = "},
      {"pfs-byte", false, [](Bytes& f) { Page(f, 1)[100] ^= 0x10; },
       "TFreeSpaceManager.LoadPFS - can not load page, pageNo = 1"},
      {"sgam-byte", false, [](Bytes& f) { Page(f, 3)[40] ^= 0x10; },
       "TFreeSpaceManager.LoadGAM - can not load SGAM page, pageNo = 3"},
      {"dir-byte", false, [](Bytes& f) { Page(f, DirPage(f, 1))[300] ^= 1; },
       "TDIRManager.Load - can not load page, pageNo = "},
      {"data-byte", false,
       [](Bytes& f) {
         const int32_t map = container::GetI32(Page(f, DirPage(f, 0)) + 32);
         Page(f, container::GetI32(Page(f, map) + 32))[200] ^= 0x80;
       },
       "TUserFile.Read - can not load page, pageNo = "},
      {"map-outside-file", false,
       [](Bytes& f) {
         const int32_t map = container::GetI32(Page(f, DirPage(f, 0)) + 32);
         container::PutI32(Page(f, map) + 36, 999999);
         FixPage(f, map);
       },
       chain},
      {"map-chain-cycle", false,
       [](Bytes& f) {
         const int32_t map = container::GetI32(Page(f, DirPage(f, 1)) + 32);
         container::PutI32(Page(f, map), map);
         FixPage(f, map);
       },
       chain},
      {"file-size-huge", false,
       [](Bytes& f) {
         container::PutI64(Page(f, DirPage(f, 2)) + 32 + 4, int64_t(1) << 40);
         FixPage(f, DirPage(f, 2));
       },
       chain},
      {"dir-chain-cycle", false,
       [](Bytes& f) {
         const int32_t first = DirPage(f, 0);
         container::PutI32(Page(f, DirPage(f, 2)), first);
         container::PutI32(Hdr(f) + 36, 4);
         FixHeader(f);
       },
       "TDIRManager.Load - can not load page, pageNo = "},
      {"dir-count-huge", false,
       [](Bytes& f) {
         container::PutI32(Hdr(f) + 44, 1 << 30);
         FixHeader(f);
       },
       "TDIRManager.Load - can not load page, pageNo = "},
      {"pfs-count-short", false,
       [](Bytes& f) {
         container::PutI32(Hdr(f) + 32, 0);
         FixHeader(f);
       },
       "TFreeSpaceManager.Create - PFSPageCount * FPageSize < FExtentCount!"},
      {"gam-count-short", false,
       [](Bytes& f) {
         container::PutI32(Hdr(f) + 28, 0);
         FixHeader(f);
       },
       "TFreeSpaceManager.Create - GAMPageCount * FPageSize < FExtentCount!"},
      {"page-count-huge", false,
       [](Bytes& f) {
         container::PutI32(Hdr(f) + 48, 0x7FFFFFF0);
         FixHeader(f);
       },
       "TFreeSpaceManager.Create - PFSPageCount * FPageSize < FExtentCount!"},
      {"encrypted-header-key", true, [](Bytes& f) { Hdr(f)[60] ^= 1; }, open},
      {"encrypted-page-byte", true,
       [](Bytes& f) { f[kPartHeaderSize + 6 * 4096 + 100] ^= 1; },
       "TUserFile.Read - can not load page, pageNo = 6"},
      {"encryption-kind-unknown", true,
       [](Bytes& f) { f[kPartHeaderSize + 4 * 4096 + 9] = 2; },
       "TDIRManager.Load - can not load page, pageNo = 4"},
  };
  const char* out = std::getenv("LL_CORPUS_OUT");
  for (const auto& c : cases) {
    Bytes f = c.encrypted ? encrypted_ : plain_;
    c.damage(f);
    const std::string path = dir_ + "/" + c.name + ".sdb";
    WriteAll(path, f);
    if (out) WriteAll(std::string(out) + "/" + c.name + ".sdb", f);
    const std::string got = Replay(path, kFuzzPassword);
    EXPECT_EQ(got.substr(0, c.message.size()), c.message) << c.name << ": " << got;
    EXPECT_FALSE(c.message.empty());
    // The fuzz body, which also writes, comes through as well.
    OpenContainerForFuzz(f.data(), f.size());
  }
  if (out) {
    WriteAll(std::string(out) + "/plain.sdb", plain_);
    WriteAll(std::string(out) + "/encrypted.sdb", encrypted_);
  }
}

TEST_F(CorpusTest, DamagedTableFilesAreRefusedOrRead) {
  auto put32 = [](uint64_t at, uint32_t v) {
    return [at, v](InnerFile& f) {
      uint8_t b[4];
      container::PutU32(b, v);
      f.write(at, b, 4);
    };
  };
  struct Case {
    const char* name;
    const char* file;
    std::function<void(InnerFile&)> damage;
    std::string outcome;
  };
  const Case cases[] = {
      {"table-intact", "Ledger.dat", [](InnerFile&) {}, "records 20"},
      // A record count beyond the file keeps the records the file holds.
      {"record-count-huge", "Ledger.dat", put32(264, 0x7FFFFFFF), "records 20"},
      {"field-count-huge", "Ledger.dat", put32(260, 1000000), "Table \"Ledger\" has a damaged header."},
      {"data-file-cut", "Ledger.dat", [](InnerFile& f) { f.truncate(f.size() - 1000); }, "records "},
      {"index-file-cut", "Ledger.idx", [](InnerFile& f) { f.truncate(10); }, "records 20"},
      {"memo-headers-garbage", "Ledger.bif", put32(20, 0xDEADBEEF),
       "Table is corrupted - blob headers cannot be decompressed. TableName = Ledger"},
      {"memo-data-flipped", "Ledger.bdf", put32(520, 0x12345678),
       "Error in TTblDataManager.ReadBLOBValue - crc error"},
  };
  const char* out = std::getenv("LL_CORPUS_OUT");
  for (const auto& c : cases) {
    const Bytes f = DamageTableFile(c.file, c.damage);
    if (out) WriteAll(std::string(out) + "/" + c.name + ".sdb", f);
    const std::string got = ReplayTable(f, dir_ + "/" + c.name + ".sdb");
    EXPECT_EQ(got.substr(0, c.outcome.size()), c.outcome) << c.name << ": " << got;
    OpenContainerForFuzz(f.data(), f.size());
  }
  if (out) {
    // An unencrypted copy lets the fuzzer's changes reach the table files.
    MakeTables(dir_ + "/plain-tables.sdb", "");
    WriteAll(std::string(out) + "/plain-tables.sdb", ReadAll(dir_ + "/plain-tables.sdb"));
  }
}

TEST_F(CorpusTest, IntactFilesPassTheFuzzBody) {
  EXPECT_EQ(OpenContainerForFuzz(plain_.data(), plain_.size()), 6);
  EXPECT_EQ(OpenContainerForFuzz(encrypted_.data(), encrypted_.size()), 2);
}

TEST_F(CorpusTest, FlippedBytesSpreadOverAContainer) {
  // Bytes spread over a whole container flipped one at a time. The header and
  // every page carry a check, so each flip is either refused with an engine
  // error or lies where nothing reads it, and the files read back unchanged.
  // The fuzz body, which also writes, comes through every one of them.
  const std::pair<const char*, size_t> files[] = {{"a.dat", 3000}, {"b.dat", 70000}, {"c.dat", 10}};
  const std::string path = dir_ + "/flipped.sdb";
  int refused = 0, unchanged = 0;
  for (size_t i = 0; i < plain_.size(); i += 61) {
    Bytes f = plain_;
    f[i] ^= 0x41;
    WriteAll(path, f);
    try {
      auto s = OpenContainerFile(path, "");
      EXPECT_EQ(s->list().size(), std::size(files)) << "byte " << i;
      for (auto [name, size] : files) {
        auto in = s->open(name, false);
        Bytes b(size);
        EXPECT_EQ(in->read(0, b.data(), size), size) << name << ", byte " << i;
        EXPECT_EQ(b, Pattern(size, uint32_t(size))) << name << ", byte " << i;
      }
      ++unchanged;
    } catch (const EngineError&) {
      ++refused;
    }
    OpenContainerForFuzz(f.data(), f.size());
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(unchanged, 0);
}

// Journals beside a file: copied in only when they belong to the file as it
// is and only up to their last whole commit; anything else is refused by
// readers and writers alike, and a refusal writes nothing.
TEST_F(CorpusTest, JournalsAreAppliedOnlyWhenTheyBelong) {
  const std::string path = dir_ + "/j.sdb", journalPath = path + "-journal";
  WriteAll(path, encrypted_);
  // A writer that commits twice and dies: the file as it was, and a journal.
  const pid_t child = fork();
  if (child == 0) {
    auto s = OpenContainerFile(path, kFuzzPassword);
    const Bytes t = Pattern(9000, 2);
    s->open("t.dat", false)->write(0, t.data(), t.size());
    s->flush();
    const Bytes u = Pattern(100, 3);
    s->open("u.dat", true)->write(0, u.data(), u.size());
    s->flush();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(ReadAll(path), encrypted_);
  const Bytes journal = ReadAll(journalPath);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The same database after another, cleanly closed change: a backup.
  const std::string other = dir_ + "/other.sdb";
  WriteAll(other, encrypted_);
  {
    auto s = OpenContainerFile(other, kFuzzPassword);
    s->open("v.dat", true)->write(0, "v", 1);
  }
  const Bytes backup = ReadAll(other);
  const JournalScan scan = ScanJournal(journal.size(), [&](uint64_t off, uint8_t* d, size_t n) {
    const size_t k = off < journal.size() ? std::min(n, size_t(journal.size() - off)) : 0;
    std::memcpy(d, journal.data() + off, k);
    return k;
  });
  ASSERT_EQ(scan.kind, JournalScan::kValid);
  auto markCopying = [&](Bytes& j) { EncodeCheckpointMark(scan.committedFrames, scan.base.salt, j.data() + scan.base.markAt()); };

  const std::string belongs = "t.dat u.dat t=new", notOurs = "The journal '" + journalPath +
      "' does not belong to database file '" + path + "' as it is now";
  struct Case {
    const char* name;
    std::function<void(Bytes& file, Bytes& journal)> spoil;
    // Whether the file's modification time is put back after the spoiling.
    // A journal is bound to its file by content, so the time must not matter.
    bool sameTime;
    std::string outcome;  // the first error, or the files and whether t.dat is new
  };
  const Case cases[] = {
      {"journal-belongs", [](Bytes&, Bytes&) {}, true, belongs},
      {"journal-cut-in-last-commit", [](Bytes&, Bytes& j) { j.resize(j.size() - 100); }, true, "t.dat t=new"},
      {"journal-header-torn", [](Bytes&, Bytes& j) { j.resize(100); }, true, "t.dat t=old"},
      {"journal-of-the-first-layout", [](Bytes&, Bytes& j) { j = FirstLayoutJournal(j); }, true, belongs},
      {"journal-next-header-torn",
       [](Bytes&, Bytes& j) {
         for (size_t i = kHeaderSlotSize; i < kHeaderSlotSize + 200; ++i) j[i] = uint8_t(i);
       },
       true, belongs},
      {"journal-header-damaged", [](Bytes&, Bytes& j) { j[20] ^= 1; }, true,
       "The journal '" + journalPath + "' of database file '" + path + "' is damaged"},
      {"journal-of-another-file", [&](Bytes& f, Bytes&) { f = plain_; }, true, notOurs},
      // A byte-exact copy without its times (cp, most sync tools) keeps its journal.
      {"journal-beside-a-copy", [](Bytes&, Bytes&) {}, false, belongs},
      {"journal-beside-restored-backup", [&](Bytes& f, Bytes&) { f = backup; }, true, notOurs},
      {"journal-copy-stopped", [&](Bytes&, Bytes& j) { markCopying(j); }, false, belongs},
      {"journal-cut-while-copying",
       [&](Bytes&, Bytes& j) {
         markCopying(j);
         j.resize(j.size() - 100);
       },
       false, "The journal '" + journalPath + "' of database file '" + path + "' is incomplete"},
  };
  auto outcome = [&](bool readOnly) -> std::string {
    try {
      auto s = OpenContainerFile(path, kFuzzPassword, readOnly);
      std::string r;
      for (const auto& n : s->list()) r += n + " ";
      auto t = s->open("t.dat", false);
      Bytes b(size_t(t->size()));
      t->read(0, b.data(), b.size());
      return r + (b == Pattern(9000, 2) ? "t=new" : b == Pattern(9000, 1) ? "t=old" : "t=mixed");
    } catch (const EngineError& e) {
      return e.what();
    }
  };
  const char* out = std::getenv("LL_CORPUS_OUT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = encrypted_, j = journal;
    c.spoil(f, j);
    WriteAll(path, f);
    WriteAll(journalPath, j);
    if (out) WriteAll(std::string(out) + "/" + c.name + ".sdb", f);
    if (c.sameTime) {
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    const std::string readOnly = outcome(true);
    EXPECT_EQ(readOnly.substr(0, c.outcome.size()), c.outcome) << readOnly;
    EXPECT_EQ(ReadAll(path), f);
    EXPECT_EQ(ReadAll(journalPath), j);
    const std::string writable = outcome(false);
    EXPECT_EQ(writable.substr(0, c.outcome.size()), c.outcome) << writable;
    if (writable.rfind("t.dat", 0) == 0) {
      EXPECT_FALSE(fs::exists(journalPath));
    } else {
      EXPECT_EQ(ReadAll(path), f);
      EXPECT_EQ(ReadAll(journalPath), j);
    }
    fs::remove(journalPath);
  }
}

// A space map that marks a page in use as free: the check names it, and a
// writer does not hand the page out again.
TEST_F(CorpusTest, SpaceMapsAreCheckedAgainstThePagesInUse) {
  const std::string path = dir_ + "/maps.sdb";
  struct Case {
    const char* name;
    std::function<int32_t(Bytes&)> page;  // the page to mark free
    std::string problem;
  };
  const Case cases[] = {
      {"free-mark-on-data", [](Bytes& f) {
         const int32_t map = container::GetI32(Page(f, DirPage(f, 1)) + 32);
         return container::GetI32(Page(f, map) + 32);
       }, "but the space map marks it free"},
      {"free-mark-on-directory", [](Bytes& f) { return DirPage(f, 2); }, "is in use by the directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = plain_;
    const int32_t page = c.page(f);
    Page(f, 1)[kPageHeaderSize + size_t(page - 1) / 8] |= uint8_t(1u << ((page - 1) % 8));
    FixPage(f, 1);
    WriteAll(path, f);
    {
      auto s = OpenContainerFile(path, "", true);
      const auto problems = s->check();
      ASSERT_EQ(problems.size(), 2u);  // the page, and its extent's maps
      EXPECT_NE(problems[0].find("Page " + std::to_string(page) + " is in use by "), std::string::npos) << problems[0];
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    {
      auto s = OpenContainerFile(path, "");
      for (int i = 0; i < 20; ++i) {
        const Bytes b = Pattern(600, uint32_t(100 + i));
        s->open("new" + std::to_string(i) + ".dat", true)->write(0, b.data(), b.size());
      }
    }
    auto s = OpenContainerFile(path, "");
    EXPECT_EQ(s->check(), std::vector<std::string>());
    const std::pair<const char*, size_t> files[] = {{"a.dat", 3000}, {"b.dat", 70000}, {"c.dat", 10}};
    for (auto [name, size] : files) {
      Bytes b(size);
      s->open(name, false)->read(0, b.data(), size);
      EXPECT_EQ(b, Pattern(size, uint32_t(size))) << name;
    }
  }
}

}  // namespace

}  // namespace container_corpus_test
