/*
 * Tests of the container file: creating it with or without a password, refusing bad headers and
 * wrong passwords without writing, the byte layout of header, pages and directory items, and
 * inner-file writes, renames, removals and truncations surviving a reopen. They also cover freeing
 * space and cutting the file, read-only opening when another process holds the file or it is not
 * writable, journal recovery after a killed writer, reading version 2.6 with CRC-16 pages, and the
 * extra map pages that large compact containers need. Each test gets a fresh temporary directory
 * from the fixture. The Write, Read and OpenError helpers go through the FileStore that
 * OpenContainerFile returns.
 */
#include "engine/src/container/container.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/src/container/container_store.h"
#include "engine/src/errors.h"
#include "tests/engine/container/test_bytes.h"

namespace container_container_test {

using namespace lark::engine;
using namespace lark::engine::container;
namespace fs = std::filesystem;
using namespace container_test;

namespace {

// Expected for every refused open: a wrong password, a changed header byte, or a password that
// passes the key check but decrypts the directory wrongly.
const char kOpenFailed[] = "TTblDatabase.Open - Invalid password or corrupted database file.";

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/ll_container_XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/Test.sdb";
  }
  // Some tests leave the file with mode 0 or 0444, so the mode is put back before the directory is
  // removed.
  void TearDown() override {
    ::chmod(path_.c_str(), 0644);
    fs::remove_all(dir_);
  }

  // Opens with creation allowed and writes the whole buffer at offset 0. The truncate cuts off any
  // longer earlier content, so the inner file ends up exactly equal to b.
  static void Write(FileStore& s, const std::string& name, const Bytes& b) {
    auto f = s.open(name, true);
    f->write(0, b.data(), b.size());
    f->truncate(b.size());
    f->flush();
  }
  // Reads the whole inner file, and the check fails the test on a short read.
  static Bytes Read(FileStore& s, const std::string& name) {
    auto f = s.open(name, false);
    Bytes b(f->size());
    EXPECT_EQ(f->read(0, b.data(), b.size()), b.size());
    return b;
  }
  // Returns "" when the open succeeds. The store is discarded at once, so nothing stays open
  // between calls.
  static std::string OpenError(const std::string& path, const std::string& pw) {
    try {
      OpenContainerFile(path, pw);
    } catch (const EngineError& e) {
      return e.what();
    }
    return "";
  }

  std::string dir_, path_;
};

// The container header starts after the part header of kPartHeaderSize bytes, which is also where
// page 0 begins.
const uint8_t* Header(const Bytes& file) { return file.data() + kPartHeaderSize; }

