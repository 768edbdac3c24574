/*
 * Keeps many named inner files inside one paged container file, with every page read, changed and
 * committed through the paged-file object pf_. A Container keeps three kinds of state: space maps
 * (a PFS bit per page, and GAM and SGAM bits per extent), a directory of fixed-size items cached
 * in items_ and indexed by lowered name, and for each file a chain of map pages listing its data
 * pages. Opening checks the maps, then the directory chain and, on encrypted files, the key.
 * getPages reconciles the maps with the pages in use once, then takes free pages and adds extents
 * as needed; freePages gives them back and can shrink the file. ContainerStore offers this as a
 * file store whose ContainerFile objects share one Container, and the entry points create and open
 * container files.
 */
#include "engine/src/container/container.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <set>

#include <unistd.h>

#include <cerrno>

#include "common/src/text_case.h"
#include "engine/src/container/commit_log.h"
#include "engine/src/container/file_io.h"

namespace lark::engine::container {

namespace {

const char kLoadPfs[] = "TFreeSpaceManager.LoadPFS - can not load page, pageNo = ";
const char kLoadGam[] = "TFreeSpaceManager.LoadGAM - can not load page, pageNo = ";
const char kLoadSgam[] = "TFreeSpaceManager.LoadGAM - can not load SGAM page, pageNo = ";
const char kLoadDir[] = "TDIRManager.Load - can not load page, pageNo = ";
const char kLoadMap[] = "TUserFilePageMapManager.GetMaps - can not load page, pageNo = ";
const char kLoadData[] = "TUserFile.Read - can not load page, pageNo = ";
const char kBadChain[] = "TUserFilePageMapManager.GetMaps - Invalid page No in map chain.";
const char kNoExtents[] = "TFreeSpaceManager.GetPages - AddExtents does not append any extents.";
const char kTooSmall[] = "TFreeSpaceManager.GetPages - AddExtents appends too small pages.";
constexpr uint32_t kArchiveAttribute = 0x20;

// Reads the item's name field up to its first zero byte, and never past kNameSpace - 1 bytes.
std::string ItemName(const Bytes& it) {
  const char* p = reinterpret_cast<const char*>(it.data() + item::kName);
  return std::string(p, strnlen(p, item::kNameSpace - 1));
}

}  // namespace

// Turns system_clock time into 100 ns steps and adds a fixed offset that makes it a Windows file
// time; items store their created, written and accessed times in this form.
int64_t WindowsFileTimeNow() {
  using namespace std::chrono;
  const int64_t unix100ns =
      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return unix100ns + 116444736000000000LL;
}

// The derived sizes follow from one PFS bit per page. With ds_ = 4000 and E_ = 8, bits = 32000 and
// extentsPerPfs_ = 4000, so pagesPerPfs_ = 32000. extentsPerGam_ = (32000 / 4000) * 4000 = 32000,
// which rounds the GAM range down to whole PFS ranges; pagesPerGam_ = 256000. Page 0 lies outside
// every extent, so a page count of 17 gives (16 + 7) / 8 = 2 extents. The maps must load before
// the directory, and the key check needs the directory items.
Container::Container(const std::string& path, const std::string& password, bool forceReadOnly)
    : pf_(path, password, forceReadOnly) {
  E_ = pf_.extentSize();
  ds_ = pf_.dataSize();
  const int64_t bits = int64_t(ds_) * 8;
  extentsPerPfs_ = bits / E_;
  pagesPerPfs_ = extentsPerPfs_ * E_;
  extentsPerGam_ = (bits / extentsPerPfs_) * extentsPerPfs_;
  pagesPerGam_ = extentsPerGam_ * E_;
  itemsPerPage_ = ds_ / int64_t(kItemSize);
  entriesPerMap_ = ds_ / 4;
  if (itemsPerPage_ < 1)
    throw ContainerOpenError(
        "TSingleFileContainer.LoadHeader - Invalid container file, header is corrupted.");
  const int64_t pageCount = pf_.header(hdr::kPageCount);
  extentCount_ = (pageCount - 1 + E_ - 1) / E_;
  loadMaps();
  loadDirectory();
  if (pf_.encrypted()) proveKey();
}

// The 16-bit key check lets about one wrong password in 65,536 through; such
// a key decrypts the directory to noise. Items must look like items and the
// slots after the last item must be empty, or the password is refused before
// anything can be written with the wrong key.
void Container::proveKey() {
  // Only the first itemCount slots hold items. Slots after them, up to the end of the last
  // directory page, must be all zero.
  const int64_t itemCount = int64_t(items_.size());
  for (size_t k = 0; k < dirPages_.size(); ++k) {
    const CachedPage& p = pf_.load(dirPages_[k], kDirectoryPage, kLoadDir);
    for (int64_t j = 0; j < itemsPerPage_; ++j) {
      const int64_t i = int64_t(k) * itemsPerPage_ + j;
      const uint8_t* it = p.data.data() + size_t(j) * kItemSize;
      bool ok;
      if (i >= itemCount) {
        ok = std::all_of(it, it + kItemSize, [](uint8_t b) { return b == 0; });
      } else {
        const int32_t parent = GetI32(it + item::kParent);
        // Flags must be 0 or 1, the size must not be negative, the name must end with a zero
        // inside its field, and the parent is -1 (top level) or an existing item index.
        ok = it[item::kFree] <= 1 && it[item::kIsDirectory] <= 1 && GetI64(it + item::kSize) >= 0 &&
             std::memchr(it + item::kName, 0, item::kNameSpace) != nullptr && parent >= -1 && parent < itemCount;
      }
      if (!ok) throw ContainerOpenError("TTblDatabase.Open - Invalid password or corrupted database file.");
    }
  }
}

// Used once, on a new container. It does nothing if a directory page already exists, and it takes
// the first free page for the directory.
void Container::addDirectoryPage() {
  requireWritable();
  if (!dirPages_.empty()) return;
  const int32_t page = getPages(1, 1, false)[0];
  pf_.fresh(page, kDirectoryPage);
  pf_.setHeader(hdr::kDirFirstPage, page);
  dirPages_.push_back(page);
  pf_.setHeader(hdr::kDirPageCount, 1);
}

// Maps each page held by the space maps, the directory or a file's chain to a short description.
// The first claimant wins, and a page claimed twice is reported to problems when problems is
// given. A file whose chain fails to load is reported and skipped, so its pages count as unused.
// Free items and directory items are skipped.
std::map<int32_t, std::string> Container::pagesInUse(std::vector<std::string>* problems) {
  std::map<int32_t, std::string> used;
  auto use = [&](int32_t page, const std::string& what) {
    const auto [it, added] = used.emplace(page, what);
    if (!added && problems)
      problems->push_back("Page " + std::to_string(page) + " is used by both " + it->second + " and " + what);
  };
  for (int64_t k = 0; k < pf_.header(hdr::kPfsCount); ++k) use(int32_t(pfsPageNo(k)), "a space map");
  for (int64_t k = 0; k < pf_.header(hdr::kGamCount); ++k) {
    // Each GAM page is followed directly by its SGAM page.
    use(int32_t(gamPageNo(k)), "a space map");
    use(int32_t(gamPageNo(k) + 1), "a space map");
  }
  for (int32_t p : dirPages_) use(p, "the directory");
  for (size_t i = 0; i < items_.size(); ++i) {
    const Bytes& it = items_[i];
    if (it[item::kFree] == 1 || it[item::kIsDirectory] != 0) continue;
    FileState f;
    f.idx = int(i);
    const std::string name = "file \"" + ItemName(it) + "\"";
    try {
      loadChain(f);
    } catch (const EngineError& e) {
      if (problems) problems->push_back(name + ": " + e.what());
      continue;
    }
    for (int32_t p : f.mapPages) use(p, name);
    for (int32_t p : f.dataPages) use(p, name);
  }
  return used;
}

// Runs once before the first allocation. A page that is in use but marked free in the PFS is
// marked used, so getPages cannot hand out a page that still holds data. The GAM and SGAM bits of
// every extent touched are then recomputed.
void Container::reconcileSpaceMaps() {
  mapsReconciled_ = true;
  std::set<int64_t> exts;
  for (const auto& [page, what] : pagesInUse(nullptr))
    if (pageFree(page)) {
      setPfs(page, false);
      exts.insert((page - 1) / E_);
    }
  for (int64_t e : exts) refreshExtent(e);
}

// Only reports problems and changes nothing. It lists double claims and chain errors from
// pagesInUse, in-use pages marked free, and extents whose GAM or SGAM bit disagrees with the free
// count of its pages.
std::vector<std::string> Container::check() {
  std::vector<std::string> problems;
  for (const auto& [page, what] : pagesInUse(&problems))
    if (pageFree(page))
      problems.push_back("Page " + std::to_string(page) + " is in use by " + what +
                         " but the space map marks it free");
  for (int64_t ext = 0; ext < extentCount_; ++ext) {
    const int32_t first = int32_t(1 + ext * E_);
    int freeCount = 0;
    for (int32_t p = first; p < first + E_; ++p) freeCount += pageFree(p) ? 1 : 0;
    // GAM must be set exactly when all E_ pages are free. SGAM must be set exactly when some pages
    // are free but not all.
    if (mapBit(kGamPage, ext) != (freeCount == E_) || mapBit(kSgamPage, ext) != (freeCount > 0 && freeCount < E_))
      problems.push_back("Extent " + std::to_string(ext) + ": the extent maps do not match its pages");
  }
  return problems;
}

// A commit runs only when pf_ has not failed. Errors are swallowed because a destructor must not
// throw.
Container::~Container() {
  try {
    if (!pf_.failed()) pf_.commit();
  } catch (...) {
    // A failed final write leaves the journal, which restores the last
    // committed state at the next open.
  }
}

void Container::requireWritable() const {
  if (pf_.readOnly())
    throw EngineError("TSingleFileContainer - database file is opened read only.");
}

// --- space maps -------------------------------------------------------------

void Container::loadMaps() {
  // The map counts must cover every extent. Each map page is then loaded once, so a damaged map
  // fails at open and not during a later allocation. highestMapPage_ records the highest map page
  // seen, and getPages uses it.
  const int64_t pfsCount = pf_.header(hdr::kPfsCount);
  const int64_t gamCount = pf_.header(hdr::kGamCount);
  if (pfsCount * extentsPerPfs_ < extentCount_)
    throw EngineError("TFreeSpaceManager.Create - PFSPageCount * FPageSize < FExtentCount!");
  if (gamCount * extentsPerGam_ < extentCount_)
    throw EngineError("TFreeSpaceManager.Create - GAMPageCount * FPageSize < FExtentCount!");
  // Every map page must lie inside the file; this also bounds the memory the
  // maps take to the size of the file.
  const int64_t limit = std::min<int64_t>(pf_.physicalPages(), INT32_MAX);
  for (int64_t k = 0; k < pfsCount; ++k) {
    const int64_t p = pfsPageNo(k);
    if (p >= limit) throw EngineError(kLoadPfs + std::to_string(p));
    pf_.load(int32_t(p), kPfsPage, kLoadPfs);
    highestMapPage_ = std::max(highestMapPage_, p);
  }
  for (int64_t k = 0; k < gamCount; ++k) {
    const int64_t p = gamPageNo(k);
    if (p >= limit) throw EngineError(kLoadGam + std::to_string(p));
    pf_.load(int32_t(p), kGamPage, kLoadGam);
    if (p + 1 >= limit) throw EngineError(kLoadSgam + std::to_string(p + 1));
    pf_.load(int32_t(p + 1), kSgamPage, kLoadSgam);
    highestMapPage_ = std::max(highestMapPage_, p + 1);
  }
}

// Finds the PFS byte and bit of a page. Page 10 with pagesPerPfs_ = 32000 gives i = 9, PFS page k
// = 0 and bit 9, which is byte 1 with mask 2. The page is only loaded here, not marked changed.
uint8_t* Container::pfsByte(int32_t page, uint8_t& mask) {
  const int64_t i = int64_t(page) - 1;
  const int64_t k = i / pagesPerPfs_, bit = i % pagesPerPfs_;
  CachedPage& p = pf_.load(int32_t(pfsPageNo(k)), kPfsPage, kLoadPfs);
  mask = uint8_t(1u << (bit % 8));
  return p.data.data() + bit / 8;
}

bool Container::pageFree(int32_t page) {
  // Page 0 and pages beyond the last extent count as not free, so the allocator never takes them
  // and check does not flag them.
  if (page < 1 || (page - 1) / E_ >= extentCount_) return false;
  uint8_t mask;
  return (*pfsByte(page, mask) & mask) != 0;
}

void Container::setPfs(int32_t page, bool isFree) {
  const int64_t i = int64_t(page) - 1;
  // Uses modify rather than load so the changed PFS page goes into the next commit.
  CachedPage& p = pf_.modify(int32_t(pfsPageNo(i / pagesPerPfs_)), kPfsPage, kLoadPfs);
  const int64_t bit = i % pagesPerPfs_;
  const uint8_t mask = uint8_t(1u << (bit % 8));
  if (isFree) p.data[size_t(bit / 8)] |= mask;
  else p.data[size_t(bit / 8)] &= uint8_t(~mask);
}

bool Container::mapBit(uint8_t kind, int64_t ext) {
  const int64_t k = ext / extentsPerGam_, bit = ext % extentsPerGam_;
  const int64_t page = gamPageNo(k) + (kind == kSgamPage ? 1 : 0);
  CachedPage& p = pf_.load(int32_t(page), kind, kind == kSgamPage ? kLoadSgam : kLoadGam);
  return (p.data[size_t(bit / 8)] >> (bit % 8)) & 1;
}

void Container::setMapBit(uint8_t kind, int64_t ext, bool v) {
  // Returns early when the bit already has the wanted value, so the map page is not marked changed
  // for nothing. Past that check the bit is known to differ, and XOR flips it.
  if (mapBit(kind, ext) == v) return;
  const int64_t k = ext / extentsPerGam_, bit = ext % extentsPerGam_;
  const int64_t page = gamPageNo(k) + (kind == kSgamPage ? 1 : 0);
  CachedPage& p = pf_.modify(int32_t(page), kind, kind == kSgamPage ? kLoadSgam : kLoadGam);
  p.data[size_t(bit / 8)] ^= uint8_t(1u << (bit % 8));
}

// The GAM and SGAM bits follow the extent's pages: wholly free, partly used
// with free pages left, or full.
void Container::refreshExtent(int64_t ext) {
  const int32_t first = int32_t(1 + ext * E_);
  int freeCount = 0;
  for (int32_t p = first; p < first + E_; ++p) {
    uint8_t mask;
    if (*pfsByte(p, mask) & mask) ++freeCount;
  }
  setMapBit(kGamPage, ext, freeCount == E_);
  setMapBit(kSgamPage, ext, freeCount > 0 && freeCount < E_);
}

// Tests the page against the positions that PFS, GAM and SGAM pages occupy: 1 + k * pagesPerPfs_,
// 2 + k * pagesPerGam_ and 3 + k * pagesPerGam_, for k below the counts in the header. Chains may
// not point at these pages.
bool Container::isMapPage(int64_t page) const {
  const int64_t pfsCount = pf_.header(hdr::kPfsCount), gamCount = pf_.header(hdr::kGamCount);
  if (page >= 1 && (page - 1) % pagesPerPfs_ == 0 && (page - 1) / pagesPerPfs_ < pfsCount) return true;
  if (page >= 2 && (page - 2) % pagesPerGam_ == 0 && (page - 2) / pagesPerGam_ < gamCount) return true;
  if (page >= 3 && (page - 3) % pagesPerGam_ == 0 && (page - 3) / pagesPerGam_ < gamCount) return true;
  return false;
}

// Marks the page used and recomputes its extent's map bits. When out is given the page is also
// recorded there. The header's page count includes page 0, so using page 16 raises it to at least
// 17.
void Container::take(int32_t page, std::vector<int32_t>* out) {
  setPfs(page, false);
  refreshExtent((page - 1) / E_);
  if (out) out->push_back(page);
  if (page + 1 > pf_.header(hdr::kPageCount)) pf_.setHeader(hdr::kPageCount, page + 1);
  // A cut after freed pages may have left the file short of this extent.
  pf_.reserve(int64_t(page) + 1);
}

// Takes free pages in page order from one extent until out holds count pages.
void Container::takeFromExtent(int64_t ext, int64_t count, std::vector<int32_t>& out) {
  const int32_t first = int32_t(1 + ext * E_);
  for (int32_t p = first; p < first + E_ && int64_t(out.size()) < count; ++p) {
    uint8_t mask;
    if (*pfsByte(p, mask) & mask) take(p, &out);
  }
}

// Appends extent number extentCount_ and returns false when it would pass INT32_MAX or would not
// fit in the largest part. When the extent starts a PFS or GAM range that has no map page yet, the
// new PFS and GAM pages are filled with 0xFF (all free) and the SGAM page is left zeroed. The map
// pages that fall inside the extent are then taken at once; pages 1 to 3 of extent 0 are an
// example.
bool Container::addExtent() {
  const int64_t j = extentCount_;
  const int64_t first = 1 + j * E_, end = first + E_;  // pages [first, end)
  const int64_t pageSize = pf_.pageSize();
  // The part holds its 280-byte header and the pages.
  if (end > int64_t(INT32_MAX) ||
      (pf_.largestPartSize() - int64_t(kPartHeaderSize)) / pageSize < end)
    return false;
  const int64_t pfsCount = pf_.header(hdr::kPfsCount), gamCount = pf_.header(hdr::kGamCount);
  if (j % extentsPerPfs_ == 0 && j / extentsPerPfs_ >= pfsCount) {
    const int64_t k = j / extentsPerPfs_;
    CachedPage& p = pf_.fresh(int32_t(pfsPageNo(k)), kPfsPage);
    std::fill(p.data.begin(), p.data.end(), uint8_t(0xFF));
    pf_.setHeader(hdr::kPfsCount, int32_t(k + 1));
    highestMapPage_ = std::max(highestMapPage_, pfsPageNo(k));
  }
  if (j % extentsPerGam_ == 0 && j / extentsPerGam_ >= gamCount) {
    const int64_t k = j / extentsPerGam_;
    CachedPage& g = pf_.fresh(int32_t(gamPageNo(k)), kGamPage);
    std::fill(g.data.begin(), g.data.end(), uint8_t(0xFF));
    pf_.fresh(int32_t(gamPageNo(k) + 1), kSgamPage);
    pf_.setHeader(hdr::kGamCount, int32_t(k + 1));
    highestMapPage_ = std::max(highestMapPage_, gamPageNo(k) + 1);
  }
  // Set before the pages are marked, so the new extent is in range for pageFree and freePages.
  extentCount_ = j + 1;
  for (int64_t p = first; p < end; ++p) setPfs(int32_t(p), true);
  setMapBit(kGamPage, j, true);
  setMapBit(kSgamPage, j, false);
  pf_.reserve(end);
  for (int64_t p = first; p < end; ++p)
    if (isMapPage(p)) take(int32_t(p), nullptr);
  return true;
}

// Tries the hint's extent first, then scans every extent. An extent qualifies when its GAM bit is
// set, or, unless wholeExtents is set, when its SGAM bit is set. When the free extents cannot
// supply count pages, extents are appended and filled from. Throws if no extent could be added, or
// if the added extents are still too small. A count of zero or less returns an empty list, after
// reconcileSpaceMaps has run.
std::vector<int32_t> Container::getPages(int64_t count, int32_t hint, bool wholeExtents) {
  requireWritable();
  if (!mapsReconciled_) reconcileSpaceMaps();
  std::vector<int32_t> out;
  if (count <= 0) return out;
  out.reserve(size_t(count));
  if (hint >= 1 && (hint - 1) / E_ < extentCount_) takeFromExtent((hint - 1) / E_, count, out);
  for (int64_t ext = 0; ext < extentCount_ && int64_t(out.size()) < count;) {
    // Skip eight extents at a time where neither map offers anything.
    const int64_t bit = ext % extentsPerGam_;
    // Reads the whole GAM byte, and the SGAM byte when partly used extents count, for eight
    // extents. If both are zero, none of those eight extents can supply a page.
    if (bit % 8 == 0 && ext + 8 <= extentCount_) {
      const int64_t page = gamPageNo(ext / extentsPerGam_);
      const uint8_t g = pf_.load(int32_t(page), kGamPage, kLoadGam).data[size_t(bit / 8)];
      const uint8_t s = wholeExtents ? 0 : pf_.load(int32_t(page + 1), kSgamPage, kLoadSgam).data[size_t(bit / 8)];
      if ((g | s) == 0) {
        ext += 8;
        continue;
      }
    }
    if (mapBit(kGamPage, ext) || (!wholeExtents && mapBit(kSgamPage, ext)))
      takeFromExtent(ext, count, out);
    ++ext;
  }
  if (int64_t(out.size()) < count) {
    const int64_t firstNew = extentCount_;
    int64_t gained = 0;
    const int64_t missing = count - int64_t(out.size());
    // Appending continues past the missing count while a map page lies beyond the last extent's
    // pages, so that every map page ends up inside an extent.
    while (gained < missing || highestMapPage_ > extentCount_ * E_) {
      if (!addExtent()) break;
      const int32_t first = int32_t(1 + (extentCount_ - 1) * E_);
      for (int32_t p = first; p < first + E_; ++p)
        if (pageFree(p)) ++gained;
    }
    if (extentCount_ == firstNew) throw EngineError(kNoExtents);
    for (int64_t ext = firstNew; ext < extentCount_ && int64_t(out.size()) < count; ++ext)
      takeFromExtent(ext, count, out);
    if (int64_t(out.size()) < count) throw EngineError(kTooSmall);
  }
  return out;
}

// Pages outside the extents are ignored. Freed pages are marked free in the PFS and dropped from
// pf_'s cache, and each affected extent's bits are recomputed once. The file shrinks only when its
// highest page is freed.
void Container::freePages(const std::vector<int32_t>& pages) {
  if (pages.empty()) return;
  const int32_t pageCount = pf_.header(hdr::kPageCount);
  bool highest = false;
  for (int32_t p : pages) {
    if (p < 1 || (p - 1) / E_ >= extentCount_) continue;
    setPfs(p, true);
    pf_.drop(p);
    if (p == pageCount - 1) highest = true;
  }
  std::set<int64_t> exts;
  for (int32_t p : pages)
    if (p >= 1 && (p - 1) / E_ < extentCount_) exts.insert((p - 1) / E_);
  for (int64_t e : exts) refreshExtent(e);
  if (!highest) return;
  // Cut the container after its highest page still in use.
  int32_t last = pageCount - 1;
  while (last >= 1 && pageFree(last)) --last;
  pf_.setHeader(hdr::kPageCount, last + 1);
  extentCount_ = (int64_t(last) + E_ - 1) / E_;
  pf_.cutAfterCommit(last + 1);
}

// --- directory --------------------------------------------------------------

void Container::loadDirectory() {
  // Follows the directory chain through each page's next link. Every page must lie inside the file
  // and appear only once, and all the items must fit in the pages found. Items are then copied
  // into items_, and the files are indexed by lowered name. If two files share a lowered name,
  // emplace keeps the first, so lookups find the lower index.
  const int64_t dirCount = pf_.header(hdr::kDirPageCount);
  const int64_t itemCount = pf_.header(hdr::kDirItemCount);
  int32_t page = pf_.header(hdr::kDirFirstPage);
  std::set<int32_t> seen;
  for (int64_t i = 0; i < dirCount; ++i) {
    // A chain that runs outside the file or back into itself is damaged.
    if (page < 1 || page >= pf_.physicalPages() || !seen.insert(page).second)
      throw EngineError(kLoadDir + std::to_string(page));
    const CachedPage& p = pf_.load(page, kDirectoryPage, kLoadDir);
    dirPages_.push_back(page);
    page = p.next;
  }
  if (itemCount > dirCount * itemsPerPage_)
    throw EngineError(kLoadDir + std::to_string(dirPages_.empty() ? -1 : dirPages_.back()));
  items_.reserve(size_t(itemCount));
  for (int64_t i = 0; i < itemCount; ++i) {
    const CachedPage& p = pf_.load(dirPages_[size_t(i / itemsPerPage_)], kDirectoryPage, kLoadDir);
    const uint8_t* src = p.data.data() + size_t(i % itemsPerPage_) * kItemSize;
    items_.emplace_back(src, src + kItemSize);
    const Bytes& it = items_.back();
    if (it[item::kFree] != 1 && it[item::kIsDirectory] == 0)
      byName_.emplace(LowerAscii(ItemName(it)), int(i));
  }
}

// Returns -1 when the name is unknown. The match ignores ASCII case.
int Container::findItem(const std::string& name) const {
  const auto it = byName_.find(LowerAscii(name));
  return it == byName_.end() ? -1 : it->second;
}

// Lists only top-level files: items that are not free, not directories, and whose parent is -1.
std::vector<std::string> Container::names() const {
  std::vector<std::string> out;
  for (const auto& it : items_)
    if (it[item::kFree] != 1 && it[item::kIsDirectory] == 0 && GetI32(it.data() + item::kParent) == -1)
      out.push_back(ItemName(it));
  return out;
}

// Changes made through this reference reach the directory page only after storeItem.
Bytes& Container::itemForChange(int idx) { return items_[size_t(idx)]; }

// Copies the cached item into its slot: directory page idx / itemsPerPage_, at offset (idx %
// itemsPerPage_) * kItemSize. modify marks that page for the next commit.
void Container::storeItem(int idx) {
  CachedPage& p = pf_.modify(dirPages_[size_t(idx / itemsPerPage_)], kDirectoryPage, kLoadDir);
  std::memcpy(p.data.data() + size_t(idx % itemsPerPage_) * kItemSize, items_[size_t(idx)].data(), kItemSize);
}

// The name needs room for its terminating zero, so it must be shorter than kNameSpace. The first
// free slot is reused before a new one is added. A new directory page is added when the last one
// is full; it is linked from the previous page's next field, or from the header for the first
// page. Directory pages come from whole extents once there are more than eight of them.
int Container::addItem(const std::string& name) {
  requireWritable();
  if (name.empty() || name.size() >= item::kNameSpace || name.find('\0') != std::string::npos)
    throw EngineError("TDIRManager.AddFile - invalid file name \"" + name + "\"");
  int idx = -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i][item::kFree] == 1) {
      idx = int(i);
      break;
    }
  if (idx < 0) {
    idx = int(items_.size());
    if (int64_t(idx) >= int64_t(dirPages_.size()) * itemsPerPage_) {
      const int32_t hint = dirPages_.empty() ? 1 : dirPages_.back();
      const int32_t page = getPages(1, hint, dirPages_.size() > 8)[0];
      pf_.fresh(page, kDirectoryPage);
      if (dirPages_.empty()) pf_.setHeader(hdr::kDirFirstPage, page);
      else pf_.modify(dirPages_.back(), kDirectoryPage, kLoadDir).next = page;
      dirPages_.push_back(page);
      pf_.setHeader(hdr::kDirPageCount, int32_t(dirPages_.size()));
    }
    items_.emplace_back(kItemSize, 0);
    pf_.setHeader(hdr::kDirItemCount, int32_t(items_.size()));
  }
  Bytes& it = items_[size_t(idx)];
  std::fill(it.begin(), it.end(), uint8_t(0));
  const int64_t now = WindowsFileTimeNow();
  // A first map of -1 means the file has no pages yet. A parent of -1 puts it at the top level.
  PutI32(it.data() + item::kFirstMap, -1);
  PutI64(it.data() + item::kCreated, now);
  PutI64(it.data() + item::kWritten, now);
  PutI64(it.data() + item::kAccessed, now);
  PutU32(it.data() + item::kAttributes, kArchiveAttribute);
  PutI32(it.data() + item::kParent, -1);
  std::memcpy(it.data() + item::kName, name.data(), name.size());
  storeItem(idx);
  byName_[LowerAscii(name)] = idx;
  return idx;
}

