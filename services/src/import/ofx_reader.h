// OFX and QFX statements (Open Financial Exchange; QFX is Quicken's name
// for the same files), read by our own walk over the tags.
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
// The walk reads each character once, whatever the file's shape (a tag
// repeated thousands of times, one long line, deep nesting): an aggregate
// (a tag followed by another tag) opens, an end tag closes the open
// aggregate of its name and all opened inside it (SGML leaves need none, the
// end tag of an XML leaf or a stray one changes nothing), a tag followed by
// text is a leaf; comments and processing instructions are passed over, and
// a tag broken by another "<" is skipped. A file that nests aggregates more
// than 64 deep is refused. (A general SGML parser took time growing with the
// square of such repeats and was given up for this walk.) The date of each
// transaction is the text of its <DTPOSTED> (the day as the bank wrote it,
// never moved by a time zone); an impossible or missing date or an
// unreadable amount is an "Error" row.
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
