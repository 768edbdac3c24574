// Standing instructions for a sample data set, as a household has them:
// pay and benefits into a current account, interest into savings, bills out
// of a current account, the cards paid, the loan repaid and savings topped
// up from a current account; every kind of instruction with every period,
// most live and some months behind (so the next start-up has catching up to
// do), a few with stop dates and a few stopped. Only active home-currency
// accounts are used. The same seed and day give the same instructions.
#pragma once

#include <cstdint>
#include <optional>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
struct AccountRow;
}  // namespace lark::data

namespace lark::ledger {

struct SampleInstructionCount {
  int credits = 0;
  int debits = 0;
  int transfers = 0;
};

// What an account is used for: by its balance group (savings, short-term
// debts are cards, longer ones loans), else its type; nothing for an account
// in a foreign currency.
enum class SampleAccountUse { Current, Savings, Card, Loan };
std::optional<SampleAccountUse> SampleUseOf(const data::AccountRow& account);

// An instruction whose kind of account the household lacks is left out.
// Cost codes are the year's of `today` that fit ("[none]" otherwise).
SampleInstructionCount AddSampleInstructions(data::TDM& dm, uint64_t seed, TDateTime today);

}  // namespace lark::ledger
