// The rows of other tables that refer to an account by its code or name:
// pending foreign transactions, automatic instructions and transactions.
// Used when an account is closed or deleted.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace lark::data {

class TDM;

// Whether TForTransact holds a row whose ACName equals `name` without regard
// to case.
bool HasPendingForeignTransactions(TDM& dm, const QString& name);

// Sets Expired to `mark` on every automatic credit and debit of the account
// (AcCode) and every automatic transfer from or to it (AcCode or ToAcCode).
void MarkInstructionsExpired(TDM& dm, int32_t code, const QString& mark);

// Walks that delete stop after this many rows.
inline constexpr int kDeleteBailout = 100000;

// Deletes every row of the table object whose integer `field` equals code,
// at most kDeleteBailout of them. The number deleted; -1 when more rows
// were left after that many.
int DeleteRowsWithCode(TDM& dm, const std::string& object, const std::string& field, int32_t code);

}  // namespace lark::data
