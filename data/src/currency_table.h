// Typed access to the currency list TCurrency of "Lookups.sdb": each name
// with its System flag (built-in currencies are never deleted). Names are
// matched without regard to case. Every call opens its own handle.
#pragma once

#include <QString>
#include <vector>

namespace lark::data {

class TDM;

namespace currency {
inline constexpr char kObject[] = "TCurrency";
inline constexpr char kCurrency[] = "Currency";
inline constexpr char kSystem[] = "System";
}  // namespace currency

struct CurrencyRow {
  QString currency;
  bool system = false;
};

// Every currency in table order.
std::vector<CurrencyRow> Currencies(TDM& dm);
bool CurrencyExists(TDM& dm, const QString& name);
void AppendCurrency(TDM& dm, const CurrencyRow& row);
// Deletes the first currency named `name` whose System flag is off; false
// when there is none (a built-in currency is left alone).
bool DeleteUserCurrency(TDM& dm, const QString& name);

}  // namespace lark::data
