/*
 * Builds and queries the cache module's TFriendlyAccounts table, one row per account copied from
 * the data module's TAccounts with a merged display name. Fill serves both the build and the
 * refresh; the refresh first closes and empties the table, so rows are not doubled. Lookup sets an
 * index, opens the table, locates an exact value and closes it again. The three look-ups differ
 * only in index, field, not-found value and what they read. AccountListWithDefault walks the table
 * with no index name, then finds the position of the default account.
 */
#include "data/src/friendly_names.h"

#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"

namespace lark::FriendlyNames {
namespace {

using engine::TTblTable;
using engine::TTblValue;

TTblTable& Friendly(data::Tdc& dc) { return dc.Table("TFriendlyAccounts"); }

// Trims blanks only, as stored names are padded with blanks, never with
// other white space.
std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  // "  Bank  " gives b = 2 and last non-blank 5, so substr(2, 4) is "Bank"; all blanks give empty
  // text.
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string Merged(const std::string& name, const std::string& friendly) {
  const std::string n = TrimBlanks(name), f = TrimBlanks(friendly);
  // Merged("Bank ", "Main") gives "Bank - Main"; a friendly name of only blanks gives "Bank".
  return f.empty() ? n : n + " - " + f;
}

void Fill(data::TDM& dm, data::Tdc& dc) {
  TTblTable& acc = dm.Table("TAccounts");
  TTblTable& fa = Friendly(dc);
  acc.Open();
  fa.Open();
  for (acc.First(); !acc.Eof(); acc.Next()) {
    fa.Append();
    // The name is copied untrimmed, as stored, so MergedNameOf matches a name in its stored form.
    fa.FieldByName("Name").SetAsString(acc.FieldByName("Name").AsString());
    fa.FieldByName("MergedName")
        .SetAsString(Merged(acc.FieldByName("Name").AsString(), acc.FieldByName("FriendlyName").AsString()));
    fa.FieldByName("AcCode").SetAsInteger(acc.FieldByName("Code").AsInteger());
    fa.FieldByName("Status").SetAsString(acc.FieldByName("Status").AsString());
    fa.Post();
  }
  // Both tables are left closed, so later look-ups reopen them with their own index.
  acc.Close();
  fa.Close();
}

// Opens the table in the given order, finds value in field exactly and hands
// the row to read; the table is closed again.
template <class R, class F>
R Lookup(data::Tdc& dc, const char* index, const char* field, const QString& value, R notFound, F read) {
  TTblTable& fa = Friendly(dc);
  fa.SetIndexName(index);
  fa.Open();
  fa.First();
  R result = notFound;
  // The value is converted to Windows-1252 so that it compares with the stored bytes; read runs
  // only on a match, otherwise notFound is returned.
  if (fa.Locate(field, TTblValue(QStringToWin1252(value)))) result = read(fa);
  fa.Close();
  return result;
}

}  // namespace

void BuildFriendlyNames(data::TDM& dm, data::Tdc& dc) {
  dc.CreateTable("TFriendlyAccounts");
  Fill(dm, dc);
}

void RefreshFriendlyNames(data::TDM& dm, data::Tdc& dc) {
  TTblTable& fa = Friendly(dc);
  // The table is closed before it is emptied; Fill opens it again.
  fa.Close();
  fa.EmptyTable();
  Fill(dm, dc);
}

void DropFriendlyNames(data::Tdc& dc) { dc.DeleteTable("TFriendlyAccounts"); }

QString MergedNameFor(const QString& name, const QString& friendlyName) {
  // Goes through Windows-1252 so that the same trim and join apply as for the stored merged names.
  return QStringFromWin1252(Merged(QStringToWin1252(name), QStringToWin1252(friendlyName)));
}

std::optional<QString> FindAccountName(data::Tdc& dc, const QString& merged) {
  return Lookup(dc, "MergeIndex", "MergedName", merged, std::optional<QString>(),
                [](TTblTable& t) { return std::optional<QString>(QStringFromWin1252(t.FieldByName("Name").AsString())); });
}

// "ERROR" is returned both for no match and for an account named "ERROR"; callers that must tell
// these apart use FindAccountName.
QString AccountNameOf(data::Tdc& dc, const QString& merged) { return FindAccountName(dc, merged).value_or("ERROR"); }

QString MergedNameOf(data::Tdc& dc, const QString& name) {
  return Lookup(dc, "NameIndex", "Name", name, QString("ERROR"),
                [](TTblTable& t) { return QStringFromWin1252(t.FieldByName("MergedName").AsString()); });
}

int AccountCodeOfMerged(data::Tdc& dc, const QString& merged) {
  return Lookup(dc, "MergeIndex", "MergedName", merged, 0,
                [](TTblTable& t) { return static_cast<int>(t.FieldByName("AcCode").AsInteger()); });
}

AccountList AccountListWithDefault(data::TDM& dm, data::Tdc& dc, bool includeClosed) {
  AccountList list;
  TTblTable& fa = Friendly(dc);
  // Clears any index a Lookup left set, so the walk is not in MergeIndex or NameIndex order.
  fa.SetIndexName("");
  fa.Open();
  for (fa.First(); !fa.Eof(); fa.Next())
    if (includeClosed || fa.FieldByName("Status").AsString() == "Active")
      list.mergedNames << QStringFromWin1252(fa.FieldByName("MergedName").AsString());
  fa.Close();
  // The stored default account name is turned into its merged name and then its position is found;
  // the index stays -1 when no entry equals it, e.g. when that account is closed and left out.
  if (settingsDB::KeyExists(dm, "defaultac"))
    list.defaultIndex = list.mergedNames.indexOf(MergedNameOf(dc, settingsDB::GetText(dm, "defaultac")));
  return list;
}

}  // namespace lark::FriendlyNames
