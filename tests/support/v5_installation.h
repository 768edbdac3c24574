// A small installation of the previous major version: every table the
// import reads, with Windows-1252 texts, empty and null fields, a memo, a
// "- No -" cost code, a home-currency account, an account without a balance
// row and an encrypted table. Used by the import tests and the whole-path
// test; `transactions` adds that many generated transaction rows.
#pragma once

#include <string>
#include <vector>

#include "common/qt/secrets.h"
#include "common/qt/text_qt.h"
#include "tests/support/paradox_writer.h"
#include "tests/support/fixture_values.h"

namespace lark::fixture {

// The old rows of the tables the checks look at, kept for comparisons.
struct V5Installation {
  // "Caf\xe9 Fund" is Windows-1252 for "Café Fund".
  static constexpr const char* kCafe = "Caf\xe9 Fund";

  // The layout of transact.DB: its fifteen fields must stay in the order of the fifteen values
  // TransactRow returns, since WriteParadox pairs values with fields by position.
  static std::vector<PxField> TransactFields() {
    return {Stamp("PostStamp"),  Long("AcCode"),      Cur("AcTot"),      Alpha("Details", 45), Cur("AcIn"),
            Cur("AcOut"),        Alpha("CostCode", 20), Alpha("TranType", 15), Alpha("LastTran", 1),
            Alpha("OnStatement", 1), Date("TranDate"), Alpha("ACName", 25), Logical("Transfer"),
            Long("TransferID"),  Alpha("ChequeNum", 10)};
  }
  // Builds one transact row: TranDate is the day of the stamp through DateOf, TranType is always
  // "Paid In", LastTran "y", OnStatement "n", Transfer false with TransferID 0, and ChequeNum is
  // null; cc is passed whole so a caller can give a null cost code.
  static std::vector<V5Value> TransactRow(TDateTime stamp, int ac, double tot, const std::string& details, double in,
                                          double out, const V5Value& cc, const char* name) {
    return {When(stamp), Int(ac), Real(tot), Text(details), Real(in), Real(out), cc, Text("Paid In"), Text("y"),
            Text("n"),   When(DateOf(stamp)), Text(name), Flag(false), Int(0), Null()};
  }

