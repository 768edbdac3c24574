// The accounts the start-up warning lists: balance below zero and the
// account's overdrawn warning set, closed accounts included.
#pragma once

#include <QString>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::shell {

struct OverdrawnAccount {
  QString name;
  Money balance;
  QString currency;  // a foreign account's currency; empty for the home one
};

std::vector<OverdrawnAccount> OverdrawnAccounts(data::TDM& dm);

}  // namespace lark::shell
