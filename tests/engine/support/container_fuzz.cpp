/*
 * Feeds arbitrary bytes to the container code. The bytes are written to a per-process temporary
 * file and opened once read-only and once writable, and every inner file is read in chunks. The
 * read-only pass also reads table records and memos; the writable pass appends, truncates,
 * creates, removes and flushes. Engine errors end a pass quietly. The entry point also repeats
 * this on a copy with recomputed checksums, but returns only the count from the unchanged input.
 */
#include "tests/engine/support/container_fuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/src/container/container.h"
#include "engine/src/table/data_manager.h"

namespace lark::engine::container {

namespace {

// write may store fewer bytes than asked, so it loops. An error or a zero-byte write stops the
// loop, and only a full write returns true.
bool WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w <= 0) break;
    done += size_t(w);
  }
  ::close(fd);
  return done == size;
}

// Opens every table of the container read-only and reads every record and
// memo value: damaged table files must be refused or read, never crash.
void ReadTables(FileStore& s) {
  for (const auto& name : s.list()) {
    // Only names longer than four characters ending in .dat are tables, and stripping the suffix
    // gives the table name.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dat") != 0) continue;
    try {
      TTblDataManager m(s, name.substr(0, name.size() - 4), true);
      for (RecNo r = 0; r < m.RecordCount(); ++r) {
        for (int f = 0; f < m.FieldCount(); ++f) {
          if (m.layout().fields[size_t(f)].blobNo >= 0) (void)m.ReadBlob(r, f);
          else (void)m.IsNull(r, f);
        }
      }
      (void)m.Check();
    } catch (const EngineError&) {
    }
  }
}

// Recomputes the header and page checksums (as kind 0), so that changed
// bytes reach the code behind the checks instead of stopping at them.
Bytes WithChecksumsFixed(const uint8_t* data, size_t size) {
  Bytes b(data, data + size);
  const char magic[] = "AAMVHFSS";
  size_t at = 0;
  while (at + 4 <= size && std::memcmp(&b[at], magic, 4) != 0) ++at;
  const size_t base = at + kPartHeaderSize;
  if (base + kHeaderSize > size) return b;
  uint8_t* h = &b[base];
  PutU32(h + hdr::kChecksum, HeaderChecksum(h));
  const int32_t ps = GetI32(h + hdr::kPageSize);
  // An implausible page size leaves only the header checksum fixed. Pages start one page size past
  // the header, and a trailing partial page is skipped.
  if (ps < 544 || ps > (1 << 20) || ps % 4 != 0) return b;
  for (size_t p = base + size_t(ps); p + size_t(ps) <= size; p += size_t(ps)) {
    uint32_t x = 0;
    // XOR of the 32-bit words after the page header, stored at offset 4 with byte 10 cleared.
    for (size_t i = kPageHeaderSize; i < size_t(ps); i += 4) x ^= GetU32(&b[p + i]);
    b[p + 10] = 0;
    PutU32(&b[p + 4], x);
  }
  return b;
}

}  // namespace

int OpenContainerForFuzzChecked(const uint8_t* data, size_t size);

int OpenContainerForFuzz(const uint8_t* data, size_t size) {
  const int complete = OpenContainerForFuzzChecked(data, size);
  const Bytes fixed = WithChecksumsFixed(data, size);
  OpenContainerForFuzzChecked(fixed.data(), fixed.size());
  return complete;
}

int OpenContainerForFuzzChecked(const uint8_t* data, size_t size) {
  // The pid keeps concurrent fuzz processes from sharing a file. The journal beside it is removed
  // at the end too.
  const std::string path = "/tmp/ll_fuzz_container_" + std::to_string(::getpid()) + ".sdb";
  if (!WriteWhole(path, data, size)) return 0;
  int complete = 0;
  for (const bool writable : {false, true}) {
    try {
      ContainerStore s(path, kFuzzPassword, !writable);
      std::vector<uint8_t> buf(65536);
      for (const auto& name : s.list()) {
        auto f = s.open(name, false);
        uint64_t off = 0;
        while (off < f->size()) {
          const size_t got = f->read(off, buf.data(), buf.size());
          if (got == 0) break;
          off += got;
        }
        // complete is summed over both passes, so a file read fully in each counts twice.
        if (off == f->size()) ++complete;
      }
      if (!writable) ReadTables(s);
      if (writable) {
        const auto names = s.list();
        for (const auto& name : names) {
          auto f = s.open(name, false);
          f->write(f->size(), "x", 1);
          f->truncate(f->size() / 2);
        }
        auto n = s.open("fuzz-new.dat", true);
        n->write(0, buf.data(), 3000);
        n.reset();
        if (!names.empty()) s.remove(names.front());
        s.flush();
      }
    } catch (const EngineError&) {
    }
  }
  ::unlink(path.c_str());
  ::unlink((path + "-journal").c_str());
  return complete;
}

}  // namespace lark::engine::container