// The whole name field is zeroed before the new name is copied in, so bytes of a longer old name
// cannot remain after the terminator.
void Container::renameItem(int idx, const std::string& to) {
  requireWritable();
  if (to.empty() || to.size() >= item::kNameSpace || to.find('\0') != std::string::npos)
    throw EngineError("TDIRManager.RenameFile - invalid file name \"" + to + "\"");
  Bytes& it = items_[size_t(idx)];
  byName_.erase(LowerAscii(ItemName(it)));
  std::memset(it.data() + item::kName, 0, item::kNameSpace);
  std::memcpy(it.data() + item::kName, to.data(), to.size());
  PutI64(it.data() + item::kWritten, WindowsFileTimeNow());
  storeItem(idx);
  byName_[LowerAscii(to)] = idx;
}

// --- files ------------------------------------------------------------------

void Container::loadChain(FileState& f) {
  // Rebuilds a file's page lists from its item. The file needs ceil(size / ds_) data pages; for
  // example, size 10000 with ds_ = 4000 needs 3. Map pages are followed through next, and each
  // yields up to entriesPerMap_ four-byte page numbers. Every page must lie before pageCount and
  // must not be a map-area page, and a map page seen twice means the chain loops. Any breach
  // throws kBadChain.
  const Bytes& it = items_[size_t(f.idx)];
  const int64_t size = GetI64(it.data() + item::kSize);
  // Pages past the end of the file cannot belong to it; this also bounds
  // what a damaged size can make us allocate.
  const int64_t pageCount = std::min<int64_t>(pf_.header(hdr::kPageCount), pf_.physicalPages());
  if (size < 0) throw EngineError(kBadChain);
  const uint64_t nData = (uint64_t(size) + uint64_t(ds_) - 1) / uint64_t(ds_);
  // A file cannot have more pages than the container.
  if (nData > uint64_t(pageCount)) throw EngineError(kBadChain);
  f.size = uint64_t(size);
  f.dataPages.reserve(size_t(nData));
  int32_t page = GetI32(it.data() + item::kFirstMap);
  std::set<int32_t> seen;
  while (f.dataPages.size() < nData) {
    if (page < 1 || page >= pageCount || isMapPage(page) || !seen.insert(page).second)
      throw EngineError(kBadChain);
    const CachedPage& p = pf_.load(page, kMapPage, kLoadMap);
    f.mapPages.push_back(page);
    for (int64_t i = 0; i < entriesPerMap_ && f.dataPages.size() < nData; ++i) {
      const int32_t d = GetI32(p.data.data() + i * 4);
      if (d < 1 || d >= pageCount || isMapPage(d)) throw EngineError(kBadChain);
      f.dataPages.push_back(d);
    }
    page = p.next;
  }
}

