/*
 * Keeps two per-account tables for imports: one holds the bank ids of posted rows with the date,
 * amount and details of their postings, the other holds the last CSV mapping. PrepareBankIds and
 * PrepareMappings create a table only when StoreTableExists reports it missing, and the readers
 * return an empty map or nothing while it is missing. Reads go through OpenOfAccount, which
 * filters the table on AcCode through AcCodeIndex. Writes append or edit one row and post it,
 * cutting texts to the column widths and converting them to Windows-1252.
 */
#include "services/src/import/import_store.h"

#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/definition_builders.h"
#include "engine/tbl.h"

namespace lark::services {

namespace {

// The two tables live in different databases. Both layouts have an AcCode column indexed as
// AcCodeIndex, which OpenOfAccount relies on to show one account's rows.
constexpr char kIdsTable[] = "TImportIds";
constexpr char kIdsDatabase[] = "EDTransactions";
constexpr char kMapsTable[] = "TImportMaps";
constexpr char kMapsDatabase[] = "EDSettings";
// Widths of the BankId and Mapping columns. AddBankId and RememberMapping cut their texts to these
// lengths before writing, as they cut details to 45, so an id longer than 80 characters comes back
// cut from KnownBankIds.
constexpr int kBankIdWidth = 80;
constexpr int kMappingWidth = 200;

void PointAt(engine::TTblTable& t, const char* database, const char* table) {
  t.SessionName = data::kSessionName;
  t.DatabaseName = database;
  t.TableName = table;
}

bool StoreTableExists(const char* database, const char* table) {
  engine::TTblTable t;
  PointAt(t, database, table);
  try {
    return t.Exists();
  } catch (...) {
    return false;
  }
}

void CreateStoreTable(const char* database, const char* table) {
  if (StoreTableExists(database, table)) return;
  using namespace data;
  using namespace data::defs;
  engine::TTblTable t;
  PointAt(t, database, table);
  // The layout is chosen by the table's name: TImportIds gets account, id, date, amount and
  // details, and any other name gets the mapping layout.
  if (std::string(table) == kIdsTable)
    AddDefinitions(t, {I("AcCode"), S("BankId", kBankIdWidth), DT("TranDate"), C("Amount"), S("Details", 45)},
                   {Ix("AcCodeIndex", "AcCode")});
  else
    AddDefinitions(t, {I("AcCode"), S("Mapping", kMappingWidth)}, {Ix("AcCodeIndex", "AcCode")});
  t.CreateTable();
}

// Opens the table with its rows of one account.
bool OpenOfAccount(engine::TTblTable& t, const char* database, const char* table, int acCode) {
  if (!StoreTableExists(database, table)) return false;
  PointAt(t, database, table);
  t.SetIndexName("AcCodeIndex");
  t.SetFilter("AcCode = " + std::to_string(acCode));
  t.SetFiltered(true);
  t.Open();
  return true;
}

}  // namespace

std::map<QString, KnownBankId> KnownBankIds(data::TDM&, int acCode) {
  std::map<QString, KnownBankId> out;
  engine::TTblTable t;
  if (!OpenOfAccount(t, kIdsDatabase, kIdsTable, acCode)) return out;
  // An id found on several rows keeps the values of the last row read for it.
  for (t.First(); !t.Eof(); t.Next())
    out[QStringFromWin1252(t.FieldByName("BankId").AsString())] = {
        t.FieldByName("TranDate").AsDateTime(), t.FieldByName("Amount").AsMoney(),
        QStringFromWin1252(t.FieldByName("Details").AsString())};
  t.Close();
  return out;
}

void PrepareBankIds(data::TDM&) { CreateStoreTable(kIdsDatabase, kIdsTable); }

void AddBankId(data::TDM&, int acCode, const QString& id, const KnownBankId& posted) {
  engine::TTblTable t;
  PointAt(t, kIdsDatabase, kIdsTable);
  t.Open();
  t.Append();
  t.FieldByName("AcCode").SetAsInteger(acCode);
  t.FieldByName("BankId").SetAsString(QStringToWin1252(id.left(kBankIdWidth)));
  t.FieldByName("TranDate").SetAsDateTime(posted.date);
  t.FieldByName("Amount").SetAsMoney(posted.amount);
  t.FieldByName("Details").SetAsString(QStringToWin1252(posted.details.left(45)));
  t.Post();
  t.Close();
}

std::optional<QString> RememberedMapping(data::TDM&, int acCode) {
  engine::TTblTable t;
  if (!OpenOfAccount(t, kMapsDatabase, kMapsTable, acCode)) return std::nullopt;
  // Only the account's first row is read.
  t.First();
  std::optional<QString> out;
  if (!t.Eof()) out = QStringFromWin1252(t.FieldByName("Mapping").AsString());
  t.Close();
  return out;
}

void PrepareMappings(data::TDM&) { CreateStoreTable(kMapsDatabase, kMapsTable); }

void RememberMapping(data::TDM&, int acCode, const QString& mapping) {
  engine::TTblTable t;
  OpenOfAccount(t, kMapsDatabase, kMapsTable, acCode);
  t.First();
  // With no row yet for the account, one is appended with its AcCode. Otherwise the first row is
  // overwritten, so this path keeps one mapping per account.
  if (t.Eof()) {
    t.Append();
    t.FieldByName("AcCode").SetAsInteger(acCode);
  } else {
    t.Edit();
  }
  t.FieldByName("Mapping").SetAsString(QStringToWin1252(mapping.left(kMappingWidth)));
  t.Post();
  t.Close();
}

}  // namespace lark::services
