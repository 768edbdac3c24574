// OFX and QFX statements (Open Financial Exchange; QFX is Quicken's name
// for the same files), read through libofx.
//
// The format: a header (version 1: "OFXHEADER:100" and key:value lines,
// SGML whose leaf elements need no end tag; version 2: an XML declaration and
// "<?OFX ...?>", XML), then <OFX> with a sign-on and one or more message
// sets. A bank statement is <STMTRS> with the account (<BANKACCTFROM>,
// <ACCTID>) and <BANKTRANLIST> of <STMTTRN> elements; a card statement is
// <CCSTMTRS> with <CCACCTFROM>. Each <STMTTRN> has the bank's id <FITID>,
// <DTPOSTED> (YYYYMMDD, then an optional time and zone), <TRNAMT> (signed,
// a point or comma decimal), <NAME> and <MEMO> (both kept: the name as the
// details, the memo beside it). A statement names its currency (<CURDEF>)
// and ends with the balance after it (<LEDGERBAL><BALAMT>). Investment statements
// (<INVSTMTRS>), account lists, sign-on answers and error answers hold no
// statement of an account.
//
// libofx reads the structure (accounts, transactions, amounts, names,
// ids); the date of each transaction is taken from the text of its
// <DTPOSTED> (the day as the bank wrote it, never moved by a time zone), and
// an impossible or missing date is an "Error" row.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "services/src/import/import_rows.h"

namespace lark::services {

struct OfxAccount {
  QString id;    // ACCTID as the bank gives it
  QString kind;  // "Checking", "Savings", "Credit card", ...
  ImportRows rows;
  QString currency;                     // the statement's CURDEF
  std::optional<Money> closingBalance;  // its LEDGERBAL
};

struct OfxReading {
  std::vector<OfxAccount> accounts;  // each statement's account, in file order
  QString refusal;                   // set when the file holds no bank or card statement
};

// Whether the bytes look like OFX at all (an OFX header or an <OFX> element).
bool LooksLikeOfx(const QByteArray& bytes);
OfxReading ReadOfx(const QByteArray& bytes);

}  // namespace lark::services
