// Whether the stored totals of a data set are what its rows give, through the
// program's own data set check, as lines of text, so a test prints what is
// wrong rather than a bare false. Rows naming a cost code that their year
// lacks count too: the sample data never posts such a row.
#pragma once

#include <string>
#include <vector>

#include "ledger/src/check/dataset_check.h"

namespace lark::fixture {

using ledger::HasNoCostCode;

inline std::vector<std::string> TotalsDisagreeingWithRows(data::TDM& dm) {
  const ledger::DataSetFindings f = ledger::DataSetCheck(dm).Run();
  std::vector<std::string> wrong;
  for (const QString& p : f.problems) wrong.push_back(p.toStdString());
  for (const QString& p : f.costCodesWithoutYear) wrong.push_back(p.toStdString());
  return wrong;
}

}  // namespace lark::fixture
