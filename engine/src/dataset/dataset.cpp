/*
 * Implements the table dataset cursor and its fields on top of a TTblDataManager that other
 * datasets on the same table may also change. The cursor walks either the manager's order for the
 * chosen index or, when filtering is active, its own OrderSet, which Rebuild fills from the parsed
 * filter and OnFilterRecord. Sync rebuilds that list lazily whenever the manager's change count
 * differs from the count seen at the last build. Edits go to a copy of the record image plus
 * pending BLOB values, and Post writes them back through the manager. Public entry points take the
 * session's recursive mutex, so they can call one another while holding it.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/src/dataset/filter_glue.h"
#include "engine/src/dataset/registry.h"
#include "engine/src/field_list.h"
#include "engine/src/locale/date_text.h"
#include "engine/src/locale/number_text.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/data_manager.h"
#include "engine/src/table/database_manager.h"
#include "engine/tbl.h"

namespace lark::engine {

using Guard = std::lock_guard<std::recursive_mutex>;

// The cursor's private state: the visible-record list (the handler's order
// itself when nothing filters, else an own ordered set), the position in it
// and the record being edited.
struct DatasetCursor {
  // Position in the manager's index list; ResolveIndex gives 0 when neither an index name nor
  // field names are set.
  int index = 0;
  std::unique_ptr<OrderSet> own;
  // The manager's change count when the visible list was last built or kept in step; Sync rebuilds
  // when it differs.
  uint64_t seen = 0;
  // Meaningful only while `has` is true.
  OrderSet::Pos it;
  bool has = false;
  // Identifies the current record across changes, since record numbers can move when records are
  // deleted; Rebuild and Post look the record up by it.
  uint32_t rowId = 0;
  RecNo rec = kNoRec;  // where the current record was last seen
  // The edit copy of the record image in dsEdit or dsInsert; cleared on Post and Cancel.
  Bytes buf;
  // BLOB values set during the edit, by field number; a present key overrides the stored value and
  // is written on Post.
  TTblDataManager::BlobValues blobs;
  // Kept across rebuilds and reparsed only when the filter text differs from the text it was
  // parsed from.
  std::unique_ptr<ParsedFilter> expr;
  RecNo filterRec = kNoRec;  // record shown to OnFilterRecord
  // Locate's view of the visible list, valid while `visibleCacheOk`.
  std::vector<RecNo> visibleCache;
  // Membership bits of visibleCache, sized to the manager's record count.
  RecordSet visibleSetCache;
  // Reset by every rebuild, post and delete, so the next Locate rebuilds both caches.
  bool visibleCacheOk = false;

  // Makes the record at `p` of `vis` current.
  void PlaceAt(TTblDataManager& m, const OrderSet& vis, OrderSet::Pos p) {
    // Also updates `rec`, so later FindRowId lookups start from the current record number.
    it = p;
    has = true;
    rowId = m.RowId(rec = vis.At(p));
  }
  // Takes the record at `it` as current, or none when `it` is the end.
  void Settle(TTblDataManager& m, const OrderSet& vis) {
    has = it != vis.End();
    rowId = has ? m.RowId(rec = vis.At(it)) : 0;
  }
};

TTblDataset::TTblDataset() : cur_(std::make_unique<DatasetCursor>()) {}
TTblDataset::~TTblDataset() = default;

// The own filtered list when there is one, else the manager's order for the current index; a
// reference obtained here no longer applies once Rebuild replaces `own`.
static const OrderSet& Visible(TTblDataManager& m, DatasetCursor& c) { return c.own ? *c.own : m.Order(c.index); }

// One field object per layout field, numbered by position; each keeps a raw pointer back to this
// dataset and all are discarded on close.
void TTblDataset::BuildFields() {
  fields_.clear();
  const auto& l = mgr_->layout();
  for (size_t i = 0; i < l.fields.size(); ++i) {
    auto f = std::make_unique<TTblField>();
    f->ds_ = this;
    f->no_ = static_cast<int>(i);
    f->name_ = l.fields[i].name;
    f->type_ = l.fields[i].type;
    f->size_ = l.fields[i].size;
    f->required_ = l.fields[i].required;
    fields_.push_back(std::move(f));
  }
}

// A non-empty index name takes precedence over field names, and `atOpen` only selects the error
// message. For two listed text fields, an index on those two fields plus a third matches only when
// neither of its first two fields is case-insensitive.
int TTblDataset::ResolveIndex(const std::string& name, const std::string& fieldNames, bool atOpen) const {
  if (!name.empty()) {
    int i = mgr_->FindIndex(name);
    if (i < 0) {
      if (atOpen) throw EngineError("TTblDataSet.InternalOpen - Invalid index name '" + name + "'");
      throw EngineError("Error in TTblDataSet.OpenIndex - index \"" + name + "\" not found!");
    }
    return i;
  }
  if (fieldNames.empty()) return 0;
  // The first index whose leading fields are the listed ones (case-sensitive
  // when they are all text fields).
  std::vector<int> want;
  for (const std::string& n : SplitFieldList(fieldNames)) want.push_back(mgr_->FindField(n));
  // An empty list or any unknown field name leaves `ok` false, which leads to the error below.
  bool ok = !want.empty();
  for (int f : want) ok = ok && f >= 0;
  if (ok) {
    bool allText = true;
    for (int f : want) allText = allText && IsTextType(mgr_->layout().fields[f].type);
    for (int i = 0; i < mgr_->IndexCount(); ++i) {
      const auto& ix = mgr_->GetIndex(i);
      // An index with fewer fields than were listed cannot lead with all of them.
      if (ix.fields.size() < want.size()) continue;
      bool match = true;
      for (size_t k = 0; k < want.size(); ++k) match = match && ix.fields[k].field == want[k];
      if (match && allText)
        for (size_t k = 0; k < want.size(); ++k) match = match && !ix.fields[k].caseInsensitive;
      if (match) return i;
    }
  }
  if (atOpen) throw EngineError("TTblDataSet.InternalOpen - Invalid index field names '" + fieldNames + "'");
  throw EngineError("Index for fields \"" + fieldNames + "\" does not exist.");
}

void TTblDataset::Open() {
  Guard g(SessionMutex());
  if (Active()) return;
  // Acquired before the try, so any failure below releases it again through Deactivate before the
  // exception is rethrown.
  mgr_ = AcquireHandler();
  try {
    // A fresh cursor, so no position, filter or cache from an earlier opening survives.
    cur_ = std::make_unique<DatasetCursor>();
    BuildFields();
    cur_->index = ResolveIndex(indexName_, indexFieldNames_, true);
    state_ = TDataSetState::dsBrowse;
    Rebuild();
    SetEmptyPosition();
    auto& vis = Visible(*mgr_, *cur_);
    if (!vis.empty()) MoveTo(vis.At(vis.Begin()), false);
    // A freshly opened dataset reports being at the start; eof_ keeps what MoveTo set, which is
    // false when a record exists.
    bof_ = true;
  } catch (...) {
    Deactivate();
    throw;
  }
}

void TTblDataset::Close() {
  Guard g(SessionMutex());
  if (!Active()) return;
  cur_ = std::make_unique<DatasetCursor>();
  Deactivate();
  eof_ = bof_ = true;
}

// Unlike Close, drops the handler reference without calling ReleaseHandler.
void TTblDataset::Abandon() {
  Guard g(SessionMutex());
  if (!Active()) return;
  cur_ = std::make_unique<DatasetCursor>();
  state_ = TDataSetState::dsInactive;
  fields_.clear();
  mgr_.reset();
  eof_ = bof_ = true;
}

void TTblDataset::Deactivate() {
  state_ = TDataSetState::dsInactive;
  fields_.clear();
  ReleaseHandler();
  mgr_.reset();
}

bool TTblDataset::TestRecord(uint32_t rec) {
  auto& c = *cur_;
  // The parsed expression is tested first, so OnFilterRecord only sees records the expression lets
  // through.
  if (c.expr && !c.expr->Matches(*mgr_, rec, filterOptions_)) return false;
  return !OnFilterRecord || HandlerAccepts(rec);
}

// The handler reads the record it is asked about through the fields.
bool TTblDataset::HandlerAccepts(uint32_t rec) {
  auto& c = *cur_;
  // Starts true, so a handler that leaves it untouched accepts the record.
  bool accept = true;
  // Saved and restored, also when the handler throws, so CurrentImage afterwards reads from
  // whatever source it used before.
  const RecNo saved = c.filterRec;
  c.filterRec = rec;
  try {
    OnFilterRecord(*this, accept);
  } catch (...) {
    c.filterRec = saved;
    throw;
  }
  c.filterRec = saved;
  return accept;
}

void TTblDataset::Rebuild() {
  auto& c = *cur_;
  auto& m = *mgr_;
  // Filtering needs Filtered set and either an OnFilterRecord handler or non-blank filter text.
  const bool active = filtered_ && (OnFilterRecord || !FilterTextIsBlank(filter_));
  if (!active) {
    c.own.reset();
    c.expr.reset();
  } else {
    if (FilterTextIsBlank(filter_)) c.expr.reset();
    else if (!c.expr || c.expr->Text() != filter_) c.expr = ParseFilterText(filter_, m);
    RecordSet set;
    if (c.expr) set = c.expr->Evaluate(m, filterOptions_);
    // Records are appended in the index's own order below, so this list keeps the same key order.
    auto own = std::make_unique<OrderSet>(KeyLess{&m, c.index});
    const OrderSet& order = m.Order(c.index);
    for (auto p = order.Begin(); p != order.End(); order.Next(p)) {
      const RecNo r = order.At(p);
      if (c.expr && !set.Test(r)) continue;
      if (OnFilterRecord && !HandlerAccepts(r)) continue;
      own->PushBack(r);
    }
    c.own = std::move(own);
  }
  // Taking the count after the build marks the list as current for Sync.
  c.seen = m.changeCount();
  c.visibleCacheOk = false;
  // Keep the current record current when it is still visible.
  auto& vis = Visible(m, c);
  if (c.has) {
    // The last known record number is passed as a hint; kNoRec when the row no longer exists.
    RecNo r = m.FindRowId(c.rowId, c.rec);
    auto it = r == kNoRec ? vis.End() : vis.Find(r);
    if (it != vis.End()) {
      c.it = it;
      c.rec = r;
      return;
    }
  }
  // When the current record is gone or filtered out, the cursor falls back to the first visible
  // record.
  if (vis.empty()) SetEmptyPosition();
  else c.PlaceAt(m, vis, vis.Begin());
}

void TTblDataset::Sync() {
  if (!mgr_) return;
  if (cur_->seen != mgr_->changeCount()) Rebuild();
}

void TTblDataset::SetEmptyPosition() {
  cur_->has = false;
  cur_->rowId = 0;
  eof_ = bof_ = true;
}

// The second parameter is ignored. A record not in the visible list leaves no current record and
// sets both end flags.
void TTblDataset::MoveTo(uint32_t rec, bool) {
  auto& c = *cur_;
  auto& vis = Visible(*mgr_, c);
  c.it = vis.Find(rec);
  c.Settle(*mgr_, vis);
  eof_ = bof_ = !c.has;
}

// For messages: the stored table's name, empty for other datasets.
static std::string TableNameOf(TTblDataset* ds) {
  auto* t = dynamic_cast<TTblTable*>(ds);
  return t ? t->TableName : std::string();
}

static void NotOpen(const char* where) {
  throw EngineError(std::string("Error in TTblDataSet.") + where + " - no table was opened.");
}

void TTblDataset::First() { MoveToEnd(false); }

void TTblDataset::Last() { MoveToEnd(true); }

// Moves start by posting a pending edit and catching up with changes made
// through other objects on the same table.
void TTblDataset::PrepareMove() {
  if (!Active()) NotOpen("GetRecord");
  // Post can throw on a required field or a key violation, which aborts the move with the edit
  // still pending.
  if (state_ != TDataSetState::dsBrowse) Post();
  Sync();
}

void TTblDataset::MoveToEnd(bool last) {
  Guard g(SessionMutex());
  PrepareMove();
  auto& vis = Visible(*mgr_, *cur_);
  if (vis.empty()) {
    SetEmptyPosition();
  } else {
    // After First, bof_ is true and eof_ false; after Last it is the reverse. AfterScroll fires
    // even when the list is empty.
    cur_->PlaceAt(*mgr_, vis, last ? vis.Last() : vis.Begin());
    eof_ = last;
    bof_ = !last;
  }
  Fire(AfterScroll);
}

void TTblDataset::Next() { Step(false); }

void TTblDataset::Prior() { Step(true); }

// One record on; at either end only the end flag is set and nothing fires.
void TTblDataset::Step(bool back) {
  Guard g(SessionMutex());
  PrepareMove();
  auto& c = *cur_;
  auto& vis = Visible(*mgr_, c);
  auto p = c.it;
  // Without a current record no step is possible, so only the end flag is set.
  bool moved = c.has;
  if (moved && back) {
    // Prev reports false when already at the first record.
    moved = vis.Prev(p);
  } else if (moved) {
    vis.Next(p);
    moved = p != vis.End();
  }
  if (!moved) {
    (back ? bof_ : eof_) = true;
    return;
  }
  c.PlaceAt(*mgr_, vis, p);
  eof_ = bof_ = false;
  Fire(AfterScroll);
}

int TTblDataset::RecordCount() {
  Guard g(SessionMutex());
  if (!Active()) NotOpen("GetRecordCount");
  Sync();
  // Counts the visible list, so records excluded by the filter are not counted.
  return static_cast<int>(Visible(*mgr_, *cur_).size());
}

bool TTblDataset::IsEmpty() { return RecordCount() == 0; }

void TTblDataset::Refresh() {
  Guard g(SessionMutex());
  if (!Active()) NotOpen("GetRecord");
  // Rebuilds even when the change count is unchanged, which for instance runs OnFilterRecord
  // again.
  Rebuild();
}

void TTblDataset::SetIndexName(const std::string& name) {
  Guard g(SessionMutex());
  // While closed, only the setting is stored; Open resolves it.
  if (!Active()) {
    indexName_ = name;
    if (!name.empty()) indexFieldNames_.clear();
    return;
  }
  // The same non-empty name, compared case-insensitively, needs no work; an empty name falls back
  // to the stored field names, or to index 0.
  if (LowerName(name) == LowerName(indexName_) && !name.empty()) return;
  // Resolved before anything is stored, so an unknown name throws and keeps the previous setting.
  const int i = ResolveIndex(name, name.empty() ? indexFieldNames_ : std::string(), false);
  indexName_ = name;
  if (!name.empty()) indexFieldNames_.clear();
  if (i == cur_->index) return;
  cur_->index = i;
  Rebuild();
}

void TTblDataset::SetIndexFieldNames(const std::string& names) {
  Guard g(SessionMutex());
  if (!Active()) {
    indexFieldNames_ = names;
    if (!names.empty()) indexName_.clear();
    return;
  }
  // Clearing the field names falls back to the stored index name.
  const int i = names.empty() ? ResolveIndex(indexName_, std::string(), false) : ResolveIndex(std::string(), names, false);
  indexFieldNames_ = names;
  if (!names.empty()) indexName_.clear();
  if (i == cur_->index) return;
  cur_->index = i;
  Rebuild();
}

void TTblDataset::SetFiltered(bool on) {
  Guard g(SessionMutex());
  filtered_ = on;
  if (!Active()) return;
  if (state_ != TDataSetState::dsBrowse) Post();
  // Dropping the parsed expression forces the filter text to be parsed again.
  cur_->expr.reset();
  try {
    Rebuild();
  } catch (...) {
    cur_->own.reset();
    cur_->expr.reset();
    filtered_ = false;
    Rebuild();
    throw;
  }
  // Goes to the first record of the new list and fires AfterScroll.
  First();
}

TTblField* TTblDataset::FindField(const std::string& name) {
  for (auto& f : fields_)
    if (NamesMatch(f->name_, name)) return f.get();
  return nullptr;
}

TTblField& TTblDataset::FieldByName(const std::string& name) {
  TTblField* f = FindField(name);
  if (!f) throw ETblException(12, ComponentName(), {TableNameOf(this), name});
  return *f;
}

const uint8_t* TTblDataset::CurrentImage() const {
  auto& c = *cur_;
  if (c.filterRec != kNoRec) return mgr_->Record(c.filterRec);
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return c.buf.data();
  if (!mgr_) return nullptr;
  // The const_cast is needed because reading may trigger a lazy rebuild.
  const_cast<TTblDataset*>(this)->Sync();
  if (!c.has) return nullptr;
  return mgr_->Record(Visible(*mgr_, c).At(c.it));
}

void TTblDataset::CheckEditing(const char*) const {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    throw ETblException(1085, const_cast<TTblDataset*>(this)->ComponentName());
}

void TTblDataset::Edit() {
  Guard g(SessionMutex());
  if (!Active()) NotOpen("GetRecord");
  // Calling Edit while already editing or inserting does nothing.
  if (state_ != TDataSetState::dsBrowse) return;
  Sync();
  // With no current record, Edit turns into Insert.
  if (!cur_->has) {
    Insert();
    return;
  }
  if (ReadOnlyDataset()) throw EngineError("Error in TTblDataSet.InternalPost - table is read only.");
  const uint8_t* img = mgr_->Record(Visible(*mgr_, *cur_).At(cur_->it));
  cur_->buf.assign(img, img + mgr_->layout().recordSize);
  cur_->blobs.clear();
  state_ = TDataSetState::dsEdit;
}

void TTblDataset::Insert() {
  Guard g(SessionMutex());
  if (!Active()) NotOpen("GetRecord");
  // A pending edit is posted first, so a failed post stops the insert.
  if (state_ != TDataSetState::dsBrowse) Post();
  if (ReadOnlyDataset()) throw EngineError("Error in TTblDataSet.InternalPost - table is read only.");
  cur_->buf = mgr_->BlankImage();
  cur_->blobs.clear();
  state_ = TDataSetState::dsInsert;
}

void TTblDataset::Cancel() {
  Guard g(SessionMutex());
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  state_ = TDataSetState::dsBrowse;
  cur_->buf.clear();
  cur_->blobs.clear();
}

void TTblDataset::Post() {
  // Counted before any check, so a post that then fails still counts as asked.
  CountChangeAsked();
  Guard g(SessionMutex());
  if (!Active()) throw EngineError("Error in TTblDataSet.InternalPost - table is not open.");
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    throw EngineError("Error in TTblDataSet.InternalPost - invalid state.");
  if (ReadOnlyDataset() || mgr_->readOnly()) throw EngineError("Error in TTblDataSet.InternalPost - table is read only.");
  auto& c = *cur_;
  auto& m = *mgr_;
  const auto& l = m.layout();
  for (size_t f = 0; f < l.fields.size(); ++f)
    if (l.fields[f].required && m.ImageIsNull(c.buf.data(), static_cast<int>(f)))
      throw EngineError("Field '" + l.fields[f].name + "' must have a value");
  Sync();
  const bool inserting = state_ == TDataSetState::dsInsert;
  RecNo rec = kNoRec;
  if (!inserting) {
    // The row id comes from the edited image, and the last known record number serves as a hint.
    // If the record has been deleted through another dataset, the post fails with "No records".
    rec = m.FindRowId(ImageRowId(l, c.buf.data()), c.rec);
    if (rec == kNoRec) throw EngineError("TTblDataSet.GetRecord - No records");
  }
  // When updating, the record's own row id is passed so that its current key is not reported as a
  // clash; inserting passes 0.
  const int bad = m.FindKeyViolation(c.buf.data(), inserting ? 0 : m.RowId(rec));
  if (bad >= 0) {
    throw EDatabaseError("TTblDataSet.InternalPost - key violation.\r\nTable name = \"" + TableNameOf(this) +
                         "\".\r\nUnique index name = \"" + m.GetIndex(bad).name + "\".");
  }
  // The posting cursor keeps its own list in step instead of rebuilding it.
  const bool synced = c.seen == m.changeCount();
  // Erased before the update because `own` is ordered by key, and the update may change the key.
  if (c.own && !inserting) c.own->Erase(rec);
  if (inserting) rec = m.Insert(c.buf, c.blobs);
  else m.Update(rec, c.buf.data(), c.blobs);
  state_ = TDataSetState::dsBrowse;
  c.buf.clear();
  c.blobs.clear();
  bool visible = true;
  if (c.own) {
    // A posted record that no longer passes the filter stays out of `own`.
    visible = TestRecord(rec);
    if (visible) c.own->Insert(rec);
  }
  c.visibleCacheOk = false;
  if (synced) c.seen = m.changeCount();
  else Rebuild();
  auto& vis = Visible(m, c);
  if (visible) {
    c.it = vis.Find(rec);
  } else {
    // For a record that is not visible, the cursor lands on the record sorting at or after it, or
    // on the last one when it sorted past the end.
    c.it = vis.LowerBound(rec);
    if (c.it == vis.End() && !vis.empty()) c.it = vis.Last();
  }
  c.Settle(m, vis);
  eof_ = bof_ = !c.has;
}

void TTblDataset::Delete() {
  CountChangeAsked();
  Guard g(SessionMutex());
  if (!Active()) throw EngineError("Error in TTblDataSet.InternalDelete - table is not open.");
  // Deleting while inserting only discards the unposted record.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  // A pending edit is discarded, and the record under it is deleted.
  if (state_ == TDataSetState::dsEdit) Cancel();
  if (ReadOnlyDataset() || mgr_->readOnly()) throw EngineError("Error in TTblDataSet.InternalDelete - table is read only.");
  Sync();
  auto& c = *cur_;
  auto& m = *mgr_;
  if (!c.has) throw EngineError("Error in TTblDataSet.InternalDelete - no records in table.");
  auto& vis = Visible(m, c);
  const RecNo rec = vis.At(c.it);
  // The next record becomes current (the previous one at the end).
  uint32_t nextRow = 0;
  auto nx = c.it, pv = c.it;
  vis.Next(nx);
  if (nx != vis.End()) nextRow = m.RowId(vis.At(nx));
  else if (vis.Prev(pv)) nextRow = m.RowId(vis.At(pv));
  // `own` drops both `rec` and the table's last record number. After the delete, `rec` is re-added
  // when that last record was visible, because the former last record now lives at `rec`. For
  // example, with records 0 to 4, deleting 2 while 4 is visible leaves 2 in the list.
  const RecNo last = m.RecordCount() - 1;
  const bool synced = c.seen == m.changeCount();
  bool lastVisible = false;
  if (c.own) {
    c.own->Erase(rec);
    if (last != rec) lastVisible = c.own->Erase(last);
  }
  m.Delete(rec);
  c.visibleCacheOk = false;
  if (c.own && lastVisible) c.own->Insert(rec);
  if (synced) c.seen = m.changeCount();
  // A `nextRow` of 0 means there was no neighbour, so the dataset ends up empty.
  c.has = nextRow != 0;
  c.rowId = nextRow;
  if (!synced) Rebuild();
  auto& v2 = Visible(m, c);
  if (c.has) {
    // Looked up again by row id because record numbers changed during the delete.
    RecNo r = m.FindRowId(nextRow);
    c.rec = r;
    c.it = r == kNoRec ? v2.End() : v2.Find(r);
    c.has = c.it != v2.End();
  }
  if (!c.has) SetEmptyPosition();
  else eof_ = bof_ = false;
}

TBookmark TTblDataset::GetBookmark() const {
  TBookmark b{};
  // Without a current record the bookmark stays value-initialized; otherwise it holds the row id
  // in its first four bytes followed by a fixed marker.
  if (!cur_->has) return b;
  PutU32(b.data(), cur_->rowId);
  PutU32(b.data() + 4, 0x4C4B4D42u);
  return b;
}

bool TTblDataset::BookmarkValid(const TBookmark& b) {
  Guard g(SessionMutex());
  if (!Active()) return false;
  Sync();
  RecNo r = mgr_->FindRowId(GetU32(b.data()));
  if (r == kNoRec) return false;
  auto& vis = Visible(*mgr_, *cur_);
  // Valid only while the row exists and passes the current filter.
  return vis.Contains(r);
}

void TTblDataset::GotoBookmark(const TBookmark& b) {
  Guard g(SessionMutex());
  PrepareMove();
  RecNo r = mgr_->FindRowId(GetU32(b.data()));
  auto& vis = Visible(*mgr_, *cur_);
  if (r == kNoRec || !vis.Contains(r)) throw EngineError("TTblDataSet.GetRecord - No records");
  MoveTo(r, true);
  Fire(AfterScroll);
}

bool TTblDataset::Locate(const std::string& fields, const TTblValue& value, TLocateOptions options) {
  return Locate(fields, std::vector<TTblValue>{value}, options);
}

bool TTblDataset::Locate(const std::string& fields, const std::vector<TTblValue>& values, TLocateOptions options) {
  Guard g(SessionMutex());
  PrepareMove();
  auto& c = *cur_;
  auto& vis = Visible(*mgr_, c);
  if (vis.empty()) return false;
  // Built lazily and reused until the next rebuild, post or delete.
  if (!c.visibleCacheOk) {
    c.visibleCache = vis.Flatten();
    c.visibleSetCache.Resize(mgr_->RecordCount());
    for (RecNo r : c.visibleCache) c.visibleSetCache.Set(r);
    c.visibleCacheOk = true;
  }
  LocateRequest req;
  req.src = mgr_.get();
  req.visible = &c.visibleCache;
  req.visibleSet = &c.visibleSetCache;
  req.currentIndex = c.index;
  size_t at = 0;
  RecNo r = LocateRecord(req, fields, values, options, at);
  if (r == kNoRec) return false;
  // Locate reports a rank in the visible list. When the record at that rank is the one found, it
  // is placed directly; otherwise MoveTo searches for it.
  if (at < vis.size() && vis.At(vis.PosOfRank(at)) == r) {
    c.PlaceAt(*mgr_, vis, vis.PosOfRank(at));
    eof_ = bof_ = false;
  } else {
    MoveTo(r, true);
  }
  Fire(AfterScroll);
  return true;
}

bool TTblDataset::FindFirst() {
  Guard g(SessionMutex());
  if (!Active()) NotOpen("GetRecord");
  // With blank filter text, or when bdeLikeFilter_ is set and filtering is off, FindFirst is a
  // plain First.
  if (FilterTextIsBlank(filter_) || (bdeLikeFilter_ && !filtered_)) {
    First();
    return !IsEmpty();
  }
  PrepareMove();
  auto expr = ParseFilterText(filter_, *mgr_);
  TFilterOptions opts = filterOptions_;
  // Partial compare only when asked for with a "*" before the closing quote.
  const bool star = filter_.size() >= 2 && filter_[filter_.size() - 2] == '*';
  if (!(opts & 2) && !star) opts |= 2;
  RecordSet set = expr->Evaluate(*mgr_, opts);
  // Searches only the visible list; when nothing matches, it returns false without moving.
  const OrderSet& vis = Visible(*mgr_, *cur_);
  for (auto p = vis.Begin(); p != vis.End(); vis.Next(p))
    if (const RecNo r = vis.At(p); set.Test(r)) {
      MoveTo(r, true);
      Fire(AfterScroll);
      return true;
    }
  return false;
}

// Fields.

bool TTblField::IsNull() const {
  Guard g(SessionMutex());
  const uint8_t* img = ds_->CurrentImage();
  // No current record reads as null.
  if (!img) return true;
  return ds_->mgr_->ImageIsNull(img, no_);
}

uint8_t* TTblField::EditImage() {
  ds_->CheckEditing("");
  return ds_->cur_->buf.data();
}

namespace {

std::string DateText(TDateTime dt) { return DateTimeToText(dt, CurrentEngineLocale()); }

// The locale's decimal separator becomes '.', leading spaces are skipped and the rest must parse
// completely. With ',' as separator, " 3,5" gives 3.5 and "3,5x" fails.
bool ParseFloat(std::string v, double& out) {
  for (char& c : v)
    if (c == CurrentEngineLocale().decimalSeparator) c = '.';
  const char* b = v.data();
  while (*b == ' ') ++b;
  auto r = std::from_chars(b, v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

}  // namespace

void TTblField::Clear() {
  Guard g(SessionMutex());
  const TableLayout& l = ds_->mgr_->layout();
  EncodeNull(l, EditImage(), no_);
  // For a BLOB field, an empty pending value is also stored, so Post writes the value empty.
  if (l.fields[no_].blobNo >= 0) ds_->cur_->blobs[no_] = std::string();
}

std::string TTblField::AsString() const {
  Guard g(SessionMutex());
  const uint8_t* img = ds_->CurrentImage();
  auto& m = *ds_->mgr_;
  auto& c = *ds_->cur_;
  if (IsBlobType(type_)) {
    auto it = c.blobs.find(no_);
    // A pending value is used unless OnFilterRecord is reading another record.
    if (it != c.blobs.end() && c.filterRec == kNoRec) return it->second;
    if (!img || m.ImageIsNull(img, no_)) return {};
    // A record being inserted has no stored BLOB yet.
    if (ds_->state_ == TDataSetState::dsInsert && c.filterRec == kNoRec) return {};
    RecNo r = m.FindRowId(ImageRowId(m.layout(), img), c.filterRec != kNoRec ? c.filterRec : c.rec);
    return r == kNoRec ? std::string() : m.ReadBlob(r, no_);
  }
  if (!img || m.ImageIsNull(img, no_)) return {};
  switch (type_) {
    case FieldType::ftString:
    case FieldType::ftWideString: return m.ImageText(img, no_);
    case FieldType::ftBoolean: return m.ImageInteger(img, no_) ? "True" : "False";
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD: return FloatText(m.ImageFloat(img, no_), CurrentEngineLocale().decimalSeparator);
    case FieldType::ftDate:
    case FieldType::ftDateTime:
    case FieldType::ftTime: return DateText(AsDateTime());
    case FieldType::ftBytes:
    case FieldType::ftVarBytes: return std::string(FieldBytes(m.layout(), img, no_));
    default: return std::to_string(m.ImageInteger(img, no_));
  }
}

void TTblField::SetAsString(const std::string& v) {
  Guard g(SessionMutex());
  const TableLayout& l = ds_->mgr_->layout();
  uint8_t* img = EditImage();
  switch (type_) {
    case FieldType::ftString:
    case FieldType::ftWideString:
      // Empty text is null.
      EncodeText(l, img, no_, v);
      return;
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
    case FieldType::ftBlob:
    case FieldType::ftGraphic:
      ds_->cur_->blobs[no_] = v;
      SetImageNull(l, img, no_, v.empty());
      return;
    case FieldType::ftBoolean: {
      const std::string low = LowerAscii(v);
      // Comparison is case-insensitive, and empty text clears the field.
      if (low.empty()) return Clear();
      if (low != "true" && low != "false") throw EngineError("'" + v + "' is not a valid boolean value");
      return SetAsBoolean(low == "true");
    }
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD: {
      if (v.empty()) return Clear();
      double d = 0;
      if (!ParseFloat(v, d)) throw EngineError("'" + v + "' is not a valid floating point value");
      return SetAsFloat(d);
    }
    case FieldType::ftDate:
    case FieldType::ftDateTime:
    case FieldType::ftTime: {
      if (v.empty()) return Clear();
      return SetAsDateTime(DateTimeFromText(v, CurrentEngineLocale()));
    }
    default: {
      if (v.empty()) return Clear();
      char* end = nullptr;
      long long n = std::strtoll(v.c_str(), &end, 10);
      // strtoll must consume the whole text, so "12a" fails.
      if (!end || *end) throw EngineError("'" + v + "' is not a valid integer value");
      return SetAsLargeInt(n);
    }
  }
}

// Values outside 32 bits are truncated by the cast.
int32_t TTblField::AsInteger() const { return static_cast<int32_t>(AsLargeInt()); }
void TTblField::SetAsInteger(int32_t v) { SetAsLargeInt(v); }

int64_t TTblField::AsLargeInt() const {
  Guard g(SessionMutex());
  if (IsTextType(type_)) {
    std::string s = AsString();
    // Takes the leading integer of the text: "42abc" gives 42, and non-numeric text gives 0.
    return s.empty() ? 0 : std::strtoll(s.c_str(), nullptr, 10);
  }
  const uint8_t* img = ds_->CurrentImage();
  if (!img) return 0;
  if (type_ == FieldType::ftFloat || type_ == FieldType::ftCurrency || type_ == FieldType::ftBCD)
    return static_cast<int64_t>(std::llround(ds_->mgr_->ImageFloat(img, no_)));
  return ds_->mgr_->ImageInteger(img, no_);
}

void TTblField::SetAsLargeInt(int64_t v) {
  Guard g(SessionMutex());
  uint8_t* img = EditImage();
  // EditImage is called first, so the text path also requires edit mode.
  if (IsTextType(type_)) return SetAsString(std::to_string(v));
  if (!EncodeInteger(ds_->mgr_->layout(), img, no_, v))
    throw EngineError("Field '" + name_ + "' cannot hold an integer value");
}

bool TTblField::AsBoolean() const {
  Guard g(SessionMutex());
  if (IsTextType(type_)) {
    return LowerAscii(AsString()) == "true";
  }
  return AsLargeInt() != 0;
}

void TTblField::SetAsBoolean(bool v) {
  if (IsTextType(type_)) return SetAsString(v ? "True" : "False");
  SetAsLargeInt(v ? 1 : 0);
}

double TTblField::AsFloat() const {
  Guard g(SessionMutex());
  if (IsTextType(type_)) {
    double d = 0;
    return ParseFloat(AsString(), d) ? d : 0;
  }
  const uint8_t* img = ds_->CurrentImage();
  if (!img) return 0;
  return ds_->mgr_->ImageFloat(img, no_);
}

void TTblField::SetAsFloat(double v) {
  Guard g(SessionMutex());
  uint8_t* img = EditImage();
  // When EncodeFloat does not store the value, text fields get the formatted text and other fields
  // the rounded integer, so 2.5 becomes 3.
  if (EncodeFloat(ds_->mgr_->layout(), img, no_, v)) return;
  if (IsTextType(type_)) return SetAsString(FloatText(v, CurrentEngineLocale().decimalSeparator));
  return SetAsLargeInt(static_cast<int64_t>(std::llround(v)));
}

TDateTime TTblField::AsDateTime() const {
  Guard g(SessionMutex());
  const uint8_t* img = ds_->CurrentImage();
  if (!img || ds_->mgr_->ImageIsNull(img, no_)) return 0;
  auto& m = *ds_->mgr_;
  switch (type_) {
    case FieldType::ftDate: return FromStoredDate(static_cast<int32_t>(m.ImageInteger(img, no_)));
    case FieldType::ftDateTime: return FromStoredDateTime(m.ImageFloat(img, no_));
    // Time fields store milliseconds since midnight.
    case FieldType::ftTime: return static_cast<double>(m.ImageInteger(img, no_)) / kMSecsPerDay;
    default: return AsFloat();
  }
}

void TTblField::SetAsDateTime(TDateTime v) {
  Guard g(SessionMutex());
  const TableLayout& l = ds_->mgr_->layout();
  uint8_t* img = EditImage();
  switch (type_) {
    case FieldType::ftDate:
    case FieldType::ftDateTime:
      // Day number 0 is null.
      if (DateOf(v) == 0) return Clear();
      // The bytes are cleared before encoding, so no null mark or older value is left behind.
      ClearFieldBytes(l, img, no_);
      if (type_ == FieldType::ftDate) EncodeInteger(l, img, no_, ToStoredDate(v));
      else EncodeFloat(l, img, no_, ToStoredDateTime(v));
      return;
    case FieldType::ftTime: {
      ClearFieldBytes(l, img, no_);
      // Only the time-of-day fraction is kept, so 1.75 stores the same time as 0.75.
      const double frac = v - std::floor(v);
      EncodeInteger(l, img, no_, std::llround(frac * kMSecsPerDay));
      return;
    }
    case FieldType::ftString:
    case FieldType::ftWideString: return SetAsString(DateText(v));
    default: return SetAsFloat(v);
  }
}

}  // namespace lark::engine