TEST_F(ContainerTest, NewEncryptedNormalContainerLayout) {
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "Secret1");
  Bytes f = ReadAll(path_);
  // Page 0 and one extent: the space maps and an empty directory page, whose
  // decrypted zeros prove the key at every open.
  ASSERT_EQ(f.size(), kPartHeaderSize + 9 * 4096u);
  EXPECT_EQ(std::memcmp(f.data(), "AAMVHFSS", 8), 0);
  // The value at offset 8 of the part header must exceed the 32-bit range.
  EXPECT_GT(GetI64(f.data() + 8), int64_t(4294967295LL));
  for (size_t i = 16; i < 280; ++i) ASSERT_EQ(f[i], 0) << i;
  const uint8_t* h = Header(f);
  EXPECT_EQ(std::memcmp(h, "AASFSSGN", 8), 0);
  // The checksum stored at offset 8 covers the header, so any later change to the header must
  // recompute it.
  EXPECT_EQ(GetU32(h + 8), HeaderChecksum(h));
  float version;
  std::memcpy(&version, h + 12, 4);
  EXPECT_EQ(version, 2.7f);
  // Page size 4096 and 8 pages per extent explain the size 1 + 8 pages checked above. The last
  // entry, 5 at offset 48, is the page count before any file is written.
  const int32_t expect[] = {4096, 8, 1, 1, 1, 1, 4, 0, 5};  // offsets 16..48
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GetI32(h + 16 + 4 * i), expect[i]) << 16 + 4 * i;
  // The key check sits in the low 16 bits of the word at 116, and the high half stays zero.
  EXPECT_EQ(GetU32(h + 116) >> 16, 0u);
  EXPECT_EQ(h[224], 1);
  for (size_t i = 84; i < 116; ++i) EXPECT_EQ(h[i], 0);
  for (size_t i = 120; i < 224; ++i) EXPECT_EQ(h[i], 0);

  {
    bool enc = false;
    auto s = OpenContainerFile(path_, "Secret1", false, &enc);
    EXPECT_TRUE(enc);
    Write(*s, "Accounts.dat", Bytes(100, 'x'));
    s->flush();
  }
  f = ReadAll(path_);
  h = Header(f);
  // The first extent holds PFS 1, GAM 2, SGAM 3, then directory, map and data.
  EXPECT_EQ(GetI32(h + 28), 1);  // GAM pages
  EXPECT_EQ(GetI32(h + 32), 1);  // PFS pages
  EXPECT_EQ(GetI32(h + 36), 1);  // directory pages
  EXPECT_EQ(GetI32(h + 40), 4);
  EXPECT_EQ(GetI32(h + 44), 1);
  EXPECT_EQ(GetI32(h + 48), 7);
  EXPECT_EQ(f.size(), kPartHeaderSize + 9 * 4096u);  // grown by a whole extent
  // Page kinds for pages 1 to 6: PFS 4, GAM 2, SGAM 3, directory 1, page map 5, data 6.
  const uint8_t kinds[] = {4, 2, 3, 1, 5, 6};
  for (int page = 1; page <= 6; ++page) {
    const uint8_t* p = f.data() + kPartHeaderSize + size_t(page) * 4096;
    EXPECT_EQ(p[8], kinds[page - 1]) << page;
    // Byte 9 is the encryption kind, 1 on every page of an encrypted container, and byte 10 is the
    // checksum kind, 0 for the XOR sum.
    EXPECT_EQ(p[9], 1) << page;
    EXPECT_EQ(p[10], 0) << page;
    uint32_t x = 0;
    // The page checksum is the XOR of the 32-bit words from byte 32 to the page end, stored at
    // byte 4.
    for (size_t i = 32; i < 4096; i += 4) x ^= GetU32(p + i);
    EXPECT_EQ(GetU32(p + 4), x) << page;
  }
  // The directory name is not stored in clear.
  const std::string raw(f.begin(), f.end());
  EXPECT_EQ(raw.find("Accounts.dat"), std::string::npos);
}

TEST_F(ContainerTest, ChangedHeaderByteOrWrongPasswordRefusedWithoutWriting) {
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "Secret1");
  { auto s = OpenContainerFile(path_, "Secret1"); Write(*s, "a.dat", Bytes(10, 1)); }
  const Bytes good = ReadAll(path_);
  // Offsets from 12 leave the magic and the stored checksum alone, so every flip lands in
  // checksummed bytes. Each open must fail and leave the damaged file byte for byte as written.
  for (size_t off = 12; off < 256; ++off) {
    Bytes bad = good;
    bad[kPartHeaderSize + off] ^= 0x04;
    WriteAll(path_, bad);
    EXPECT_EQ(OpenError(path_, "Secret1"), kOpenFailed) << off;
    EXPECT_EQ(ReadAll(path_), bad) << off;
  }
  WriteAll(path_, good);
  // Passwords are case-sensitive, and an empty password is refused too.
  EXPECT_EQ(OpenError(path_, "secret1"), kOpenFailed);
  EXPECT_EQ(OpenError(path_, ""), kOpenFailed);
  EXPECT_EQ(ReadAll(path_), good);
  EXPECT_EQ(OpenError(path_, "Secret1"), "");
  // Only a path that does not exist gives "not found"; the next test shows other unusable paths
  // get different messages.
  EXPECT_EQ(OpenError(dir_ + "/none.sdb", "x"), "File '" + dir_ + "/none.sdb' not found");
}