// Everyone who opens the same item gets the same FileState, held weakly in open_. An expired entry
// is replaced by a freshly loaded one.
std::shared_ptr<FileState> Container::openFile(int idx) {
  auto it = open_.find(idx);
  if (it != open_.end())
    if (auto s = it->second.lock()) return s;
  auto s = std::make_shared<FileState>();
  s->owner = this;
  s->idx = idx;
  loadChain(*s);
  open_[idx] = s;
  return s;
}

// An item counts as open only while some holder still keeps its FileState alive.
bool Container::isOpen(int idx) const {
  const auto it = open_.find(idx);
  return it != open_.end() && !it->second.expired();
}

// Clears and frees the item before its pages. The item is marked free and keeps no map chain, its
// name leaves the index, and its cached state is forgotten. Data and map pages are freed last.
void Container::removeFile(int idx) {
  requireWritable();
  FileState f;
  f.idx = idx;
  std::vector<int32_t> pages;
  try {
    loadChain(f);
    pages = f.dataPages;
    pages.insert(pages.end(), f.mapPages.begin(), f.mapPages.end());
  } catch (const EngineError&) {
    // A damaged chain is dropped without freeing: its pages are unknown.
  }
  Bytes& it = items_[size_t(idx)];
  byName_.erase(LowerAscii(ItemName(it)));
  PutI32(it.data() + item::kFirstMap, -1);
  PutI64(it.data() + item::kSize, 0);
  PutI64(it.data() + item::kAccessed, WindowsFileTimeNow());
  it[item::kFree] = 1;
  storeItem(idx);
  open_.erase(idx);
  freePages(pages);
}

