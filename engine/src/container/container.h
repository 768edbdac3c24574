// The container's file system over the page layer: space maps (PFS, GAM,
// SGAM), the directory of 512-byte items, and the page-map chains of the
// inner files. The part header, the container header and the page header
// are described in page_file.h; the journal in journal.h.
//
// Layout (little-endian). E is the extent size and D = page size - 32 the
// data area of a page, both from the container header.
//
//   Extents. Extent j holds pages 1 + j*E .. (j+1)*E; page 0 is in none.
//   The container has ceil((page count - 1) / E) extents, and grows an
//   extent at a time.
//
//   PFS pages (kind 4): one bit a page, set when the page is free. PFS page
//   k covers P = floor(8D / E) * E pages from page 1 + k*P and is the first
//   of them; the bit of page p is bit (i % 8) of byte i / 8 of its data area,
//   i = (p - 1) % P. The header counts the PFS pages (offset 32).
//
//   GAM and SGAM pages (kinds 2 and 3): one bit an extent, bit (x % 8) of
//   byte x / 8 for extent x within the page. GAM: every page of the extent is
//   free; SGAM: some are free, not all; neither: the extent is full. GAM page
//   k covers G = floor(8D / (P/E)) * (P/E) extents and is page 2 + k*G*E, its
//   SGAM page the one after it. The header counts the GAM pages (offset 28),
//   as many as the SGAM pages. A new map page is written all free (PFS,
//   GAM) or all clear (SGAM), and the map pages in an extent are taken from
//   it like any other page. Before the first page is handed out, pages in
//   use that the maps mark free are marked used; check() reports them, and
//   extents whose GAM and SGAM bits disagree with their pages.
//
//   Directory pages (kind 1): a chain from the header's first directory page
//   (offset 40) through the pages' next-page fields, as many pages as the
//   header says (offset 36). Each holds floor(D / 512) items of 512 bytes;
//   item i is in page i / that number of the chain. The header counts the
//   items (offset 44), free ones included. An item (offsets in namespace
//   item):
//     0   first map page (i32), -1 for none
//     4   size in bytes (i64)
//     12  created, 20 written, 28 accessed (i64 each): Windows file times,
//         100 ns steps since 1601
//     36  attributes (u32): 0x20 for files made here
//     40  parent item (i32): -1 at the top, where all files made here are
//     44  unused, 176 bytes
//     220 1 for a directory (u8)    221 1 for a free item (u8)
//     222 unused, 2 bytes
//     224 name, zero-terminated, at most 259 bytes (260 in all)
//     484 unused, 28 bytes
//   Names match without regard to ASCII case; free items and directories are
//   not files, and the listing shows the files at the top only.
//
//   Map pages (kind 5): an inner file's page map, a chain from the item's
//   first map page through the next-page fields. Each holds D / 4 page
//   numbers (i32) of data pages in file order; data page m holds the file's
//   bytes m*D .. (m+1)*D - 1 in its data area (data pages are kind 6). A
//   file of n bytes has ceil(n / D) data pages; map entries past them are
//   not read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/container/page_file.h"
#include "engine/src/store/inner_file_store.h"

namespace lark::engine::container {

constexpr size_t kItemSize = 512;

// Item field offsets.
namespace item {
constexpr size_t kFirstMap = 0, kSize = 4, kCreated = 12, kWritten = 20, kAccessed = 28,
                 kAttributes = 36, kParent = 40, kIsDirectory = 220, kFree = 221, kName = 224;
constexpr size_t kNameSpace = 260;
}

// The current time as a Windows file time (100 ns steps since 1601).
int64_t WindowsFileTimeNow();

struct FileState;

class Container {
 public:
  Container(const std::string& path, const std::string& password, bool forceReadOnly);
  ~Container();

  PageFile& pages() { return pf_; }
  bool readOnly() const { return pf_.readOnly(); }

  // Space maps.
  std::vector<int32_t> getPages(int64_t count, int32_t hint, bool wholeExtents);
  void freePages(const std::vector<int32_t>& pages);
  bool pageFree(int32_t page);
  int64_t extentCount() const { return extentCount_; }

  // Directory.
  int findItem(const std::string& name) const;
  int addItem(const std::string& name);
  const Bytes& itemBytes(int idx) const { return items_[size_t(idx)]; }
  Bytes& itemForChange(int idx);
  void storeItem(int idx);
  std::vector<std::string> names() const;
  void renameItem(int idx, const std::string& to);

