// The books of a data set against its rows. The transaction rows are the
// record: every account's Balance must be what its rows (live and archived)
// add up to, and every cost code's month and year totals what the rows of
// that cost code and financial year give. Beyond the totals, every transfer
// must have both legs, no standing instruction may have posted the same
// occurrence twice, and every transaction must name an existing account.
//
// AcTot is not checked and never rebuilt: it is the balance at the moment of
// posting, which later edits and back-dated postings leave as it was.
#pragma once

#include <QString>
#include <vector>

namespace lark::data {
class TDM;
}  // namespace lark::data

namespace lark::ledger {

// Whether a row's cost code stands for none: "[none]", empty, or the marker
// of the previous version, "- No -". No totals are kept for these.
bool HasNoCostCode(const QString& costCode);

struct DataSetFindings {
  // One line per problem, naming the account, cost code, year and month or
  // the transaction; empty when the data set is sound.
  std::vector<QString> problems;
  // Rows whose cost code has no row for the financial year of their date.
  // The posting engine posts them with an error box and keeps no total for
  // them, so they are no fault of the data set.
  std::vector<QString> costCodesWithoutYear;

  bool Sound() const { return problems.empty(); }
};

struct RebuildSummary {
  int accounts = 0;      // balances rewritten
  int costCodeRows = 0;  // cost code rows whose totals were rewritten
};

class DataSetCheck {
 public:
  // The data module must be bound to the data set; read-only is enough for
  // Run.
  explicit DataSetCheck(data::TDM& dm);

  DataSetFindings Run();

  // Writes every balance and every cost code month and year total that
  // disagrees with the rows, as one data-set operation; the rest of the data
  // set (AcTot, targets, rows) is left alone. Everything is read and worked
  // out before the first write, so a data set that cannot be read, or one
  // opened read-only (std::runtime_error), is not written at all.
  RebuildSummary Rebuild();

 private:
  struct Books;
  Books Read();

  data::TDM& dm_;
};

}  // namespace lark::ledger
