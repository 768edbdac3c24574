// Finding the first record by field values (a table's Locate), over the
// stored records, the visible-record list and the current index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/src/field_list.h"
#include "engine/src/filter/record_source.h"

namespace lark::engine {

// A value handed to Locate. The kind numbers are the type codes the error
// message reports for a value that cannot be searched for.
struct LocateValue {
  enum Kind : int {
    Empty = 0,
    Null = 1,
    Integer = 3,   // `integer`
    Float = 5,     // `real`
    Currency = 6,  // `money`
    DateTime = 7,  // `dateTime`
    Boolean = 11,  // `boolean`
    Int64 = 20,    // `integer`
    Text = 256,    // `text` (Windows-1252 bytes)
  };
  int kind = Null;  // any other number is an unsupported type
  int64_t integer = 0;
  double real = 0;
  Money money;
  TDateTime dateTime = 0;
  bool boolean = false;
  std::string text;

  // The table's Locate takes values written as plain C++ values.
  LocateValue() = default;
  LocateValue(int v) : kind(Int64), integer(v) {}
  LocateValue(int64_t v) : kind(Int64), integer(v) {}
  LocateValue(double v) : kind(Float), real(v) {}
  LocateValue(Money v) : kind(Currency), money(v) {}
  LocateValue(bool v) : kind(Boolean), boolean(v) {}
  LocateValue(const char* v) : kind(Text), text(v) {}
  LocateValue(std::string v) : kind(Text), text(std::move(v)) {}
  static LocateValue Date(TDateTime d) { return OfDateTime(d); }

  static LocateValue OfNull() { return LocateValue{}; }
  static LocateValue OfInt(int64_t v) { LocateValue x; x.kind = Int64; x.integer = v; return x; }
  static LocateValue OfFloat(double v) { LocateValue x; x.kind = Float; x.real = v; return x; }
  static LocateValue OfMoney(Money v) { LocateValue x; x.kind = Currency; x.money = v; return x; }
  static LocateValue OfDateTime(TDateTime v) { LocateValue x; x.kind = DateTime; x.dateTime = v; return x; }
  static LocateValue OfBool(bool v) { LocateValue x; x.kind = Boolean; x.boolean = v; return x; }
  static LocateValue OfText(std::string v) { LocateValue x; x.kind = Text; x.text = std::move(v); return x; }
  static LocateValue OfKind(int kind) { LocateValue x; x.kind = kind; return x; }
};

enum LocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = uint8_t;

// The value as Locate compares it: integers in decimal, floats and currency
// as the shortest float text with the locale's decimal separator, date-times
// by the locale's date-and-time text, booleans "true"/"false", texts as they
// are. Nothing for a null (or empty) value; fails with "TTblDataset.
// PrepareAndLocate - Unsupported variant type <number>" for any other kind.
std::optional<std::string> LocateValueToText(const LocateValue& v);

// What the table sees of its own state.
struct LocateView {
  const RecordSource* src = nullptr;
  // The visible-record list in current order.
  const RecNo* visible = nullptr;
  size_t visibleCount = 0;
  // Members of the visible list; built from it when not supplied.
  const RecordSet* visibleSet = nullptr;
  // Index that orders the list; -1 for insertion order (then the record
  // position orders, the way the row-identifier index does).
  int currentIndex = -1;
};

struct LocateResult {
  bool found = false;
  RecNo rec = 0;
  // Place of `rec` in the visible list.
  size_t visiblePos = 0;
};

// `values` holds one value per field (a single value for a single field).
// Throws EngineError for unknown fields, unsupported values and literals that
// do not convert to their field's type.
LocateResult Locate(const LocateView& view, std::string_view fields, const std::vector<LocateValue>& values,
                    LocateOptions options);

}  // namespace lark::engine
