// Standing instructions: automatic credits (TAutoCred), debits (TAutoDebt)
// and transfers (TAutoTran). The three kinds share one row layout and one set
// of rules; AutoKindInfo holds what differs (table, texts, finder mode). Also
// the due-date rules: the seven periods, the first due date of a new
// instruction, the next due date after a posting, and the run-out rule.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

enum class AutoKind { Credit, Debit, Transfer };

// Field names of the three instruction tables (TAutoCred spells the type
// field "Trantype"; the engine matches field names without regard to case).
namespace autoinstr {
inline constexpr char kPostStamp[] = "PostStamp";
inline constexpr char kAcCode[] = "AcCode";
inline constexpr char kToAcCode[] = "ToAcCode";
inline constexpr char kDetails[] = "Details";
inline constexpr char kAmount[] = "Amount";
inline constexpr char kCostCode[] = "CostCode";
inline constexpr char kTranType[] = "TranType";
inline constexpr char kExpired[] = "Expired";
inline constexpr char kOnStatement[] = "OnStatement";
inline constexpr char kTranDate[] = "TranDate";
inline constexpr char kStartDate[] = "StartDate";
inline constexpr char kStopDate[] = "StopDate";
inline constexpr char kPeriod[] = "Period";
inline constexpr char kDayofMonth[] = "DayofMonth";
inline constexpr char kContinuous[] = "Continuous";
inline constexpr char kAcCodeIndex[] = "AcCodeIndex";
}  // namespace autoinstr

// Values of Expired.
inline constexpr char kLive[] = "N";
inline constexpr char kStopped[] = "Y";
inline constexpr char kAccountClosed[] = "C";

// What differs between the three kinds.
struct AutoKindInfo {
  AutoKind kind;
  const char* object;        // the table object
  const char* tranType;      // TranType written at creation
  const char* kindWord;      // "Credit" / "Debit" in cost code warnings
  const char* detailsLabel;  // "From" / "Payee"; empty for transfers
  const char* detailsMissing;
  const char* successText;
  const char* finderMode;  // "cred", "debt", "tran"
  const char* noRowsText;  // the main window's text for an empty table
  const char* newCaption;
  const char* editCaption;
  bool HasCostCode() const { return kind != AutoKind::Transfer; }
  bool CostCodeRequired() const { return kind == AutoKind::Debit; }
};
const AutoKindInfo& KindInfo(AutoKind kind);
// The kind whose finder mode is `mode`; false for none.
bool KindOfFinderMode(const QString& mode, AutoKind& kind);

// One instruction row. A date of 0 is an empty field.
struct AutoInstruction {
  TDateTime postStamp = 0;
  int acCode = 0;
  int toAcCode = 0;  // transfers only
  QString details;
  Money amount;
  QString costCode;
  QString tranType;
  QString expired = kLive;
  QString onStatement = "N";
  TDateTime tranDate = 0;  // the next due date
  TDateTime startDate = 0;
  TDateTime stopDate = 0;
  QString period;
  int dayOfMonth = 0;  // 0: not entered
  bool continuous = false;

  bool IsLive() const { return expired == kLive; }
  // Live and due before its stop: the run-out rule would stop one whose next
  // due date is on or after the stop date before it posts anything.
  bool WillPost() const { return IsLive() && (continuous || tranDate < stopDate); }
};

// The current row of an open instruction table.
AutoInstruction ReadInstruction(engine::TTblDataset& t, AutoKind kind);
// Fills the current row (in insert or edit state); empty values leave their
// field empty.
void WriteInstruction(engine::TTblDataset& t, AutoKind kind, const AutoInstruction& row);
void AppendInstruction(data::TDM& dm, AutoKind kind, const AutoInstruction& row);
// The rows passing `filter` (all for an empty one), in AcCode order.
std::vector<AutoInstruction> Instructions(data::TDM& dm, AutoKind kind, const std::string& filter = {});
// Rewrites the row with the instruction's PostStamp; false when there is none.
bool UpdateInstruction(data::TDM& dm, AutoKind kind, const AutoInstruction& row);
// Deletes the row with `postStamp`; false when there is none.
bool DeleteInstruction(data::TDM& dm, AutoKind kind, TDateTime postStamp);

// The period texts, in the order the forms offer them.
const QStringList& Periods();
inline constexpr char kMonthly[] = "Monthly";

// The next due date after an occurrence on `due`. Monthly keeps the day
// number of `due` in the next calendar month; a day the month lacks becomes
// its last day. When `due` is itself such a shortened last day and the
// instruction's DayofMonth is later, the next month uses DayofMonth again,
// so a day 31 comes back after February. An unknown period gives `due`.
TDateTime NextDueDate(const QString& period, TDateTime due, int dayOfMonth = 0);
// The first due date of a new instruction: the start date, or for monthly
// ones day `dayOfMonth` of the start date's month, the next month when that
// is before the start date.
TDateTime FirstDueDate(const QString& period, TDateTime start, int dayOfMonth);
// The due date a monthly instruction gets when saved: day `dayOfMonth` of
// the month of today or of its start, whichever is later, or of the month
// after when that day is already past; never before the start.
TDateTime MonthlyDueFrom(TDateTime today, TDateTime start, int dayOfMonth);
// The run-out rule after a posting advanced the due date to `newDue`.
bool RunsOut(const AutoInstruction& row, TDateTime newDue);
// Half a second as a date-time: stamps are whole seconds, and comparing them
// within this absorbs the rounding of the stored doubles.
inline constexpr double kStampHalfSecond = 0.5 / 86400;

// The latest TranDate of the transactions the instruction with `postStamp`
// has posted (their AutoTranID); 0 when it has posted none.
TDateTime LastPostedDate(data::TDM& dm, TDateTime postStamp);

}  // namespace lark::ledger