// When the size is unchanged, a write within kTimeStep of the stored time does nothing. A clock
// that went backwards always updates the time.
void Container::touch(FileState& f, bool sizeChanged) {
  Bytes& it = items_[size_t(f.idx)];
  const int64_t now = WindowsFileTimeNow();
  // Like the two-second times of FAT: a file rewritten in place within that
  // step keeps its time, and its directory page is not written at every commit.
  constexpr int64_t kTimeStep = 20000000;  // 100 ns steps
  const int64_t written = GetI64(it.data() + item::kWritten);
  if (!sizeChanged && now >= written && now - written < kTimeStep) return;
  if (sizeChanged) PutI64(it.data() + item::kSize, int64_t(f.size));
  PutI64(it.data() + item::kWritten, now);
  storeItem(f.idx);
}

// Entry i lives in map page i / entriesPerMap_, at byte (i % entriesPerMap_) * 4. Missing map
// pages are allocated and chained first, placed near the file's last data page.
void Container::setMapEntry(FileState& f, size_t i, int32_t page) {
  const size_t m = i / size_t(entriesPerMap_);
  while (f.mapPages.size() <= m) {
    const int32_t hint = f.dataPages.empty() ? 1 : f.dataPages.back() + 1;
    const int32_t mp = getPages(1, hint, false)[0];
    pf_.fresh(mp, kMapPage);
    if (f.mapPages.empty()) PutI32(items_[size_t(f.idx)].data() + item::kFirstMap, mp);
    else pf_.modify(f.mapPages.back(), kMapPage, kLoadMap).next = mp;
    f.mapPages.push_back(mp);
  }
  CachedPage& p = pf_.modify(f.mapPages[m], kMapPage, kLoadMap);
  PutI32(p.data.data() + (i % size_t(entriesPerMap_)) * 4, page);
}