TEST_F(ContainerTest, AWrongPasswordThatPassesTheKeyCheckIsRefusedBeforeAnyWrite) {
  // About one wrong password in 65,536 passes the 16-bit key check; the
  // directory page that every new container has then proves the key wrong.
  for (const bool withFile : {false, true}) {
    CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "Secret1");
    if (withFile) Write(*OpenContainerFile(path_, "Secret1"), "a.dat", Pattern(5000, 1));
    const Bytes before = ReadAll(path_);
    KeyBlock block;
    std::memcpy(block.encryptedKey, Header(before) + 52, kMasterKeySize);
    block.check = GetU32(Header(before) + 116);
    std::string wrong;
    uint8_t master[kMasterKeySize];
    // Tries "w0", "w1", … until one passes CheckPassword on the stored key block; with a 16-bit
    // check this takes about 65,536 tries on average.
    for (int i = 0; wrong.empty(); ++i)
      if (CheckPassword("w" + std::to_string(i), block, master)) wrong = "w" + std::to_string(i);
    EXPECT_EQ(OpenError(path_, wrong), kOpenFailed) << wrong;
    EXPECT_EQ(ReadAll(path_), before);
    // A refused open must not even leave a journal behind.
    EXPECT_FALSE(fs::exists(path_ + "-journal"));
    fs::remove(path_);
  }
}

