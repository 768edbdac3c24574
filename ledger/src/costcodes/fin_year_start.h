// The rules of the "Financial Year Setup" dialog, shown at start-up when a
// new data set has no financial-year start month: the months offered, the
// texts shown and the storing of the choice.
#pragma once

#include <QString>
#include <QStringList>

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class FinYearStartLogic {
 public:
  // "January" .. "December", the values "finmonth" takes.
  static QStringList Months();
  static QString PresetMonth() { return "April"; }
  static QString WarningText() { return " You must set the financial year start date"; }
  // The current setting, "Not Set" when there is none.
  static QString CurrentText(data::TDM& dm);
  // Stores the month and confirms it with an information box. A text that is
  // no month shows an error box and ends the action, storing nothing.
  static void Accept(data::TDM& dm, const QString& month);
};

}  // namespace lark::ledger