// Adds data pages until the file has ceil(size / ds_) of them; for example, 10000 bytes with ds_ =
// 4000 needs 3. Whole extents are asked for when the file needs more than one extent of pages in
// all. The hint points just past the last data page so the file stays together. Each new page is
// recorded in its map entry.
void Container::growFile(FileState& f, uint64_t size) {
  const uint64_t need = (size + uint64_t(ds_) - 1) / uint64_t(ds_);
  const uint64_t have = f.dataPages.size();
  if (need > have) {
    if (need > uint64_t(INT32_MAX)) throw EngineError(kNoExtents);
    const int32_t hint = have ? f.dataPages.back() + 1 : 1;
    const bool whole = int64_t(need) > E_;
    // The map pages first, so a new file's map sits in front of its data.
    const size_t maps = size_t((need + uint64_t(entriesPerMap_) - 1) / uint64_t(entriesPerMap_));
    while (f.mapPages.size() < maps) {
      const int32_t mp = getPages(1, f.dataPages.empty() ? 1 : f.dataPages.back() + 1, false)[0];
      pf_.fresh(mp, kMapPage);
      if (f.mapPages.empty()) PutI32(items_[size_t(f.idx)].data() + item::kFirstMap, mp);
      else pf_.modify(f.mapPages.back(), kMapPage, kLoadMap).next = mp;
      f.mapPages.push_back(mp);
    }
    const std::vector<int32_t> pages = getPages(int64_t(need - have), hint, whole);
    for (int32_t p : pages) {
      pf_.fresh(p, kDataPage);
      f.dataPages.push_back(p);
      setMapEntry(f, f.dataPages.size() - 1, p);
    }
  }
  f.size = size;
}