TEST_F(ContainerTest, OnlyAMissingFileIsNotFoundAndNothingIsWaitedOn) {
  const std::string fifo = dir_ + "/fifo.sdb", folder = dir_ + "/folder.sdb";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  // A FIFO and a directory are refused as non-regular files. The FIFO is not opened for reading,
  // which would block with no writer.
  EXPECT_EQ(OpenError(fifo, "x"), "Cannot open database file '" + fifo + "': it is not a regular file");
  EXPECT_EQ(OpenError(folder, "x"), "Cannot open database file '" + folder + "': it is not a regular file");
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "pw");
  // Database files and their journals are the owner's alone.
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  {
    auto s = OpenContainerFile(path_, "pw");
    Write(*s, "a.dat", Pattern(100, 1));
    s->flush();
    EXPECT_EQ(fs::status(path_ + "-journal").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  ::chmod(path_.c_str(), 0);
  // root can read a mode-0 file, so the permission error can only be checked as an ordinary user.
  if (::access(path_.c_str(), R_OK) == 0) GTEST_SKIP() << "running as root";
  EXPECT_EQ(OpenError(path_, "pw"), "Cannot open database file '" + path_ + "': Permission denied");
  ::chmod(path_.c_str(), 0600);
}

TEST_F(ContainerTest, CreationErrors) {
  // Each case pairs an action with the exact message it must throw. ADD_FAILURE marks a case that
  // throws nothing.
  struct Case {
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {[&] { CreateContainerFile(path_, DatabaseFileMode::dfmNormal, std::string(33, 'p')); },
       "Password length should be shorter then 32"},
      {[&] { CreateContainerFile(dir_ + "/no/x.sdb", DatabaseFileMode::dfmNormal, ""); },
       "TTblDatabaseManager.CreateDatabase - Cannot create database file \"" + dir_ +
           "/no/x.sdb\" as the directory \"" + dir_ + "/no\" does not exist"},
      {[&] { WriteNewContainer(path_, 544, 2, "", 379); },
       "File part size is too small. Minimal part size is 380"},
      {[&] { WriteNewContainer(path_, 512, 2, "", 1 << 30); },
       "TPageFileManager.Create - page size should be >= 544bytes ."},
      {[&] { WriteNewContainer(path_, 544, 0, "", 1 << 30); },
       "TPageFileManager.Create - extent page count should be >= 1 Page."},
  };
  // The third WriteNewContainer case shows the minimal part size, 380 bytes. The fourth shows the
  // minimal page size, 544 bytes, which is also the compact page size used in later tests. The
  // fifth shows that at least one page per extent is needed.
  for (auto& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // 32 characters are fine; an unencrypted container takes any password.
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, std::string(32, 'p'));
  // 32 characters is the largest password accepted.
  EXPECT_EQ(OpenError(path_, std::string(32, 'p')), "");
  CreateContainerFile(path_, DatabaseFileMode::dfmCompact, "");
  // Set to true first, so the false read back proves OpenContainerFile wrote it.
  bool enc = true;
  OpenContainerFile(path_, "anything", false, &enc);
  EXPECT_FALSE(enc);
}

TEST_F(ContainerTest, TwoContainersWithOnePasswordDiffer) {
  const std::string p2 = dir_ + "/Other.sdb";
  for (const auto& p : {path_, p2}) {
    CreateContainerFile(p, DatabaseFileMode::dfmNormal, "same");
    auto s = OpenContainerFile(p, "same");
    Write(*s, "t.dat", Bytes(5000, 'z'));
  }
  const Bytes a = ReadAll(path_), b = ReadAll(p2);
  ASSERT_EQ(a.size(), b.size());
  // Each container gets its own master key, so the 32 encrypted key bytes at header offset 52
  // differ even with the same password.
  EXPECT_NE(std::memcmp(Header(a) + 52, Header(b) + 52, 32), 0);
  // Same page layout, different stored data.
  for (int page = 1; page <= 6; ++page) {
    const size_t off = kPartHeaderSize + size_t(page) * 4096;
    EXPECT_EQ(a[off + 8], b[off + 8]);
    EXPECT_NE(std::memcmp(&a[off + 32], &b[off + 32], 4064), 0) << page;
  }
}

TEST_F(ContainerTest, FilesSurviveCloseAcrossModes) {
  // Sizes straddle the 512-byte compact page and the 4064-byte body of a 4096-byte page (4096
  // minus the 32-byte page header), so a file may end exactly on a page boundary or one byte
  // either side of it.
  const std::vector<size_t> sizes = {0, 1, 511, 512, 513, 4064, 70000, 300000};
  for (auto mode : {DatabaseFileMode::dfmCompact, DatabaseFileMode::dfmNormal, DatabaseFileMode::dfmLarge}) {
    for (const std::string pw : {"", "pw"}) {
      CreateContainerFile(path_, mode, pw);
      {
        auto s = OpenContainerFile(path_, pw);
        for (size_t i = 0; i < sizes.size(); ++i)
          Write(*s, "F" + std::to_string(i) + ".dat", Pattern(sizes[i], uint32_t(i)));
        // Overwrite inside and across pages, then grow with a gap.
        auto f = s->open("f7.DAT", false);
        // Names are matched without regard to case, so "f7.DAT" opens F7.dat (300000 bytes). The
        // second write at 400000 leaves a gap past the old end that must read back as zeros.
        Bytes patch = Pattern(9000, 99);
        f->write(1000, patch.data(), patch.size());
        f->write(400000, patch.data(), 10);
      }
      auto s = OpenContainerFile(path_, pw);
      EXPECT_EQ(s->list().size(), sizes.size());
      // Index 7 is skipped here because it was patched and grown; its expected bytes are built
      // below.
      for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(Read(*s, "f" + std::to_string(i) + ".DAT"), Pattern(sizes[i], uint32_t(i)));
      Bytes want = Pattern(sizes[7], 7);
      Bytes patch = Pattern(9000, 99);
      std::copy(patch.begin(), patch.end(), want.begin() + 1000);
      want.resize(400010, 0);
      std::copy(patch.begin(), patch.begin() + 10, want.begin() + 400000);
      EXPECT_EQ(Read(*s, "F7.dat"), want);
    }
  }
}

TEST_F(ContainerTest, RenameRemoveReuseAndCut) {
  CreateContainerFile(path_, DatabaseFileMode::dfmCompact, "pw");
  {
    auto s = OpenContainerFile(path_, "pw");
    Write(*s, "a.dat", Pattern(3000, 1));
    Write(*s, "b.dat", Pattern(100, 2));
    Write(*s, "c.dat", Pattern(200, 3));
    // Renaming onto an existing name, in any case, drops that file and keeps the new spelling
    // "b.DAT".
    s->rename("c.dat", "b.DAT");  // replaces b
    EXPECT_EQ(s->list(), std::vector<std::string>({"a.dat", "b.DAT"}));
    {
      auto open = s->open("a.dat", false);
      // A file that is still open cannot be removed, and the attempt throws.
      EXPECT_THROW(s->remove("A.dat"), EngineError);
    }
    Write(*s, "big.dat", Pattern(200000, 4));
  }
  const auto grown = fs::file_size(path_);
  {
    auto s = OpenContainerFile(path_, "pw");
    EXPECT_EQ(Read(*s, "b.dat"), Pattern(200, 3));
    s->remove("big.dat");
  }
  // Freeing the last pages of the 200000-byte file cuts the file on close, so it must shrink by
  // more than 190000 bytes.
  EXPECT_LT(fs::file_size(path_), grown - 190000);
  {
    auto s = OpenContainerFile(path_, "pw");
    // The freed item of b (removed by the rename) and of big are reused.
    Write(*s, "d.dat", Pattern(10, 5));
    Write(*s, "e.dat", Pattern(10, 6));
    Write(*s, "f.dat", Pattern(10, 7));
  }
  const Bytes f = ReadAll(path_);
  // The directory count at header offset 44 is 5, the number of live files, so the new items took
  // freed slots instead of being appended.
  EXPECT_EQ(GetI32(Header(f) + 44), 5);
  auto s = OpenContainerFile(path_, "pw");
  EXPECT_EQ(s->list().size(), 5u);
  EXPECT_EQ(Read(*s, "a.dat"), Pattern(3000, 1));
  EXPECT_EQ(Read(*s, "F.dat"), Pattern(10, 7));
  // Shrinking and regrowing reads zeros in the regrown part.
  auto a = s->open("a.dat", false);
  // Shrinking to 10 and growing back to 700 must not bring back the old bytes 10 to 699.
  a->truncate(10);
  a->truncate(700);
  Bytes want = Pattern(10, 1);
  want.resize(700, 0);
  EXPECT_EQ(Read(*s, "a.dat"), want);
}

// Freeing the last pages cuts the file after the highest page in use; pages
// handed out after that, in the same commit or a later one, must stay.
TEST_F(ContainerTest, PagesTakenAfterACutStayInTheFile) {
  for (bool sameCommit : {true, false}) {
    SCOPED_TRACE(sameCommit ? "same commit" : "later commit");
    // Each pass starts from a newly created file, so the second pass does not inherit the first
    // pass's pages.
    fs::remove(path_);
    CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "pw");
    {
      auto s = OpenContainerFile(path_, "pw");
      Write(*s, "a.dat", Pattern(300, 1));
      Write(*s, "last.dat", Pattern(30000, 2));
      s->flush();
      s->remove("last.dat");
      if (!sameCommit) s->flush();
      // new.dat needs pages beyond a.dat after last.dat's pages were freed and the file cut. A
      // wrong cut would drop them, and the reads and check() below would fail.
      Write(*s, "new.dat", Pattern(20000, 3));
      s->flush();
    }
    auto s = OpenContainerFile(path_, "pw");
    EXPECT_EQ(Read(*s, "new.dat"), Pattern(20000, 3));
    EXPECT_EQ(Read(*s, "a.dat"), Pattern(300, 1));
    EXPECT_TRUE(s->check().empty());
  }
}