  // Creates every table as a file inside dir; `transactions` generated rows follow the three fixed
  // transactions in transact.DB.
  static void Write(const std::string& dir, int transactions = 0) {
    // Only Accounts53.db and balance.DB below are written with this password, so only those two
    // tables are encrypted.
    const std::string pw = QStringToWin1252(V5Password());
    WriteParadox(dir, "Acc_Type.DB", {Alpha("TypeAc", 10), Alpha("Obsolete", 5)},
                 {{Text("Current"), Text("x")}, {Text("Savings")}});
    WriteParadox(dir, "currency.db", {Alpha("Currency", 10), Logical("System")},
                 {{Text("UK Pound"), Flag(true)}, {Text("Euro"), Flag(false)}});
    WriteParadox(dir, "Trantype.DB", {Alpha("TranType", 15), Alpha("InOut", 3), Logical("System")},
                 {{Text("Paid In"), Text("In"), Flag(false)}, {Text("Direct Debit"), Text("Out"), Flag(true)}});
    // Memo("Comment") keeps 11 bytes in the record, a leader of 11 - 10 = 1 character, so both
    // non-null comments, even "short", go to Accounts53.MB, which is encrypted with the table.
    // Account 2 has a null comment, balance and credit limit; account 3 has no currency type.
    WriteParadox(dir, "Accounts53.db",
                 {Long("Code"), Alpha("Name", 25), Alpha("Status", 6), Alpha("TypeAC", 10), Alpha("Bank", 30),
                  Memo("Comment"), Logical("Defaultac"), Logical("HomeCurrency"), Alpha("CurrencyType", 10),
                  Cur("Balance"), Cur("CreditLimit"), Long("StatementDay")},
                 {{Int(1), Text("Current Account"), Text("Active"), Text("Current"), Text("High St"),
                   Text("A memo longer than the part a record keeps, so that it lives in the memo file."),
                   Flag(true), Flag(true), Text("UK Pound"), Real(5), Real(500), Int(12)},
                  {Int(2), Text("Euro Savings"), Text("Active"), Text("Savings"), Null(), Null(), Flag(false),
                   Flag(false), Text("Euro"), Null(), Null(), Null()},
                  {Int(3), Text(kCafe), Text("Closed"), Text("Savings"), Text("Caisse"), Text("short"), Flag(false),
                   Flag(true), Null(), Real(7.25), Null(), Null()}},
                 pw);
    // The first name differs in case from the account's own name; account 3 has no row here.
    WriteParadox(dir, "balance.DB", {Alpha("Name", 25), Cur("Balance")},
                 {{Text("CURRENT ACCOUNT"), Real(1234.56)}, {Text("Euro Savings"), Real(-0.1)}}, pw);
    // The shared layout of the standing credit and debit tables; autotran.DB takes it with one
    // field added.
    const std::vector<PxField> autoFields = {Stamp("PostStamp"), Long("AcCode"),     Alpha("Details", 45),
                                             Cur("Amount"),      Alpha("CostCode", 20), Alpha("Expired", 1),
                                             Date("TranDate"),   Alpha("Period", 10), Long("DayofMonth"),
                                             Logical("Continuous")};
    // Noon on 5 January 2009; the three standing rows are stamped one day apart, s1, s1 + 1 and s1
    // + 2.
    const TDateTime s1 = Day(2009, 1, 5) + 0.5;
    WriteParadox(dir, "autocred.db", autoFields,
                 {{When(s1), Int(1), Text("Salary"), Real(2000.5), Text("- No -"), Text("N"), When(Day(2099, 2, 1)),
                   Text("Monthly"), Int(1), Flag(true)}});
    WriteParadox(dir, "autodebt.DB", autoFields,
                 {{When(s1 + 1), Int(1), Text("Rent"), Real(650), Text("House"), Text("N"), When(Day(2099, 2, 3)),
                   Text("Monthly"), Int(3), Flag(true)}});
    std::vector<PxField> tranFields = autoFields;
    // Inserting at position 2 puts ToAcCode right after AcCode, so the autotran row moves from
    // account 1 to account 2 and leaves its CostCode null.
    tranFields.insert(tranFields.begin() + 2, Long("ToAcCode"));
    WriteParadox(dir, "autotran.DB", tranFields,
                 {{When(s1 + 2), Int(1), Int(2), Text("Save"), Real(100), Null(), Text("N"), When(Day(2099, 2, 5)),
                   Text("Monthly"), Int(5), Flag(false)}});
    // The "<Lock>" row's Password holds the same text as system.db's Passfile value.
    WriteParadox(dir, "secure.DB",
                 {Alpha("Username", 15), Alpha("Password", 25), Alpha("AdminLevel", 5), Logical("Active")},
                 {{Text("anna"), Text("s3cret"), Text("admin"), Flag(false)},
                  {Text("<Lock>"), Text("14/12/2008 10:20:30"), Text("sys"), Flag(false)}});
    // Both cost code tables carry a "- No -" row with System set and null targets.
    WriteParadox(dir, "CCList52.DB", {Alpha("Name", 20), Cur("Target"), Logical("System"), Cur("Monthly")},
                 {{Text("Food"), Real(1200), Flag(false), Real(100)}, {Text("- No -"), Null(), Flag(true), Null()}});
    WriteParadox(dir, "CostCode52.DB",
                 {Alpha("Name", 20), Alpha("FinYear", 10), Cur("ThisYear"), Cur("Target"), Cur("Amount"),
                  Logical("System"), Cur("Monthly"), Cur("Jan"), Cur("Feb")},
                 {{Text("Food"), Text("2008/2009"), Real(1200), Real(999), Real(-345.67), Flag(false), Real(100),
                   Real(-300.12), Real(-45.55)},
                  {Text("- No -"), Text("2008/2009"), Null(), Null(), Real(0), Flag(true), Null(), Null(), Null()},
                  {Text("House"), Text("2008/2009"), Real(7800), Null(), Real(-650), Flag(false), Real(650),
                   Null(), Real(-650)}});
    WriteParadox(dir, "finyear.db", {Alpha("FinYear", 9)}, {{Text("2008/2009")}});
    // Account 1 runs 1534.56, then 1534.56 - 300 = 1234.56, the amount in balance.DB; the fee
    // leaves account 2 at -0.1, also as balance.DB has it.
    std::vector<std::vector<V5Value>> tx = {
        TransactRow(Day(2009, 1, 10) + 0.25, 1, 1534.56, "Opening", 1534.56, 0, Text("- No -"), "Current Account"),
        TransactRow(Day(2009, 1, 11) + 0.25, 1, 1234.56, std::string("Caf\xe9 lunch"), 0, 300,
                    Text("Food"), "Current Account"),
        TransactRow(Day(2009, 1, 12) + 0.25, 2, -0.1, "Fee", 0, 0.1, Null(), "Euro Savings"),
    };
    // Generated stamps are 1/1000 of a day apart from 1 March 2009, so row 1500 falls 1.5 days
    // later; accounts alternate 1 and 2, and rows 0, 3, 6 and so on take "- No -", the rest Food,
    // each paying in 1.01 with AcTot 0.
    for (int i = 0; i < transactions; ++i)
      tx.push_back(TransactRow(Day(2009, 3, 1) + i / 1000.0, 1 + i % 2, 0, "Row " + std::to_string(i), 1.01, 0,
                               i % 3 == 0 ? Text("- No -") : Text("Food"), "Generated"));
    WriteParadox(dir, "transact.DB", TransactFields(), tx);
    // One foreign-currency spend on account 2, in Euro.
    WriteParadox(dir, "fortransact.DB",
                 {Stamp("PostStamp"), Long("AcCode"), Alpha("Details", 45), Cur("AcOut"), Alpha("CurrencyType", 10),
                  Logical("Deposit")},
                 {{When(Day(2009, 1, 20) + 0.1), Int(2), Text("Hotel"), Real(80.4), Text("Euro"), Flag(false)}});
    // Keeps a null value for "overdrawn" and a non-numeric "seven" for PendDays beside the numeric
    // "7" of RemDaysAhead.
    WriteParadox(dir, "system.db", {Alpha("Key", 15), Alpha("Data", 25)},
                 {{Text("Version"), Text("5.3")},
                  {Text("Passfile"), Text("14/12/2008 10:20:30")},
                  {Text("simwarn"), Text("Enabled")},
                  {Text("overdrawn"), Null()},
                  {Text("LastArch"), Text("01/02/2009")},
                  {Text("RemDaysAhead"), Text("7")},
                  {Text("PendDays"), Text("seven")}});
  }
};

}  // namespace lark::fixture