// Reads nothing at or past the end, and clamps n to what remains. Example: off = 3900, n = 200 and
// ds_ = 4000 copy 100 bytes from data page 0, then 100 bytes from data page 1.
uint64_t Container::readFile(FileState& f, uint64_t off, uint8_t* dst, size_t n) {
  if (off >= f.size) return 0;
  pf_.trimCache();
  n = size_t(std::min<uint64_t>(n, f.size - off));
  size_t done = 0;
  while (done < n) {
    const uint64_t pos = off + done;
    const size_t pi = size_t(pos / uint64_t(ds_)), within = size_t(pos % uint64_t(ds_));
    const size_t k = std::min(n - done, size_t(ds_) - within);
    const CachedPage& p = pf_.load(f.dataPages[pi], kDataPage, kLoadData);
    std::memcpy(dst + done, p.data.data() + within, k);
    done += k;
  }
  return done;
}

// The check rejects an offset and length whose sum wraps around. The file grows before any copy,
// so every page index exists. touch records the new size only when the write grew the file.
void Container::writeFile(FileState& f, uint64_t off, const uint8_t* src, size_t n) {
  requireWritable();
  if (n == 0) return;
  if (off + n < off) throw EngineError("TUserFile.Write - invalid position");
  pf_.trimCache();
  const bool grows = off + n > f.size;
  if (grows) growFile(f, off + n);
  size_t done = 0;
  while (done < n) {
    const uint64_t pos = off + done;
    const size_t pi = size_t(pos / uint64_t(ds_)), within = size_t(pos % uint64_t(ds_));
    const size_t k = std::min(n - done, size_t(ds_) - within);
    const int32_t page = f.dataPages[pi];
    // A page written whole need not be read first.
    CachedPage& p = (k == size_t(ds_)) ? pf_.fresh(page, kDataPage)
                                       : pf_.modify(page, kDataPage, kLoadData);
    std::memcpy(p.data.data() + within, src + done, k);
    done += k;
  }
  touch(f, grows);
  pf_.spillIfLarge();
}