  // Files.
  std::shared_ptr<FileState> openFile(int idx);
  bool isOpen(int idx) const;
  void removeFile(int idx);

  uint64_t readFile(FileState& f, uint64_t off, uint8_t* dst, size_t n);
  void writeFile(FileState& f, uint64_t off, const uint8_t* src, size_t n);
  void truncateFile(FileState& f, uint64_t size);

  void commit() { pf_.commit(); }
  void requireWritable() const;

  // Gives an empty container its first directory page, so that its key can
  // be proven at every later open.
  void addDirectoryPage();
  // What is wrong with the space maps and the directory, one line each.
  std::vector<std::string> check();

 private:
  void loadMaps();
  void loadDirectory();
  int64_t pfsPageNo(int64_t k) const { return 1 + k * pagesPerPfs_; }
  int64_t gamPageNo(int64_t k) const { return 2 + k * pagesPerGam_; }
  uint8_t* pfsByte(int32_t page, uint8_t& mask);
  bool mapBit(uint8_t kind, int64_t ext);
  void setMapBit(uint8_t kind, int64_t ext, bool v);
  void setPfs(int32_t page, bool isFree);
  void refreshExtent(int64_t ext);
  bool isMapPage(int64_t page) const;
  void take(int32_t page, std::vector<int32_t>* out);
  void takeFromExtent(int64_t ext, int64_t count, std::vector<int32_t>& out);
  bool addExtent();
  void loadChain(FileState& f);
  void setMapEntry(FileState& f, size_t i, int32_t page);
  void growFile(FileState& f, uint64_t size);
  void proveKey();
  // Every page in use with what uses it; chains that cannot be read go to
  // `problems` (when given) and are left out.
  std::map<int32_t, std::string> pagesInUse(std::vector<std::string>* problems);
  // Takes back free marks of pages that are in use, before the first page is
  // handed out.
  void reconcileSpaceMaps();
  bool mapsReconciled_ = false;
  void touch(FileState& f, bool sizeChanged);

  PageFile pf_;
  int32_t E_ = 1, ds_ = 0;
  int64_t extentsPerPfs_ = 0, pagesPerPfs_ = 0, extentsPerGam_ = 0, pagesPerGam_ = 0;
  int64_t itemsPerPage_ = 0, entriesPerMap_ = 0;
  int64_t extentCount_ = 0;
  int64_t highestMapPage_ = 0;
  std::vector<int32_t> dirPages_;
  std::vector<Bytes> items_;
  std::map<std::string, int> byName_;
  std::map<int, std::weak_ptr<FileState>> open_;
};

struct FileState {
  Container* owner = nullptr;
  int idx = -1;
  uint64_t size = 0;
  std::vector<int32_t> dataPages;
  std::vector<int32_t> mapPages;
};

// A FileStore over one container file.
class ContainerStore : public FileStore {
 public:
  ContainerStore(const std::string& path, const std::string& password, bool forceReadOnly);
  ~ContainerStore() override;

  bool readOnly() const override;
  bool exists(const std::string& name) const override;
  std::unique_ptr<InnerFile> open(const std::string& name, bool create) override;
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() const override;
  void flush() override;
  // A flush inside a group commits nothing; the caller that opened the
  // outermost group commits everything at once, so a crash keeps all of it
  // or none.
  void beginGroup() override { ++groupDepth_; }
  void endGroup() override;
  bool pendingChanges() const override;
  void commitNow() override;
  void setSyncCommits(bool on) override { syncCommits_ = on; }
  std::string groupDirectory() const override;
  std::string takeLateFailure() override { return c_->pages().takeLateFailure(); }
  void prepareGroup(uint64_t epoch, uint64_t number, uint32_t parts) override;
  void syncPrepared() override;
  void groupRecorded() override;
  bool abandon() override;
  void close() override;
  void checkpoint() override;
  std::vector<std::string> check() override;

  Container& container() { return *c_; }
  bool encrypted() const { return c_->pages().encrypted(); }

 private:
  std::shared_ptr<Container> c_;
  int groupDepth_ = 0;
  bool syncCommits_ = false;
  std::string path_;
};

}  // namespace lark::engine::container