TEST_F(ContainerTest, DirectoryItemFields) {
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "");
  const int64_t before = WindowsFileTimeNow();
  {
    auto s = OpenContainerFile(path_, "");
    Write(*s, "Tab.dat", Pattern(5000, 1));
  }
  const Bytes f = ReadAll(path_);
  // The directory page is page 4, and items start after the 32-byte page header.
  const uint8_t* it = f.data() + kPartHeaderSize + 4 * 4096 + 32;  // page 4, item 0
  // Offset 0 holds the file's page map, page 5; offset 4 holds the 64-bit size.
  EXPECT_EQ(GetI32(it + 0), 5);
  EXPECT_EQ(GetI64(it + 4), 5000);
  EXPECT_GE(GetI64(it + 20), before);
  // The time at offset 20 is in 100-ns ticks, so 600000000 allows 60 seconds between the start and
  // the write.
  EXPECT_LT(GetI64(it + 20), before + 600000000LL);
  EXPECT_EQ(GetI32(it + 40), -1);
  EXPECT_EQ(it[221], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(it + 224), "Tab.dat");
  // Its page map lists two data pages.
  const uint8_t* map = f.data() + kPartHeaderSize + 5 * 4096;
  // The first word of a map page links to the next map page, -1 here for none. Entries start at
  // 32: 5000 bytes need two 4064-byte data pages.
  EXPECT_EQ(GetI32(map), -1);
  EXPECT_EQ(GetI32(map + 32), 6);
  EXPECT_EQ(GetI32(map + 36), 7);
}

