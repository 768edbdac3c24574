// The working table TStateChk as rows: emptying it, appending a transaction
// row and reading it back in its current order (by TranDate). Statements,
// the reconciliation and the details search all fill it this way.
#pragma once

#include <vector>

#include "data/src/transaction_table.h"
#include "engine/tbl.h"

namespace lark::reports {

inline constexpr char kStateChk[] = "TStateChk";

// Values of OnStatement.
inline constexpr char kNotSeen[] = "n";
inline constexpr char kSeen[] = "y";
inline constexpr char kPending[] = "p";

// Opens the table when closed and deletes every row.
void EmptyStateChk(engine::TTblTable& t);
// Appends `row` to the open table (Transfer, TransferID and AutoTranID
// have no field there). Zero amounts and empty texts stay empty.
void AppendStateChk(engine::TTblTable& t, const data::TransactionRow& row);
// Every row of the open table in its current order.
std::vector<data::TransactionRow> StateChkRows(engine::TTblTable& t);

}  // namespace lark::reports