// Growing goes through growFile. Shrinking keeps ceil(size / ds_) data pages and the map pages
// that list them, and ends the chain with -1, or clears the first map when no pages remain. The
// pages cut off are freed only after the item no longer refers to them.
void Container::truncateFile(FileState& f, uint64_t size) {
  requireWritable();
  if (size == f.size) return;
  if (size > f.size) {
    growFile(f, size);
    touch(f, true);
    return;
  }
  const size_t need = size_t((size + uint64_t(ds_) - 1) / uint64_t(ds_));
  std::vector<int32_t> freed(f.dataPages.begin() + ptrdiff_t(need), f.dataPages.end());
  f.dataPages.resize(need);
  const size_t maps = (need + size_t(entriesPerMap_) - 1) / size_t(entriesPerMap_);
  freed.insert(freed.end(), f.mapPages.begin() + ptrdiff_t(maps), f.mapPages.end());
  f.mapPages.resize(maps);
  if (maps == 0) PutI32(items_[size_t(f.idx)].data() + item::kFirstMap, -1);
  else pf_.modify(f.mapPages.back(), kMapPage, kLoadMap).next = -1;
  // Bytes past the new end of the last page must read as zero if it grows again.
  if (size % uint64_t(ds_) != 0) {
    // Example: size 5000 with ds_ = 4000 keeps two pages and zeroes bytes 1000 to 3999 of the
    // second.
    CachedPage& p = pf_.modify(f.dataPages.back(), kDataPage, kLoadData);
    std::fill(p.data.begin() + ptrdiff_t(size % uint64_t(ds_)), p.data.end(), uint8_t(0));
  }
  f.size = size;
  touch(f, true);
  freePages(freed);
}

// --- the store --------------------------------------------------------------

namespace {

// Adapts one FileState to the InnerFile interface. It holds the Container by shared pointer, so
// the container outlives every open inner file.
class ContainerFile : public InnerFile {
 public:
  ContainerFile(std::shared_ptr<Container> c, std::shared_ptr<FileState> f)
      : c_(std::move(c)), f_(std::move(f)) {}
  uint64_t size() const override { return f_->size; }
  size_t read(uint64_t offset, void* dst, size_t n) override {
    return size_t(c_->readFile(*f_, offset, static_cast<uint8_t*>(dst), n));
  }
  void write(uint64_t offset, const void* src, size_t n) override {
    c_->writeFile(*f_, offset, static_cast<const uint8_t*>(src), n);
  }
  void truncate(uint64_t size) override { c_->truncateFile(*f_, size); }
  // One inner file alone is no consistent state of a table: the store's
  // flush, called once all files of a table agree, commits.
  void flush() override {}

 private:
  std::shared_ptr<Container> c_;
  std::shared_ptr<FileState> f_;
};

}  // namespace

// One Container is created per store and shared with every file the store opens.
ContainerStore::ContainerStore(const std::string& path, const std::string& password, bool forceReadOnly)
    : c_(std::make_shared<Container>(path, password, forceReadOnly)), path_(path) {}

// Commits on close unless the paged file has failed. Errors are swallowed because a destructor
// must not throw.
ContainerStore::~ContainerStore() {
  try {
    if (!c_->pages().failed()) c_->commit();
  } catch (...) {
  }
}

