// The currency list's upkeep: "Add Currency" (TAddCurrencyForm) and "Delete a
// Currency" (TDeleteCurrencyForm). Each action shows its boxes and says
// whether the window closes. A currency still named by an account or a
// pending foreign transaction is not deleted, nor is a built-in one.
#pragma once

#include <QString>
#include <QStringList>

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class CurrencyUpkeep {
 public:
  explicit CurrencyUpkeep(data::TDM& dm) : dm_(dm) {}

  // BAddClick: true when the currency was added (the window closes).
  bool Add(const QString& name);
  // The currencies offered for deletion: those not built in, table order.
  QStringList Deletable() const;
  // BDeleteClick for the chosen entry (empty: none); true when deleted.
  bool Delete(const QString& chosen);
  // What still names the currency, as the refusal says it; empty when
  // nothing does.
  QString UsedBy(const QString& currency) const;

 private:
  data::TDM& dm_;
};

}  // namespace lark::ledger
