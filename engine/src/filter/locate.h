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
#include "engine/src/filter/filter_options.h"
#include "engine/src/filter/locate_value.h"
#include "engine/src/filter/record_source.h"

namespace lark::engine {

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