bool ContainerStore::readOnly() const { return c_->readOnly(); }

bool ContainerStore::exists(const std::string& name) const { return c_->findItem(name) >= 0; }

// With create set, a missing name is added as a new empty top-level file. Otherwise a missing name
// throws.
std::unique_ptr<InnerFile> ContainerStore::open(const std::string& name, bool create) {
  int idx = c_->findItem(name);
  if (idx < 0) {
    if (!create) throw EngineError("TDIRManager.OpenFile - file \"" + name + "\" not found");
    idx = c_->addItem(name);
  }
  return std::make_unique<ContainerFile>(c_, c_->openFile(idx));
}

// Removing an unknown name does nothing. An open file is refused, because its FileState would keep
// pages that are about to be freed.
void ContainerStore::remove(const std::string& name) {
  const int idx = c_->findItem(name);
  if (idx < 0) return;
  if (c_->isOpen(idx)) throw EngineError("TDIRManager.DeleteFile - file \"" + name + "\" is open");
  c_->removeFile(idx);
}

// An existing file that already holds the target name is removed first, and that removal fails if
// the file is open. Renaming a file to its own name, in any case, skips that removal.
void ContainerStore::rename(const std::string& from, const std::string& to) {
  const int idx = c_->findItem(from);
  if (idx < 0) throw EngineError("TDIRManager.OpenFile - file \"" + from + "\" not found");
  const int target = c_->findItem(to);
  if (target >= 0 && target != idx) remove(to);
  c_->renameItem(idx, to);
}

std::vector<std::string> ContainerStore::list() const { return c_->names(); }

std::vector<std::string> ContainerStore::check() { return c_->check(); }

// Commits only outside a group (groupDepth_ zero). syncCommits_ decides whether the commit syncs.
void ContainerStore::flush() {
  if (groupDepth_ == 0) c_->pages().commit(syncCommits_);
}

void ContainerStore::endGroup() {
  if (groupDepth_ > 0) --groupDepth_;
}

// Reports whether pf_ holds changes not yet committed.
bool ContainerStore::pendingChanges() const { return c_->pages().pendingChanges(); }

void ContainerStore::commitNow() { c_->pages().commit(true); }

// The commit log of a group lives in the directory of the container file. Read-only stores, and
// paths that cannot be resolved, give an empty string.
std::string ContainerStore::groupDirectory() const {
  if (c_->readOnly()) return {};
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(path_, ec);
  return ec ? std::string() : canonical.parent_path().string();
}

void ContainerStore::prepareGroup(uint64_t epoch, uint64_t number, uint32_t parts) {
  c_->pages().prepareGroup(GroupId{epoch, number, parts}, CommitLog::ForDirectory(groupDirectory()));
}

void ContainerStore::syncPrepared() { c_->pages().syncPrepared(); }

void ContainerStore::groupRecorded() { c_->pages().groupRecorded(); }

// Hands the uncommitted changes to pf_'s abandon, and always reports success.
bool ContainerStore::abandon() {
  c_->pages().abandon();
  return true;
}

void ContainerStore::close() {
  // A file whose commit failed holds changes that were never saved: its
  // commit here says so again.
  if (c_->readOnly()) return;
  // The commit must come before the checkpoint.
  c_->pages().commit(syncCommits_);
  c_->pages().checkpoint();
}

// Skipped inside a group and on read-only stores.
void ContainerStore::checkpoint() {
  if (groupDepth_ == 0 && !c_->readOnly()) c_->pages().checkpoint();
}

}  // namespace lark::engine::container

// --- entry points -----------------------------------------------------------

namespace lark::engine {

// The password length is checked first, then the target's directory. That directory is the part of
// the path before the last slash: "a/b" gives "a", "/x" gives "/", and a bare name gives ".".
void CreateContainerFile(const std::string& path, DatabaseFileMode mode, const std::string& password) {
  if (password.size() > kMaxDatabasePasswordLength)
    throw EngineError("Password length should be shorter then 32");
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (::access(dir.c_str(), F_OK) != 0)
    throw EngineError("TTblDatabaseManager.CreateDatabase - Cannot create database file \"" + path +
                      "\" as the directory \"" + dir + "\" does not exist");
  int32_t pageSize, extentSize;
  container::PageSizes(mode, pageSize, extentSize);
  // Made whole beside the target and renamed into place, so a crash never
  // leaves a half-made container under the database's name.
  const std::string tmp = path + ".new";
  // Removes any ".new" file left from an earlier attempt.
  container::Io().Unlink(tmp);  // left by a stopped creation
  container::WriteNewContainer(tmp, pageSize, extentSize, password, container::LargestPartSize(path));
  try {
    // Opens the new file as a container to add its first directory page, then commits. On any
    // failure the temporary file is removed and the error is thrown again.
    container::Container c(tmp, password, false);
    c.addDirectoryPage();
    c.commit();
  } catch (...) {
    container::Io().Unlink(tmp);
    throw;
  }
  if (container::Io().Rename(tmp, path) != 0) {
    const std::string why = std::strerror(errno);
    container::Io().Unlink(tmp);
    throw EngineError("Cannot create file " + path + ". " + why);
  }
  // A journal of a file that was here before is no journal of this one.
  container::Io().Unlink(path + "-journal");
  // Syncs the directory so the rename and the journal removal are written to disk.
  container::SyncDirectoryOf(path);
}

// Any ContainerOpenError becomes one message, so a wrong password and a damaged header look alike
// to the caller. Other engine errors pass through unchanged.
std::unique_ptr<FileStore> OpenContainerFile(const std::string& path, const std::string& password,
                                             bool readOnly, bool* encrypted) {
  try {
    auto store = std::make_unique<container::ContainerStore>(path, password, readOnly);
    if (encrypted) *encrypted = store->encrypted();
    return store;
  } catch (const container::ContainerOpenError&) {
    throw EngineError("TTblDatabase.Open - Invalid password or corrupted database file.");
  }
}

}  // namespace lark::engine
