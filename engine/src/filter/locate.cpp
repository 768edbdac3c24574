/*
 * Implements Locate. It turns each searched value into literal text, builds one equality or
 * is-null condition per field, and drives the search from the most selective condition. The other
 * conditions and visibility are then checked record by record. The earliest survivor in the
 * visible list wins, found either by bisection per record or by one scan of the list.
 */
#include "engine/src/filter/locate.h"

#include <limits>

#include "engine/src/errors.h"
#include "engine/src/filter/filter.h"
#include "engine/src/filter/key_compare.h"
#include "engine/src/locale/collation.h"
#include "engine/src/locale/date_text.h"
#include "engine/src/locale/number_text.h"

namespace lark::engine {

std::optional<std::string> LocateValueToText(const LocateValue& v) {
  const EngineLocale& loc = CurrentEngineLocale();
  switch (v.kind) {
    case LocateValue::Empty:
    // A null or empty value makes Locate report not found rather than match nulls.
    case LocateValue::Null: return std::nullopt;
    case LocateValue::Integer:
    case LocateValue::Int64: return std::to_string(v.integer);
    case LocateValue::Float: return FloatText(v.real, loc.decimalSeparator);
    case LocateValue::Currency: return v.money.ToText(loc.decimalSeparator);
    case LocateValue::DateTime: return DateTimeToText(v.dateTime, loc);
    case LocateValue::Boolean: return std::string(v.boolean ? "true" : "false");
    case LocateValue::Text: return v.text;
    default:
      throw EngineError("TTblDataset.PrepareAndLocate - Unsupported variant type " + std::to_string(v.kind));
  }
}

namespace {

// Place of `rec` in the visible list: by bisection on the current index's
// key, then through the run of equal keys; a plain walk without an index.
std::optional<size_t> VisiblePos(const LocateView& v, RecNo rec) {
  const RecordSource& src = *v.src;
  if (v.currentIndex >= 0) {
    const IndexInfo& ix = src.GetIndex(v.currentIndex);
    // Lower-bound bisection: lo ends at the first visible entry whose key is not below rec's key.
    size_t lo = 0, hi = v.visibleCount;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (CompareKeys(src, ix, v.visible[mid], rec) < 0) lo = mid + 1;
      else hi = mid;
    }
    // Several records can share a key, so the run of equal keys is scanned for rec itself.
    for (size_t p = lo; p < v.visibleCount && CompareKeys(src, ix, v.visible[p], rec) == 0; ++p)
      if (v.visible[p] == rec) return p;
  }
  // Reached without an index, or when rec was not in the equal-key run.
  for (size_t p = 0; p < v.visibleCount; ++p)
    if (v.visible[p] == rec) return p;
  return std::nullopt;
}

}  // namespace

LocateResult Locate(const LocateView& view, std::string_view fields, const std::vector<LocateValue>& values,
                    LocateOptions options) {
  LocateResult res;
  if (view.visibleCount == 0 || !view.src) return res;
  const RecordSource& src = *view.src;

  const std::vector<std::string> names = SplitFieldList(fields);
  if (names.empty() || values.empty()) return res;
  // More values than fields is accepted and the extras are ignored; a single value is reused for
  // every field.
  if (values.size() > 1 && values.size() < names.size())
    throw EngineError("Locate: " + std::to_string(values.size()) + " values given for " +
                      std::to_string(names.size()) + " fields");

  FilterOptions fo = FilterOptionKeepStar;
  if (options & loCaseInsensitive) fo |= foCaseInsensitive;
  // Partial keys are allowed only with loPartialKey; otherwise foNoPartialCompare asks for exact
  // matches.
  if (!(options & loPartialKey)) fo |= foNoPartialCompare;

  std::vector<FilterCondition> conds;
  for (size_t i = 0; i < names.size(); ++i) {
    FilterCondition c;
    c.field = src.FindField(names[i]);
    if (c.field < 0)
      throw EngineError("Error in TTblDataManager.InternalGetFieldNo - field \"" + names[i] + "\" not found!");
    auto text = LocateValueToText(values.size() > 1 ? values[i] : values[0]);
    if (!text) return res;
    c.literal = *text;
    if (c.literal.empty()) {
      c.op = CompareOp::IsNull;  // an empty text is null, as in filters
    } else {
      c.op = CompareOp::Eq;
      c.value = ConvertLiteral(c.literal, src.GetFieldType(c.field));
    }
    conds.push_back(std::move(c));
  }

  // Drive from the most selective condition; counting stops at one that
  // matches at most a twentieth of the stored records. An "=" on a fitting
  // index is a run of that index and is counted and walked without a set.
  const RecNo n = src.RecordCount();
  size_t driver = 0;
  IndexRun run;
  bool byRun = false;
  RecordSet driven;
  RecNo best = std::numeric_limits<RecNo>::max();
  for (size_t i = 0; i < conds.size(); ++i) {
    IndexRun r;
    RecNo count;
    RecordSet s;
    const bool isRun = EqualRun(src, conds[i], fo, r);
    if (isRun) {
      count = r.hi - r.lo;
    } else {
      s = EvaluateCondition(src, conds[i], fo);
      // With a single condition there is nothing to choose between, so the count is skipped and 0
      // recorded.
      count = conds.size() == 1 ? 0 : s.Count();
    }
    // The first condition is always taken; later ones replace it only when strictly smaller.
    if (i == 0 || count < best) {
      best = count;
      driver = i;
      byRun = isRun;
      run = r;
      driven = std::move(s);
    }
    // Stops once count*20 <= n, e.g. 50 matches among 1000 records; the 64-bit product cannot
    // overflow.
    if (static_cast<uint64_t>(count) * 20 <= n) break;
  }

  RecordSet own;
  const RecordSet* visible = view.visibleSet;
  // Without a supplied set, the visible list is turned into a bitmap so that Test takes constant
  // time.
  if (!visible) {
    own.Resize(n);
    for (size_t p = 0; p < view.visibleCount; ++p) own.Set(view.visible[p]);
    visible = &own;
  }
  std::vector<RecNo> survivors;
  auto consider = [&](RecNo r) {
    // Driver matches outside the visible list, and any that fail another condition, are dropped.
    if (!visible->Test(r)) return;
    for (size_t i = 0; i < conds.size(); ++i)
      if (i != driver && !ConditionMatches(src, conds[i], r, fo)) return;
    survivors.push_back(r);
  };
  if (byRun) {
    // A fromEnd run counts positions from the end of the index, so pos maps to n-1-pos.
    for (RecNo pos = run.lo; pos < run.hi; ++pos) consider(src.IndexEntry(run.index, run.fromEnd ? n - 1 - pos : pos));
  } else {
    driven.ForEach(consider);
  }
  if (survivors.empty()) return res;

  // For a few survivors, each is placed by VisiblePos and the smallest position is kept; survivors
  // not in the visible list are skipped.
  if (survivors.size() <= 9) {
    bool have = false;
    for (RecNo r : survivors) {
      auto pos = VisiblePos(view, r);
      if (pos && (!have || *pos < res.visiblePos)) {
        have = true;
        res.visiblePos = *pos;
        res.rec = r;
      }
    }
    res.found = have;
    return res;
  }
  // For more survivors, one scan of the visible list in order finds the first member, which is the
  // earliest.
  RecordSet set(n);
  for (RecNo r : survivors) set.Set(r);
  for (size_t p = 0; p < view.visibleCount; ++p) {
    if (set.Test(view.visible[p])) {
      res.found = true;
      res.rec = view.visible[p];
      res.visiblePos = p;
      return res;
    }
  }
  return res;
}

}  // namespace lark::engine