TEST_F(ContainerTest, ReadOnlyWhenLockedOrNotWritable) {
  CreateContainerFile(path_, DatabaseFileMode::dfmNormal, "pw");
  { auto s = OpenContainerFile(path_, "pw"); Write(*s, "a.dat", Pattern(100, 1)); }

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  // The child opens the file for writing and holds it until the parent writes to the done pipe.
  // The ready pipe makes the parent wait until the child holds the file.
  const pid_t child = fork();
  if (child == 0) {
    auto s = OpenContainerFile(path_, "pw");
    char c = s->readOnly() ? 'r' : 'w';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'w');
  {
    auto s = OpenContainerFile(path_, "pw");
    // With the child holding the file, this open falls back to read-only. Reads still work, but
    // creating a file throws.
    EXPECT_TRUE(s->readOnly());
    EXPECT_EQ(Read(*s, "a.dat"), Pattern(100, 1));
    EXPECT_THROW(s->open("new.dat", true), EngineError);
  }
  (void)!write(done[1], &c, 1);
  int status = 0;
  waitpid(child, &status, 0);
  // After the child has exited, the same open is writable again.
  EXPECT_FALSE(OpenContainerFile(path_, "pw")->readOnly());

  ::chmod(path_.c_str(), 0444);
  // root can write a 0444 file, so read-only mode from permissions can only be checked as an
  // ordinary user.
  if (::access(path_.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  auto s = OpenContainerFile(path_, "pw");
  EXPECT_TRUE(s->readOnly());
  EXPECT_EQ(Read(*s, "a.dat"), Pattern(100, 1));
}

TEST_F(ContainerTest, KilledWriterLeavesTheFileAsCommittedAndTheJournalCopiesIn) {
  CreateContainerFile(path_, DatabaseFileMode::dfmLarge, "pw");
  { auto s = OpenContainerFile(path_, "pw"); Write(*s, "keep.dat", Pattern(50000, 1)); }
  const Bytes committed = ReadAll(path_);
  // The child commits one.dat, then writes 20 MiB to keep.dat without committing. _exit skips
  // destructors, so nothing is flushed or closed cleanly.
  const pid_t child = fork();
  if (child == 0) {
    // One commit, then more changes than the cache keeps, then death.
    auto s = OpenContainerFile(path_, "pw");
    Write(*s, "one.dat", Pattern(3000, 3));
    s->flush();
    auto f = s->open("keep.dat", false);
    Bytes junk = Pattern(20u << 20, 2);
    f->write(0, junk.data(), junk.size());
    auto g = s->open("new.dat", true);
    g->write(0, junk.data(), 100);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The commit lives only in the journal, and the database file still holds the bytes from before
  // the fork.
  ASSERT_TRUE(fs::exists(path_ + "-journal"));
  EXPECT_EQ(ReadAll(path_), committed);
  const Bytes journal = ReadAll(path_ + "-journal");
  {
    // A reader sees the commit through the journal and writes nothing.
    auto s = OpenContainerFile(path_, "pw", true);
    // The third argument opens read-only; the reader sees one.dat through the journal and changes
    // neither file.
    EXPECT_TRUE(s->readOnly());
    EXPECT_EQ(s->list(), std::vector<std::string>({"keep.dat", "one.dat"}));
    EXPECT_EQ(Read(*s, "keep.dat"), Pattern(50000, 1));
    EXPECT_EQ(Read(*s, "one.dat"), Pattern(3000, 3));
  }
  EXPECT_EQ(ReadAll(path_), committed);
  EXPECT_EQ(ReadAll(path_ + "-journal"), journal);
  auto s = OpenContainerFile(path_, "pw");
  // A writable open copies the journal's last commit into the file and removes the journal. The
  // uncommitted 20 MiB write is lost and keep.dat keeps its old content.
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
  EXPECT_EQ(s->list(), std::vector<std::string>({"keep.dat", "one.dat"}));
  EXPECT_EQ(Read(*s, "keep.dat"), Pattern(50000, 1));
  EXPECT_EQ(Read(*s, "one.dat"), Pattern(3000, 3));
}

TEST_F(ContainerTest, ReadsVersion26AndCrc16Pages) {
  CreateContainerFile(path_, DatabaseFileMode::dfmCompact, "");
  { auto s = OpenContainerFile(path_, ""); Write(*s, "a.dat", Pattern(1000, 1)); }
  Bytes f = ReadAll(path_);
  uint8_t* h = f.data() + kPartHeaderSize;
  const float v26 = 2.6f;
  // Marks the header as version 2.6 and then recomputes its checksum, which would otherwise refuse
  // the open.
  std::memcpy(h + 12, &v26, 4);
  PutU32(h + 8, HeaderChecksum(h));
  // Every page from 1 on switched to the CRC-16 checksum kind.
  for (int page = 1; page < GetI32(h + 48); ++page) {
    // Compact pages are 544 bytes with a 512-byte body from byte 32. Checksum kind 1 stores a
    // CRC-16/ARC of the body at byte 4 instead of the XOR sum.
    uint8_t* p = h + size_t(page) * 544;
    p[10] = 1;
    PutU32(p + 4, Crc16Arc(p + 32, 512));
  }
  WriteAll(path_, f);
  auto s = OpenContainerFile(path_, "");
  EXPECT_EQ(Read(*s, "a.dat"), Pattern(1000, 1));
}

TEST_F(ContainerTest, SecondMapPagesInCompactMode) {
  // 4096 pages per PFS page and 8192 per GAM/SGAM pair.
  CreateContainerFile(path_, DatabaseFileMode::dfmCompact, "pw");
  // 9000 data pages exceed 8192, so map pages beyond the first set are needed.
  const Bytes big = Pattern(9000 * 512, 3);
  {
    auto s = OpenContainerFile(path_, "pw");
    Write(*s, "big.dat", big);
  }
  const Bytes f = ReadAll(path_);
  const uint8_t* h = Header(f);
  EXPECT_EQ(GetI32(h + 32), 3);  // PFS pages 1, 4097, 8193
  EXPECT_EQ(GetI32(h + 28), 2);  // GAM pages 2, 8194 (SGAM 3, 8195)
  const std::pair<int, uint8_t> maps[] = {{1, 4}, {2, 2}, {3, 3}, {4097, 4}, {8193, 4}, {8194, 2}, {8195, 3}};
  for (auto [page, kind] : maps) EXPECT_EQ(h[size_t(page) * 544 + 8], kind) << page;
  const int32_t pages = GetI32(h + 48);
  // In compact mode an extent is two pages, so page 0 plus whole extents gives an odd page count.
  EXPECT_EQ((f.size() - kPartHeaderSize) / 544 % 2, 1u);  // page 0 plus whole extents
  auto s = OpenContainerFile(path_, "pw");
  EXPECT_EQ(Read(*s, "big.dat"), big);
  s->remove("big.dat");
  s.reset();
  // Only the map pages stay in use; the file ends after the last of them.
  EXPECT_EQ(fs::file_size(path_), kPartHeaderSize + 8196u * 544);
  // The page count before the removal was above 8196, so the removal cut the file to end right
  // after SGAM page 8195.
  EXPECT_LT(8196, pages);
}

}  // namespace

}  // namespace container_container_test
