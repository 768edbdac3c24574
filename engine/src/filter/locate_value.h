// A value handed to a table's Locate, apart from the Locate code so that the
// engine's public header can name it alone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/src/datetime.h"
#include "common/src/money.h"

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

}  // namespace lark::engine
