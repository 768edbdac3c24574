/*
 * Wraps the filter module's parsed expressions behind the ParsedFilter interface and converts the
 * dataset's Locate request into the filter module's view. Parsed holds a FilterExpression and
 * forwards Text, Evaluate and Matches to it, so the dataset only depends on this bridge.
 */
#include "engine/src/dataset/filter_glue.h"

#include "engine/src/errors.h"
#include "engine/src/filter/filter.h"
#include "engine/src/filter/locate.h"
#include "engine/src/table/data_manager.h"

namespace lark::engine {

namespace {

class Parsed : public ParsedFilter {
 public:
  explicit Parsed(FilterExpression e) : e_(std::move(e)) {}
  const std::string& Text() const override { return e_.Text(); }
  RecordSet Evaluate(const RecordSource& src, TFilterOptions options) const override {
    return e_.Evaluate(src, options);
  }
  bool Matches(const RecordSource& src, RecNo rec, TFilterOptions options) const override {
    return e_.Matches(src, rec, options);
  }

 private:
  FilterExpression e_;
};

}  // namespace

bool FilterTextIsBlank(const std::string& text) { return IsBlankFilter(text); }

std::unique_ptr<ParsedFilter> ParseFilterText(const std::string& text, const RecordSource& src) {
  return std::make_unique<Parsed>(FilterExpression::Parse(text, src));
}

RecNo LocateRecord(const LocateRequest& r, const std::string& fields, const std::vector<TTblValue>& values,
                   TLocateOptions options, size_t& visiblePos) {
  LocateView view;
  view.src = r.src;
  // The view points into the caller's vector, so the cached visible list must stay unchanged while
  // Locate runs.
  view.visible = r.visible->data();
  view.visibleCount = r.visible->size();
  view.visibleSet = r.visibleSet;
  view.currentIndex = r.currentIndex;
  LocateResult res = Locate(view, fields, values, options);
  // Copied even when nothing is found; callers check the returned record first.
  visiblePos = res.visiblePos;
  return res.found ? res.rec : kNoRec;
}

}  // namespace lark::engine
