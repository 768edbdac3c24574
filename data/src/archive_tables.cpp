/*
 * Reads the archive's transaction and account tables into plain structs and carries live rows into
 * archive tables field by field. RecordCopier turns each name pair into a pair of field pointers
 * once, when it is built, and Copy then moves the current record's values according to the source
 * field's type. ShownArchiveFields looks up the eight displayed transaction fields once, so a walk
 * from First to Eof reads each row without further name lookups. Text is converted from
 * Windows-1252 to QString as it is read.
 */
#include "data/src/archive_tables.h"

#include "common/qt/text_qt.h"

namespace lark::data {

using engine::FieldType;
using engine::TTblField;

// Built on first call as a function-local static, so the returned reference stays valid for the
// rest of the run; both sides of every pair carry the same name.
const std::vector<FieldPair>& ArchivedTransactionFields() {
  static const std::vector<FieldPair> pairs = {
      {"PostStamp", "PostStamp"},     {"AcCode", "AcCode"},   {"AcTot", "AcTot"},
      {"Details", "Details"},         {"AcIn", "AcIn"},       {"AcOut", "AcOut"},
      {"CostCode", "CostCode"},       {"TranType", "TranType"}, {"LastTran", "LastTran"},
      {"OnStatement", "OnStatement"}, {"TranDate", "TranDate"}, {"ACName", "ACName"},
      {"Transfer", "Transfer"},       {"TransferID", "TransferID"}, {"ChequeNum", "ChequeNum"}};
  return pairs;
}

// Every pair keeps its name except Street1, which lands in the archive's Street field.
const std::vector<FieldPair>& ArchivedAccountFields() {
  static const std::vector<FieldPair> pairs = {
      {"Code", "Code"},         {"Name", "Name"},           {"TypeAC", "TypeAC"},       {"FriendlyName", "FriendlyName"},
      {"InvestGroup", "InvestGroup"}, {"Bank", "Bank"},     {"Sort_Code", "Sort_Code"}, {"NumorRoll", "NumorRoll"},
      {"CardNum", "CardNum"},   {"BIC", "BIC"},             {"IBAN", "IBAN"},           {"Street1", "Street"},
      {"Street2", "Street2"},   {"Town", "Town"},           {"County", "County"},       {"PostCode", "PostCode"},
      {"Tel", "Tel"},           {"Comment", "Comment"}};
  return pairs;
}

RecordCopier::RecordCopier(engine::TTblDataset& from, engine::TTblDataset& to, const std::vector<FieldPair>& pairs) {
  // Resolving names here means Copy does no lookups; the stored pointers point into both tables'
  // field objects, so they are only usable while both tables stay open.
  for (const FieldPair& p : pairs) fields_.emplace_back(&from.FieldByName(p.first), &to.FieldByName(p.second));
}

void RecordCopier::Copy() {
  for (auto& [src, dst] : fields_) {
    // A null source clears the destination instead of writing a zero or empty value, so an empty
    // field stays distinguishable from a real zero.
    if (src->IsNull()) {
      dst->Clear();
      continue;
    }
    // The branch follows the source field's type. Currency goes through Money so amounts are not
    // rounded through a float, date and date-time share one path, and the four integer kinds share
    // SetAsInteger. Every other type, text included, travels as its string form.
    switch (src->DataType()) {
      case FieldType::ftCurrency: dst->SetAsMoney(src->AsMoney()); break;
      case FieldType::ftDate:
      case FieldType::ftDateTime: dst->SetAsDateTime(src->AsDateTime()); break;
      case FieldType::ftBoolean: dst->SetAsBoolean(src->AsBoolean()); break;
      case FieldType::ftInteger:
      case FieldType::ftSmallint:
      case FieldType::ftWord:
      case FieldType::ftAutoInc: dst->SetAsInteger(src->AsInteger()); break;
      case FieldType::ftLargeint: dst->SetAsLargeInt(src->AsLargeInt()); break;
      case FieldType::ftFloat: dst->SetAsFloat(src->AsFloat()); break;
      default: dst->SetAsString(src->AsString()); break;
    }
  }
}

namespace {

// The fields of TArchTransact the views show, found once per walk.
struct ShownArchiveFields {
  // References bound once in the constructor; they are valid only while the cursor's table stays
  // open.
  TTblField &acName, &tranDate, &tranType, &chequeNum, &details, &costCode, &acIn, &acOut;
  explicit ShownArchiveFields(engine::TTblDataset& t)
      : acName(t.FieldByName(archtransact::kACName)),
        tranDate(t.FieldByName(archtransact::kTranDate)),
        tranType(t.FieldByName(archtransact::kTranType)),
        chequeNum(t.FieldByName(archtransact::kChequeNum)),
        details(t.FieldByName(archtransact::kDetails)),
        costCode(t.FieldByName(archtransact::kCostCode)),
        acIn(t.FieldByName(archtransact::kAcIn)),
        acOut(t.FieldByName(archtransact::kAcOut)) {}
  // A null date becomes 0 and a null amount becomes a default Money, so empty rows still produce a
  // complete struct; text fields are read through AsString with no null test.
  ArchivedTransaction Read() const {
    ArchivedTransaction r;
    r.acName = QStringFromWin1252(acName.AsString());
    r.tranDate = tranDate.IsNull() ? 0 : tranDate.AsDateTime();
    r.tranType = QStringFromWin1252(tranType.AsString());
    r.chequeNum = QStringFromWin1252(chequeNum.AsString());
    r.details = QStringFromWin1252(details.AsString());
    r.costCode = QStringFromWin1252(costCode.AsString());
    r.acIn = acIn.IsNull() ? Money() : acIn.AsMoney();
    r.acOut = acOut.IsNull() ? Money() : acOut.AsMoney();
    return r;
  }
};

}  // namespace

// Builds the field lookups for just this one row; ReadArchivedTransactions reuses a single set of
// lookups across a whole walk.
ArchivedTransaction ReadArchivedTransaction(engine::TTblDataset& t) { return ShownArchiveFields(t).Read(); }

std::vector<ArchivedTransaction> ReadArchivedTransactions(engine::TTblDataset& t) {
  const ShownArchiveFields f(t);
  std::vector<ArchivedTransaction> rows;
  // The walk starts at First and ends at Eof, so the caller's cursor position is lost.
  for (t.First(); !t.Eof(); t.Next()) rows.push_back(f.Read());
  return rows;
}

std::vector<ArchivedAccount> ReadArchivedAccounts(engine::TTblDataset& t) {
  // Looks the field up by name on every call, so each row costs one lookup per text field.
  auto text = [&t](const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); };
  std::vector<ArchivedAccount> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    ArchivedAccount a;
    // Code is the only field read as a number; the other seventeen go through text().
    a.code = t.FieldByName(archaccount::kCode).AsInteger();
    a.name = text("Name");
    a.friendlyName = text("FriendlyName");
    a.sortCode = text("Sort_Code");
    a.bic = text("BIC");
    a.numOrRoll = text("NumorRoll");
    a.cardNum = text("CardNum");
    a.typeAC = text("TypeAC");
    a.iban = text("IBAN");
    a.bank = text("Bank");
    a.tel = text("Tel");
    a.street = text("Street");
    a.street2 = text("Street2");
    a.town = text("Town");
    a.county = text("County");
    a.postCode = text("PostCode");
    a.investGroup = text("InvestGroup");
    a.comment = text("Comment");
    rows.push_back(std::move(a));
  }
  return rows;
}

}  // namespace lark::data
