/*
 * Builds the query filter and grid columns for one account's instruction overview, and deletes
 * expired instructions older than a year. OverviewFilter and OverviewColumns only build values;
 * the tidy-up filters each of the three instruction tables in turn to expired rows and deletes
 * those whose next date falls before TidyCutOff.
 */
#include "ledger/src/automatic/auto_overview.h"

#include "common/qt/dialogutils.h"
#include "data/src/account_references.h"
#include "data/src/table_handle.h"

namespace lark::ledger {

std::string OverviewFilter(AutoKind kind, int code, bool showExpired) {
  using namespace autoinstr;
  std::string f = engine::FilterEquals(kAcCode, code);
  // A transfer belongs to the accounts on both sides, so the code test is bracketed before the
  // expiry test is added with AND.
  if (kind == AutoKind::Transfer) f = "(" + f + " OR " + engine::FilterEquals(kToAcCode, code) + ")";
  if (!showExpired) f += " AND " + engine::FilterEquals(kExpired, kLive);
  return f;
}

std::vector<OverviewColumn> OverviewColumns(AutoKind kind) {
  using namespace autoinstr;
  if (kind == AutoKind::Transfer)
    return {{kTranDate, "Next Date", 11}, {kDetails, "Details", 48}, {kAmount, "Amount", 16},
            {kPeriod, "Period", 12},      {kExpired, "Expired", 9}};
  return {{kTranDate, "Next Date", 11}, {kDetails, "Details", 37}, {kAmount, "Amount", 11},
          {kCostCode, "Cost Code", 16}, {kPeriod, "Period", 12},   {kExpired, "Expired", 9}};
}

TDateTime TidyCutOff(TDateTime today) {
  const CivilDate d = DecodeDate(today);
  // The day is clamped to the month's length a year back, e.g. 29 February 2024 gives 28 February
  // 2023.
  return *EncodeDate(d.year - 1, d.month, std::min(d.day, DaysInMonth(d.year - 1, d.month)));
}

int DeleteOldExpiredInstructions(data::TDM& dm, TDateTime today) {
  using namespace autoinstr;
  const TDateTime cutOff = TidyCutOff(DateOf(today));
  const std::string expired =
      engine::FilterEquals(kExpired, kStopped) + " OR " + engine::FilterEquals(kExpired, std::string("y"));
  int deleted = 0;
  for (AutoKind kind : {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer}) {
    data::TableHandle t(dm, KindInfo(kind).object);
    t->SetFilter(expired);
    t->SetFiltered(true);
    t->Open();
    int visited = 0;
    t->First();
    while (!t->Eof()) {
      // Every pass, whether it deletes or not, counts toward kDeleteBailout; past it, -1 is
      // returned and rows already deleted, in this or earlier tables, stay deleted.
      if (++visited > data::kDeleteBailout) {
        ErrorBox("Bailout on delete");
        return -1;
      }
      // Next runs only for kept rows, so after a Delete the loop reads whichever row the table is
      // on.
      if (t->FieldByName(kTranDate).AsDateTime() < cutOff) {
        t->Delete();
        ++deleted;
      } else {
        t->Next();
      }
    }
  }
  return deleted;
}

}  // namespace lark::ledger
