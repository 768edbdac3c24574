// A small accounts-like table for the filter tests.
#pragma once

#include "common/src/datetime.h"
#include "tests/engine/support/memory_record_source.h"

namespace lark::engine::test {

using M = MemoryRecordSource;

// Dates go in as an integer and date-times as a real, each converted through the stored-form
// helpers.
inline FieldValue Day(int y, int m, int d) { return M::Int(ToStoredDate(*EncodeDate(y, m, d))); }
inline FieldValue Stamp(int y, int m, int d, int h, int mi, int s) {
  return M::Real(ToStoredDateTime(*EncodeDate(y, m, d) + *EncodeTime(h, mi, s, 0)));
}

// Fields: Name (string), AcCode (integer), Total (currency), TranDate (date),
// PostStamp (date-time), Active (boolean), Notes (memo).
struct Accounts {
  M t;
  // Field numbers returned by AddField, kept so tests can build indexes on them.
  int name, code, total, date, stamp, active, notes;
  Accounts() {
    name = t.AddField("Name", FieldType::ftString, 40);
    code = t.AddField("AcCode", FieldType::ftInteger);
    total = t.AddField("Total", FieldType::ftCurrency);
    date = t.AddField("TranDate", FieldType::ftDate);
    stamp = t.AddField("PostStamp", FieldType::ftDateTime);
    active = t.AddField("Active", FieldType::ftBoolean);
    notes = t.AddField("Notes", FieldType::ftMemo);
    //                 Name            AcCode      Total           TranDate          PostStamp                   Active
    t.AddRecord({M::Text("Savings"), M::Int(1), M::Real(10.5), Day(2024, 1, 5), Stamp(2024, 1, 5, 9, 0, 0), M::Bool(true), M::Text("first")});
    t.AddRecord({M::Text("Sav"), M::Int(2), M::Real(-3), Day(2024, 2, 1), Stamp(2024, 2, 1, 12, 30, 0), M::Bool(false), M::Null()});
    // The empty name counts as null in filters. This record also holds the only null Total,
    // TranDate and PostStamp.
    t.AddRecord({M::Text(""), M::Int(3), M::Null(), M::Null(), M::Null(), M::Bool(true), M::Text("100% sure")});
    // The only record with a null AcCode and Active, and the only upper-case name.
    t.AddRecord({M::Text("SAVINGS"), M::Null(), M::Real(0), Day(2023, 12, 31), Stamp(2023, 12, 31, 23, 59, 59), M::Null(), M::Null()});
    // Shares TranDate with record 0 but has a midnight PostStamp, so a date-only stamp literal for
    // that day matches it alone.
    t.AddRecord({M::Text("O'Brien"), M::Int(7), M::Real(1234.5678), Day(2024, 1, 5), Stamp(2024, 1, 5, 0, 0, 0), M::Bool(false), M::Text("x")});
    t.AddRecord({M::Text("Current"), M::Int(7), M::Real(99.99), Day(2024, 3, 1), Stamp(2024, 3, 1, 8, 0, 0), M::Bool(true), M::Null()});
    // The '*' is stored, not a wildcard.
    t.AddRecord({M::Text("sav*"), M::Int(-2), M::Real(0.01), Day(2024, 2, 29), Stamp(2024, 2, 29, 1, 2, 3), M::Bool(false), M::Null()});
  }
};

}  // namespace lark::engine::test
