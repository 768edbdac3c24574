// Typed access to the look-up tables of "Lookups.sdb": the account types of
// TAcc_Type, the currencies of TCurrency and the transaction types of
// Ttrantype. Each call opens a handle of its own and closes it again.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lark::data {

class TDM;

namespace trantype {
inline constexpr char kObject[] = "Ttrantype";
inline constexpr char kTranType[] = "TranType";
inline constexpr char kInOut[] = "InOut";
inline constexpr char kSystem[] = "System";
}  // namespace trantype

// The TypeAc values in table order, as stored.
QStringList AccountTypeNames(TDM& dm);
// The Currency values in table order, as stored.
QStringList CurrencyNames(TDM& dm);

struct TranTypeRow {
  QString tranType;
  QString inOut;  // "In" or "Out"
  bool system = false;
};

// Every transaction type in table order.
std::vector<TranTypeRow> TranTypes(TDM& dm);
// The type whose name equals `name` without regard to case.
std::optional<TranTypeRow> FindTranType(TDM& dm, const QString& name);
void AppendTranType(TDM& dm, const TranTypeRow& row);
// Deletes the first type whose name equals `name` exactly; false when none.
bool DeleteTranType(TDM& dm, const QString& name);

}  // namespace lark::data
