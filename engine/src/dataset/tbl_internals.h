// What the engine's own code, its tool and its tests reach in the objects of
// engine/tbl.h beyond the public face that the program uses: the storage and
// the table handler behind them, closing without writing back, and the table
// settings and operations nothing above the engine uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/tbl.h"

namespace lark::engine {

// How the BLOB file of a new table compresses (clFastest compresses; the
// other levels store as they are).
enum class TBlobCompression : uint8_t { clNone = 0, clFastest = 1, clDefault = 2, clMax = 3 };
enum class TAddRecordsMode { arAppend = 0, arUpdate = 1, arAppendUpdate = 2, arReplace = 3 };

struct TblInternals {
  // The storage of a connected database; null when it is not connected.
  static std::shared_ptr<TTblDatabaseManager> Manager(const TTblDatabase& d) { return d.manager_; }
  // The table handler of an open dataset.
  static TTblDataManager* Handler(const TTblDataset& d) { return d.mgr_.get(); }
  // Closes without writing anything back (a rolled-back batch).
  static void Abandon(TTblDataset& d) { d.Abandon(); }
  // Whether the table works on that storage.
  static bool UsesStorage(const TTblTable& t, const TTblDatabaseManager* db) { return t.db_.get() == db; }

  // Settings of CreateTable and of the table rewrites.
  static TBlobCompression& BlobCompression(TTblTable& t) { return t.blobCompression_; }
  // Must be above 0 at CreateTable.
  static int& BlobBlockSize(TTblTable& t) { return t.blobBlockSize_; }
  // Told the percentage done while RestructureTable and AddRecords run.
  static std::function<void(TTblDataset&, int percent)>& OnProgress(TTblTable& t) { return t.onProgress_; }
  // With it, FindFirst goes to the first record whenever the filter is off.
  static bool& BDELikeFilter(TTblDataset& d) { return d.bdeLikeFilter_; }
  // Steps back; at the first record only Bof is set.
  static void Prior(TTblDataset& d) { d.Prior(); }
  static bool Bof(const TTblDataset& d) { return d.Bof(); }
  // Goes to the first visible record the filter text matches (a whole-text
  // compare unless the literal ends in "*"), with the filter itself off.
  static bool FindFirst(TTblDataset& d) { return d.FindFirst(); }

  // Rewrites the table with the current FieldDefs and IndexDefs.
  static void RestructureTable(TTblTable& t) { t.RestructureTable(); }
  // Appends every record of `source`; failures go to `errors`, one line each.
  static bool AddRecords(TTblTable& t, TTblDataset& source, TAddRecordsMode mode, std::string& errors) {
    return t.AddRecords(source, mode, errors);
  }
};

}  // namespace lark::engine
