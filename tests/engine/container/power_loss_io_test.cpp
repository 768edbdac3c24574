// The power-loss layer of the engine tests: the crash images it offers are
// exactly what unsynced writes, torn sectors and unsynced folder changes can
// leave, syncs narrow them down, and its injected failures hit the call
// they name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/engine/container/test_bytes.h"
#include "tests/engine/support/power_loss_io.h"

namespace container_power_loss_io_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

struct Folder {
  std::string dir;
  Folder() {
    dir = (fs::temp_directory_path() / ("ll_plio_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return dir + "/" + name; }
};

std::string Text(const FileBytes& b) { return std::string(b.begin(), b.end()); }

// Each image as "name=content;..." (a missing file is simply absent).
std::set<std::string> Listed(const std::vector<CrashImage>& images) {
  std::set<std::string> out;
  for (const auto& img : images) {
    std::string s;
    for (const auto& [name, bytes] : img.files) s += name + "=" + Text(*bytes) + ";";
    out.insert(s);
  }
  return out;
}

void Put(lark::engine::container::FileIo& io, int fd, const std::string& s, off_t at) {
  ASSERT_EQ(io.Pwrite(fd, s.data(), s.size(), at), ssize_t(s.size()));
}

}  // namespace

TEST(PowerLossIo, UnsyncedWritesLeaveEverySubsetAndASyncLeavesThemAll) {
  Folder f;
  container_test::WriteAll(f / "f", std::vector<uint8_t>(4, 'o'));
  PowerLossIo io(f.dir);
  const int fd = io.Open(f / "f", O_RDWR, 0);
  ASSERT_GE(fd, 0);
  Put(io, fd, "A", 0);
  Put(io, fd, "B", 2);
  Put(io, fd, "C", 600);  // the file grows: the gap reads as zeros
  const std::string gap(596, '\0');
  std::set<std::string> want;
  for (int mask = 0; mask < 8; ++mask) {
    std::string s = "oooo";
    if (mask & 1) s[0] = 'A';
    if (mask & 2) s[2] = 'B';
    if (mask & 4) s += gap + "C";
    want.insert("f=" + s + ";");
  }
  EXPECT_EQ(Listed(io.Now().Images(100, 1)), want);
  EXPECT_EQ(io.Now().pending(), 3u);

  ASSERT_EQ(io.Sync(fd, false), 0);
  EXPECT_EQ(Listed(io.Now().Images(100, 1)), std::set<std::string>{"f=AoBo" + gap + "C;"});
  EXPECT_TRUE(io.AllDurable());
  // A truncation is pending like a write.
  ASSERT_EQ(io.Truncate(fd, 1), 0);
  EXPECT_EQ(Listed(io.Now().Images(100, 1)), (std::set<std::string>{"f=AoBo" + gap + "C;", "f=A;"}));
  io.Close(fd);
}

TEST(PowerLossIo, AWriteTearsOnlyAtSectorBoundaries) {
  Folder f;
  container_test::WriteAll(f / "f", {});
  PowerLossIo io(f.dir);
  const int fd = io.Open(f / "f", O_RDWR, 0);
  Put(io, fd, std::string(1536, 'x'), 0);
  Put(io, fd, std::string(100, 'y'), 2048);  // within one sector: all or nothing
  std::set<size_t> xs;
  for (const auto& img : io.Now().Images(1000, 7)) {
    const std::string s = Text(*img.files.at("f"));
    const size_t x = s.find_first_not_of('x');
    const size_t kept = x == std::string::npos ? s.size() : x;
    xs.insert(kept);
    EXPECT_EQ(kept % 512, 0u);
    if (s.size() > 2048) {
      EXPECT_EQ(s.substr(2048), std::string(100, 'y'));
    }
    // What was not written reads as zeros.
    for (size_t i = kept; i < std::min<size_t>(s.size(), 2048); ++i) ASSERT_EQ(s[i], '\0') << i;
  }
  EXPECT_EQ(xs, (std::set<size_t>{0, 512, 1024, 1536}));
  io.Close(fd);
}

TEST(PowerLossIo, FolderChangesLastOnlyOnceTheFolderIsSyncedAndInOrder) {
  Folder f;
  container_test::WriteAll(f / "gone", {'g'});
  container_test::WriteAll(f / "db", {'1'});
  container_test::WriteAll(f / "db.new", {'2'});
  PowerLossIo io(f.dir);
  const int fd = io.Open(f / "made", O_RDWR | O_CREAT, 0600);
  Put(io, fd, "m", 0);
  ASSERT_EQ(io.Sync(fd, true), 0);  // the bytes are durable, the name is not
  io.Close(fd);
  ASSERT_EQ(io.Unlink(f / "gone"), 0);
  ASSERT_EQ(io.Rename(f / "db.new", f / "db"), 0);
  EXPECT_EQ(Listed(io.Now().Images(100, 1)),
            (std::set<std::string>{"db=1;db.new=2;gone=g;", "db=1;db.new=2;gone=g;made=m;",
                                   "db=1;db.new=2;made=m;", "db=2;made=m;"}));
  ASSERT_EQ(io.SyncDirectory(f.dir), 0);
  EXPECT_EQ(Listed(io.Now().Images(100, 1)), std::set<std::string>{"db=2;made=m;"});
}

TEST(PowerLossIo, ManyWritesGiveAtMostTheLimitStartingWithTheDurableStateAndTheProcesssView) {
  Folder f;
  container_test::WriteAll(f / "f", {});
  PowerLossIo io(f.dir);
  const int fd = io.Open(f / "f", O_RDWR, 0);
  for (int i = 0; i < 40; ++i) Put(io, fd, std::string(700, char('a' + i % 26)), off_t(i) * 700);
  const auto images = io.Now().Images(16, 3);
  ASSERT_EQ(images.size(), 16u);
  EXPECT_TRUE(images[0].files.at("f")->empty());
  EXPECT_EQ(*images[1].files.at("f"), container_test::ReadAll(f / "f"));
  EXPECT_EQ(Listed(images), Listed(io.Now().Images(16, 3)));
  io.Close(fd);
}

TEST(PowerLossIo, FailsTheNthMatchingWriteOrSync) {
  Folder f;
  PowerLossIo io(f.dir);
  const int j = io.Open(f / "x.sdb-journal", O_RDWR | O_CREAT, 0600);
  const int k = io.Open(f / "other", O_RDWR | O_CREAT, 0600);
  io.Inject({PowerLossIo::Call::kWrite, "journal", 2, ENOSPC, true});
  Put(io, k, "kk", 0);  // not a matching file: neither counted nor failed
  Put(io, j, "1111", 0);
  // The second write is cut short, and the rest of it fails.
  EXPECT_EQ(io.Pwrite(j, "2222", 4, 4), 2);
  errno = 0;
  EXPECT_EQ(io.Pwrite(j, "22", 2, 6), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(io.failed(), std::set<std::string>{"x.sdb-journal"});
  EXPECT_EQ(io.calls(), 2);
  EXPECT_EQ(container_test::ReadAll(f / "x.sdb-journal"), (std::vector<uint8_t>{'1', '1', '1', '1', '2', '2'}));

  // Once only, or from then on.
  for (bool persistent : {false, true}) {
    io.Inject({PowerLossIo::Call::kSync, "", 2, EIO, false, persistent});
    EXPECT_EQ(io.Sync(k, false), 0);
    errno = 0;
    EXPECT_EQ(io.Sync(j, false), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(io.SyncDirectory(f.dir), persistent ? -1 : 0);
    EXPECT_EQ(io.calls(), 3);
  }
  io.Close(j);
  io.Close(k);
}

}  // namespace container_power_loss_io_test
