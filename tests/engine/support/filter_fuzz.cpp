/*
 * Gives fuzzing a fixed 40-record table with eight indexes and classifies each input text. A text
 * is refused when parsing or evaluation throws an EngineError. It is disagreed when index and scan
 * evaluation, or per-record Matches, differ under any option value 0 to 3. Otherwise it is agreed.
 */
#include "tests/engine/support/filter_fuzz.h"

#include <string_view>

#include "engine/src/errors.h"
#include "engine/src/filter/filter.h"
#include "tests/engine/support/memory_record_source.h"

namespace lark::engine {
namespace {

const MemoryRecordSource& FuzzTable() {
  // Built once on first call and shared by every input, so only parsing and evaluation run per
  // text.
  static const MemoryRecordSource table = [] {
    using M = MemoryRecordSource;
    M t;
    const int name = t.AddField("Name", FieldType::ftString, 40);
    const int code = t.AddField("AcCode", FieldType::ftInteger);
    const int total = t.AddField("Total", FieldType::ftCurrency);
    const int date = t.AddField("TranDate", FieldType::ftDate);
    const int stamp = t.AddField("PostStamp", FieldType::ftDateTime);
    const int flag = t.AddField("Active", FieldType::ftBoolean);
    t.AddField("Notes", FieldType::ftMemo);
    t.AddField("Odd Name", FieldType::ftString, 10);
    const char* names[] = {"Savings", "sav", "Sav", "Current", "", "O'Brien", "savings*", "Zed", "\xE9t\xE9", "Bank"};
    for (int i = 0; i < 40; ++i) {
      // Fields cycle with different periods: AcCode is null when i % 7 == 3 and otherwise i % 5 -
      // 1; Total runs -5..15 in steps of 2.5; TranDate is null when i % 6 == 0. For example, i = 3
      // gives Current, a null AcCode and Total 2.5.
      t.AddRecord({M::Text(names[i % 10]), i % 7 == 3 ? M::Null() : M::Int(i % 5 - 1), M::Real((i % 9) * 2.5 - 5),
                   i % 6 == 0 ? M::Null() : M::Int(737000 + i % 4),
                   M::Real(737000.0 * 86400000 + (i % 3) * 3600000.0), M::Bool(i % 2 == 0),
                   M::Text(i % 4 ? "memo text" : ""), M::Text(i % 3 ? "x" : "")});
    }
    t.AddIndex(IndexInfo{"@id", {}, ixPrimary});
    t.AddIndex(IndexInfo{"ByName", {{name, false, false}}, 0});
    t.AddIndex(IndexInfo{"ByNameCI", {{name, true, true}, {code, false, false}}, ixCaseInsensitive});
    t.AddIndex(IndexInfo{"ByCode", {{code, true, false}, {date, false, false}}, 0});
    t.AddIndex(IndexInfo{"ByTotal", {{total, false, false}}, 0});
    t.AddIndex(IndexInfo{"ByDate", {{date, false, false}}, 0});
    t.AddIndex(IndexInfo{"ByStamp", {{stamp, true, false}}, ixDescending});
    t.AddIndex(IndexInfo{"ByFlag", {{flag, false, false}}, 0});
    return t;
  }();
  return table;
}

}  // namespace

FilterFuzzResult ParseFilterForFuzz(const uint8_t* data, size_t size) {
  // The bytes are viewed as they are, with no terminator, and may hold zeros or invalid text.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MemoryRecordSource& t = FuzzTable();
  try {
    const FilterExpression e = FilterExpression::Parse(text, t);
    for (FilterOptions o = 0; o < 4; ++o) {
      const RecordSet byIndex = e.Evaluate(t, o, true);
      const RecordSet byScan = e.Evaluate(t, o, false);
      // The first disagreement returns at once. Exceptions other than EngineError pass through to
      // the fuzzer.
      if (byIndex != byScan) return FilterFuzzResult::kDisagreed;
      for (RecNo r = 0; r < t.RecordCount(); ++r)
        if (e.Matches(t, r, o) != byScan.Test(r)) return FilterFuzzResult::kDisagreed;
    }
  } catch (const EngineError&) {
    return FilterFuzzResult::kRefused;
  }
  return FilterFuzzResult::kAgreed;
}

}  // namespace lark::engine
