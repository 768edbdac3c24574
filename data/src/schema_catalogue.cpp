/*
 * Holds the fixed description of a data set: the tables with their fields and indexes, the eight
 * databases and their files, the table objects the program opens with their default indexes, the
 * setting keys of TSystem and the rows a new data set starts with. Each list is built once, on
 * first use, into a function-local static and returned by reference, so pointers from the Find
 * lookups stay valid for the whole run. BuildTableObjects reads Tables(), so the table list is
 * always built before the object list. SetFieldValue writes one FieldValue of an initial row into
 * an engine field.
 */
#include "data/src/schema_catalogue.h"

#include <algorithm>

#include "common/src/text_case.h"
#include "data/src/definition_builders.h"

namespace lark::data {
namespace {

using namespace defs;

// Fields shared by TAutoCred, TAutoDebt and TAutoTran: PostStamp and AcCode, then ToAcCode only
// when transfer is true, then twelve common fields whose type column is named by typeField. A
// table therefore gets 14 fields, or 15 with transfer.
std::vector<FieldDef> AutoInstructionFields(const char* typeField, bool transfer) {
  std::vector<FieldDef> f = {DT("PostStamp"), I("AcCode")};
  if (transfer) f.push_back(I("ToAcCode"));
  const std::vector<FieldDef> rest = {S("Details", 45), C("Amount"),     S("CostCode", 20), S(typeField, 15),
                                      S("Expired", 1),  S("OnStatement", 1), D("TranDate"), D("StartDate"),
                                      D("StopDate"),    S("Period", 10), I("DayofMonth"),  B("Continuous")};
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

// Declares every table in one list; the order of the add calls is the order Tables() yields, which
// in turn fixes the order of the table objects.
std::vector<TableDef> BuildTables() {
  std::vector<TableDef> t;
  // Builds one TableDef; rowId and autoIndexes default to an empty row-id field and false, so only
  // the tables that pass them get either.
  auto add = [&](const char* name, const char* db, std::vector<FieldDef> f, std::vector<IndexDef> ix,
                 const char* rowId = "", bool autoIndexes = false) {
    TableDef d;
    d.name = name;
    d.database = db;
    d.fields = std::move(f);
    d.indexes = std::move(ix);
    d.rowIdField = rowId;
    d.autoIndexes = autoIndexes;
    t.push_back(std::move(d));
  };

  // Lookups
  add("TAcc_Type", "EDLookups", {S("TypeAc", 10)}, {}, "", true);
  add("TCurrency", "EDLookups", {S("Currency", 10), B("System")}, {}, "", true);
  add("Ttrantype", "EDLookups", {S("TranType", 15), S("InOut", 3), B("System")}, {}, "", true);

  // Accounts
  add("TAccounts", "EDAccounts",
       {I("Code"), S("Name", 25), S("FriendlyName", 25), S("Status", 6), S("TypeAC", 10), S("Bank", 30),
        S("Sort_Code", 12), S("IBAN", 30), S("BIC", 20), S("NumorRoll", 20), S("Street1", 35), S("Street2", 25),
        S("Town", 25), S("County", 25), S("PostCode", 9), S("Tel", 20), M("Comment"), B("Defaultac"),
        S("Changes", 5), B("HomeCurrency"), S("CurrencyType", 10), S("CardNum", 24), C("Balance"),
        C("CreditLimit"), I("StatementDay"), I("DueDay"), B("WarnOverdrawn"), B("WarnCreditLimit"),
        B("WarnNearCreditLimit"), C("NearAmount"), B("WarnStatementDue"), B("WarnPayDue"), S("WebSite", 100),
        S("InvestGroup", 25), DT("ArchiveDate"), B("FastPay")},
       {Ix("CodeIndex", "Code"), Ix("NameIndex", "Name")});
  // The string after the index list fills rowIdField; tables that pass none keep the empty
  // default.
  add("TAutoCred", "EDAccounts", AutoInstructionFields("Trantype", false),
       {Primary("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode")}, "id1462212361");
  add("TAutoDebt", "EDAccounts", AutoInstructionFields("TranType", false),
       {Primary("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode")}, "id1541964545");
  // Only this one of the three is built with transfer, so it alone has ToAcCode and an index on
  // it.
  add("TAutoTran", "EDAccounts", AutoInstructionFields("TranType", true),
       {Primary("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode"), Ix("ToAcCodeIndex", "ToAcCode")},
       "id704339252");
  // Password and Answer hold password-hash strings, hence wider than the
  // plain texts they once held.
  add("TSecure", "EDAccounts",
       {S("Username", 15), S("Password", 128), S("AdminLevel", 5), B("Active"), S("Question", 50),
        S("Answer", 128)},
       {Primary("UserNameIndex", "Username")});
  add("TBenefits", "EDAccounts", {I("AcCode"), S("Details", 30), M("Comments")}, {Ix("AcCodeIndex", "AcCode")});

  // Transactions
  add("TTransact", "EDTransactions",
       {DT("PostStamp"), I("AcCode"), C("AcTot"), S("Details", 45), C("AcIn"), C("AcOut"), S("CostCode", 25),
        S("TranType", 15), S("LastTran", 1), S("OnStatement", 1), D("TranDate"), S("ACName", 25), B("Transfer"),
        I("TransferID"), S("ChequeNum", 10), DT("AutoTranID")},
       {Ix("PostStampIndex", "PostStamp, AcCode, AcTot"), Ix("AcCodeIndex", "AcCode"),
        Ix("OnStatementIndex", "OnStatement"), Ix("TranDateIndex", "TranDate"),
        Ix("CostCodeIndex", "CostCode,TranDate")});
  add("TForTransact", "EDTransactions",
       {DT("PostStamp"), I("AcCode"), C("AcTot"), S("Details", 45), C("AcIn"), C("AcOut"), S("CostCode", 20),
        S("TranType", 15), S("LastTran", 1), D("TranDate"), S("ACName", 25), S("CurrencyType", 10),
        B("Deposit")},
       {Primary("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode")});
  add("TTranSecure", "EDTransactions", {DT("Code")}, {});

  // Cost codes
  add("TCostCodeList", "EDCostCodes", {S("Name", 20), C("Target"), B("System"), C("Monthly")},
       {Primary("NameIndex", "Name")});
  {
    // TCostCode3 is assembled in three steps: six leading fields, one money column per month from
    // Jan to Dec, then four trailing fields, 22 fields in that order.
    std::vector<FieldDef> f = {S("Name", 25), S("FinYear", 10), C("YearTarget"), C("YearActual"), B("System"),
                               C("Monthly")};
    for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
      f.push_back(C(m));
    for (const FieldDef& x : {S("CostCodeGroup", 15), S("FullCostCode", 43), S("FinYearCC", 53), C("MonthYTD")})
      f.push_back(x);
    add("TCostCode3", "EDCostCodes", f, {Ix("NameIndex", "Name"), Ix("FinYearIndex", "FinYear")});
  }
  // TFinYear has an explicit FinYearIndex and also asks for automatic indexes.
  add("TFinYear", "EDCostCodes", {S("FinYear", 9)}, {Ix("FinYearIndex", "FinYear")}, "", true);
  add("CostCodeGroup", "EDCostCodes", {S("GroupName", 15), B("System")}, {Ix("GroupNameIndex", "GroupName")},
       "id1953858921");

  // Reminders
  add("TReminders", "EDReminders",
       {S("Period", 8), B("System"), S("RemType", 6), S("Account", 25), I("Monthday"), DT("NextDate"),
        S("Messagetxt", 90)},
       {Ix("NextDateIndex", "NextDate"), Ix("AccountIndex", "Account")});
  add("TOwnReminders", "EDReminders",
       {D("StartDate"), D("StopDate"), D("NextTranDate"), S("Period", 10), I("DayofMonth"), B("Continous"),
        S("Details", 90), M("Comments")},
       {Ix("NextTranDateIndex", "NextTranDate"), Ix("DetailsIndex", "Details"),
        Ix("PeriodDetailsIndex", "Period;Details")});
  add("TReminderDisp", "EDReminders", {DT("DispDate"), S("Messagetxt", 90), S("Clear", 1)},
       {Ix("DispDateIndex", "DispDate")});

  // Settings
  add("TSystem", "EDSettings", {S("Key", 15), S("Data", 25), DT("DateData"), B("BoolData"), I("IntData")},
       {Primary("KeyIndex", "Key")});
  add("TFastDetails", "EDSettings", {S("FastCode", 2), S("Details", 45)}, {Ix("FastCodeIndex", "FastCode")});

  // Archive
  add("TArchTransact", "EDArchive",
       {DT("PostStamp"), I("AcCode"), C("AcTot"), S("Details", 45), C("AcIn"), C("AcOut"), S("CostCode", 20),
        S("TranType", 15), S("LastTran", 1), S("OnStatement", 1), D("TranDate"), S("ACName", 25), B("Transfer"),
        I("TransferID"), S("ChequeNum", 10)},
       {Ix("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode"), Ix("OnStatementIndex", "OnStatement"),
        Ix("TranDateIndex", "TranDate")},
       "id84663166");
  add("TArchAccounts", "EDArchive",
       {I("Code"), S("Name", 25), S("FriendlyName", 25), S("Status", 6), S("TypeAC", 10), S("Bank", 30),
        S("Sort_Code", 12), S("IBAN", 30), S("BIC", 20), S("NumorRoll", 20), S("Street", 35), S("Street2", 25),
        S("Town", 25), S("County", 25), S("PostCode", 9), S("Tel", 20), M("Comment"), B("Defaultac"),
        S("Changes", 5), B("HomeCurrency"), S("CurrencyType", 10), S("CardNum", 24), C("Balance"),
        C("CreditLimit"), S("AccountStatus", 6), D("StatementDate"), D("DueDate"), B("WarnOverdrawn"),
        B("WarnCreditLimit"), B("WarnNearCreditLimit"), C("NearAmount"), B("WarnStatementDue"), B("WarnPayDue"),
        S("InvestGroup", 25)},
       {Primary("CodeIndex", "Code"), Ix("NameIndex", "Name")}, "id1575707510");

  // History
  add("TBalanceHist", "EDHistory", {S("AccountName", 25), D("MonthDate"), C("Balance"), S("InvestGroup", 25)},
       {});
  return t;
}

// Maps each database name used in BuildTables to its file name, file mode and the tables it holds.
// The table lists here and the database field of each TableDef describe the same grouping and must
// be kept in step; the file names here are the files a new data set is made of.
std::vector<DatabaseDef> BuildDatabases() {
  using FM = FileMode;
  return {
      {"EDLookups", "Lookups.sdb", FM::Standard, {"TAcc_Type", "TCurrency", "Ttrantype"}},
      {"EDAccounts", "Accounts.sdb", FM::LargeFile,
       {"TAccounts", "TAutoCred", "TAutoDebt", "TAutoTran", "TSecure", "TBenefits"}},
      {"EDTransactions", "Transactions.sdb", FM::LargeFile, {"TTransact", "TForTransact", "TTranSecure"}},
      {"EDCostCodes", "CostCodes.sdb", FM::LargeFile, {"TCostCodeList", "TCostCode3", "TFinYear", "CostCodeGroup"}},
      {"EDReminders", "Reminders.sdb", FM::Standard, {"TReminders", "TOwnReminders", "TReminderDisp"}},
      {"EDSettings", "Settings.sdb", FM::Standard, {"TSystem", "TFastDetails"}},
      {"EDArchive", "Archive.sdb", FM::LargeFile, {"TArchTransact", "TArchAccounts"}},
      {"EDHistory", "History.sdb", FM::Standard, {"TBalanceHist"}},
  };
}

// One object per table, named after it except TCostCode3, opened as TCostCode, and CostCodeGroup,
// opened as TCostCodeGroup; each copies the table's autoIndexes flag.
std::vector<TableObject> BuildTableObjects() {
  std::vector<TableObject> o;
  for (const TableDef& t : Tables()) {
    std::string object = t.name;
    if (t.name == "TCostCode3") object = "TCostCode";
    if (t.name == "CostCodeGroup") object = "TCostCodeGroup";
    o.push_back({object, t.name, "", t.autoIndexes});
  }
  // Two more objects over tables that already have one: TCostCodeList3 without automatic indexes
  // and TFinYearForIdxCreation with them.
  o.push_back({"TCostCodeList3", "TCostCodeList", "", false});
  o.push_back({"TFinYearForIdxCreation", "TFinYear", "", true});
  const std::pair<const char*, const char*> current[] = {
      {"TAccounts", "NameIndex"},         {"TAutoCred", "AcCodeIndex"},      {"TAutoDebt", "AcCodeIndex"},
      {"TAutoTran", "AcCodeIndex"},       {"TBenefits", "AcCodeIndex"},      {"TForTransact", "AcCodeIndex"},
      {"TTransact", "AcCodeIndex"},       {"TArchTransact", "AcCodeIndex"},  {"TSecure", "UserNameIndex"},
      {"TCostCodeList", "NameIndex"},     {"TCostCodeList3", "NameIndex"},   {"TCostCode", "NameIndex"},
      {"TCostCodeGroup", "GroupNameIndex"}, {"TFinYear", "FinYearIndex"},  {"TOwnReminders", "NextTranDateIndex"},
      {"TReminders", "NextDateIndex"},    {"TReminderDisp", "DispDateIndex"}, {"TSystem", "KeyIndex"},
      {"TArchAccounts", "CodeIndex"},
  };
  // Sets the default index by object name, not table name, so TCostCode and TCostCodeList3 match
  // here. Every object with that name gets it, and objects absent from the list, such as
  // TFastDetails, TBalanceHist and TFinYearForIdxCreation, keep the empty string they were pushed
  // with.
  for (const auto& [object, index] : current)
    for (TableObject& t : o)
      if (t.object == object) t.defaultIndex = index;
  return o;
}

// Lists each TSystem key with the column its value lives in, one of Data, BoolData, IntData or
// DateData. The order is kept as built: 13 keys, then the eight FavBut and BalWatch keys, then 13
// more, 34 in all.
std::vector<SettingKey> BuildSettingKeys() {
  using SF = SettingField;
  std::vector<SettingKey> k = {
      {"Version", SF::Data},        {"Software", SF::Data},       {"Security", SF::BoolData},
      {"overdrawn", SF::BoolData},  {"simwarn", SF::BoolData},    {"penddays", SF::IntData},
      {"defaultac", SF::Data},      {"defaultcc", SF::Data},      {"defaultin", SF::Data},
      {"defaultout", SF::Data},     {"defaultcur", SF::Data},     {"finmonth", SF::Data},
      {"NextTranID", SF::IntData},
  };
  for (const char* n : {"FavBut1", "FavBut2", "FavBut3", "FavBut4", "BalWatch1", "BalWatch2", "BalWatch3",
                        "BalWatch4"})
    k.push_back({n, SF::Data});
  const std::vector<SettingKey> rest = {
      {"BalWStatus", SF::BoolData},  {"BalWNum", SF::IntData},      {"RemShowBal", SF::BoolData},
      {"RemDaysAhead", SF::IntData}, {"RemStateAhead", SF::IntData}, {"RemDueAhead", SF::IntData},
      {"Archiveflag", SF::BoolData}, {"ArchYears", SF::IntData},    {"LastArch", SF::DateData},
      {"LastHistRun", SF::DateData}, {"Passfile", SF::Data},        {"TranID", SF::IntData},
      {"Remshowstart", SF::BoolData},
  };
  k.insert(k.end(), rest.begin(), rest.end());
  return k;
}

}  // namespace

// Built on the first call only; C++ runs the initialisation of a function-local static once even
// with several threads, and the returned reference stays valid until the program ends.
const std::vector<DatabaseDef>& Databases() {
  static const std::vector<DatabaseDef> d = BuildDatabases();
  return d;
}

// The order in which databases get their tables created, which is not the order of Databases():
// EDCostCodes comes before EDTransactions here.
const std::vector<std::string>& TableCreationOrder() {
  static const std::vector<std::string> o = {"EDLookups",  "EDAccounts", "EDCostCodes", "EDTransactions",
                                             "EDReminders", "EDSettings", "EDArchive",   "EDHistory"};
  return o;
}

const std::vector<TableDef>& Tables() {
  static const std::vector<TableDef> t = BuildTables();
  return t;
}

const std::vector<TableObject>& TableObjects() {
  static const std::vector<TableObject> o = BuildTableObjects();
  return o;
}

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> k = BuildSettingKeys();
  return k;
}

// Linear search returning the first table whose name NamesMatch accepts, as a pointer into the
// static list, or nullptr when none does; FindDatabase, FindField and FindSettingKey follow the
// same pattern over their own lists.
const TableDef* FindTable(const std::string& name) {
  for (const TableDef& t : Tables())
    if (NamesMatch(t.name, name)) return &t;
  return nullptr;
}

const DatabaseDef* FindDatabase(const std::string& name) {
  for (const DatabaseDef& d : Databases())
    if (NamesMatch(d.name, name)) return &d;
  return nullptr;
}

// Searches only the given table's fields, so the pointer lives as long as that TableDef.
const FieldDef* FindField(const TableDef& table, const std::string& name) {
  for (const FieldDef& f : table.fields)
    if (NamesMatch(f.name, name)) return &f;
  return nullptr;
}

const SettingKey* FindSettingKey(const std::string& key) {
  for (const SettingKey& k : SettingKeys())
    if (NamesMatch(k.key, key)) return &k;
  return nullptr;
}

// Labels the financial year containing date as "start/end". With startMonth 1 or less the year
// runs January to December and both halves are the same year. Otherwise, with startMonth 4, a date
// in month 3 of year Y gives "Y-1/Y", while month 4 or later gives "Y/Y+1".
std::string FinYearLabel(TDateTime date, int startMonth) {
  const CivilDate d = DecodeDate(date);
  if (startMonth <= 1) return std::to_string(d.year) + "/" + std::to_string(d.year);
  if (d.month < startMonth) return std::to_string(d.year - 1) + "/" + std::to_string(d.year);
  return std::to_string(d.year) + "/" + std::to_string(d.year + 1);
}

// Returns the rows a new data set starts with, in the order pushed, each naming its table and
// field values. today only decides the financial-year label used by TFinYear and the cost codes,
// and finStartMonth goes to FinYearLabel.
std::vector<InitialRow> InitialRows(TDateTime today, int finStartMonth) {
  std::vector<InitialRow> rows;
  auto row = [&](const char* table, std::vector<std::pair<std::string, FieldValue>> values) {
    rows.push_back({table, std::move(values)});
  };
  auto text = [](const char* s) { return FieldValue(std::string(s)); };
  // money wraps a whole number of units through Money::FromUnits; the size of a unit is decided
  // there.
  auto money = [](int64_t units) { return FieldValue(Money::FromUnits(units)); };

  row("TSystem", {{"Key", text("Version")}, {"Data", text("6.11")}});
  for (const char* t : {"Amex", "Current", "Savings", "ISA", "Loan", "MasterCard", "Store Card", "Visa",
                        "Unit Trust", "Pre-Pay"})
    row("TAcc_Type", {{"TypeAc", text(t)}});
  // Four currencies, three of them marked System.
  const std::pair<const char*, bool> currencies[] = {
      {"Euro", true}, {"UK Pound", true}, {"US Dollar", true}, {"AU Dollar", false}};
  for (const auto& [name, system] : currencies) row("TCurrency", {{"Currency", text(name)}, {"System", system}});
  // Fourteen transaction types: the first five are marked System and the other nine are not; InOut
  // is "In" or "Out" for each.
  const struct { const char* type; const char* inOut; bool system; } types[] = {
      {"Account Closed", "Out", true},   {"Direct Credit", "In", true},     {"Direct Debit", "Out", true},
      {"Transfer In", "In", true},       {"Transfer Out", "Out", true},     {"Bank Charges", "Out", false},
      {"Card Purchase", "Out", false},   {"Cash Withdrawal", "Out", false}, {"Cheque", "Out", false},
      {"Interest - Cred", "In", false},  {"Interest - Debt", "Out", false}, {"Refund", "In", false},
      {"Paid In", "In", false},          {"Internet Buy", "Out", false},
  };
  for (const auto& t : types)
    row("Ttrantype", {{"TranType", text(t.type)}, {"InOut", text(t.inOut)}, {"System", t.system}});

  // The one TFinYear row and every cost code row below share this label, so the cost codes belong
  // to the financial year of today.
  const std::string fy = FinYearLabel(today, finStartMonth);
  row("TFinYear", {{"FinYear", fy}});
  // Each cost code's yearly target is twelve times its monthly one: 60 × 12 = 720, 200 × 12 =
  // 2400, 40 × 12 = 480.
  const struct { const char* name; int64_t year, month; } codes[] = {
      {"Car", 720, 60}, {"House", 2400, 200}, {"Medical", 480, 40}};
  // FullCostCode joins the group "-None-" and the name with a hyphen, giving "-None--Car" for Car;
  // FinYearCC prefixes the year label in the same way.
  for (const auto& c : codes)
    row("TCostCode3", {{"Name", text(c.name)},
                       {"FinYear", fy},
                       {"YearTarget", money(c.year)},
                       {"System", false},
                       {"Monthly", money(c.month)},
                       {"FullCostCode", std::string("-None-") + "-" + c.name},
                       {"FinYearCC", fy + "-" + c.name}});
  // The "-None-" group is the one marked System, and it matches the group prefix of every
  // FullCostCode above.
  row("CostCodeGroup", {{"GroupName", text("-None-")}, {"System", true}});
  row("CostCodeGroup", {{"GroupName", text("Sample Group")}, {"System", false}});

  // A single sample account with code 1, a zero balance, credit limit and near amount, and all its
  // warnings off.
  row("TAccounts", {{"Code", int32_t{1}},
                    {"Name", text("Sample Account")},
                    {"Status", text("Active")},
                    {"TypeAC", text("Deposit")},
                    {"Bank", text("Sample Bank")},
                    {"InvestGroup", text("Savings - Short Term")},
                    {"Balance", money(0)},
                    {"Defaultac", false},
                    {"HomeCurrency", true},
                    {"WarnOverdrawn", false},
                    {"WarnCreditLimit", false},
                    {"WarnNearCreditLimit", false},
                    {"WarnStatementDue", false},
                    {"WarnPayDue", false},
                    {"FastPay", false},
                    {"CreditLimit", money(0)},
                    {"StatementDay", int32_t{1}},
                    {"DueDay", int32_t{1}},
                    {"NearAmount", money(0)}});
  // Twenty-six quick-detail rows with codes "#A" to "#Z"; their Details are left unset.
  for (char c = 'A'; c <= 'Z'; ++c) row("TFastDetails", {{"FastCode", std::string("#") + c}});
  return rows;
}

// Dispatches on the alternative held: text, integer, boolean and money each have their own setter,
// and every other alternative falls to SetAsDateTime. A new FieldValue alternative must therefore
// be one that SetAsDateTime accepts, or this no longer compiles.
void SetFieldValue(engine::TTblField& f, const FieldValue& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) f.SetAsString(x);
        else if constexpr (std::is_same_v<T, int32_t>) f.SetAsInteger(x);
        else if constexpr (std::is_same_v<T, bool>) f.SetAsBoolean(x);
        else if constexpr (std::is_same_v<T, Money>) f.SetAsMoney(x);
        else f.SetAsDateTime(x);
      },
      v);
}

}  // namespace lark::data
