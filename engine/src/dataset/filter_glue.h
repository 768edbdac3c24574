// The dataset's bridge to filter expressions and Locate: parsing, set
// evaluation, re-testing one record, and finding by field values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/src/filter/record_source.h"
#include "engine/tbl.h"

namespace lark::engine {

class ParsedFilter {
 public:
  virtual ~ParsedFilter() = default;
  virtual const std::string& Text() const = 0;
  virtual RecordSet Evaluate(const RecordSource& src, TFilterOptions options) const = 0;
  virtual bool Matches(const RecordSource& src, RecNo rec, TFilterOptions options) const = 0;
};

bool FilterTextIsBlank(const std::string& text);
// Throws EngineError with the parser's messages.
std::unique_ptr<ParsedFilter> ParseFilterText(const std::string& text, const RecordSource& src);

struct LocateRequest {
  const RecordSource* src = nullptr;
  const std::vector<RecNo>* visible = nullptr;  // current order
  const RecordSet* visibleSet = nullptr;
  int currentIndex = 0;
};
// The record to make current, or kNoRec; `visiblePos` receives its place in
// the visible list.
RecNo LocateRecord(const LocateRequest& r, const std::string& fields, const std::vector<TTblValue>& values,
                   TLocateOptions options, size_t& visiblePos);

}  // namespace lark::engine
