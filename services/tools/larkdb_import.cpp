// larkdb import DATADIR --account NAME FILE [--dry-run] [--separator S]
//   [--skip N] [--header|--no-header] [--date-format F]
//   [--columns date=N,details=N,amount=N|credit=N,debit=N[,direction=N]]
//   [--account-id ID] [--direction out|in] [--dates day-first|month-first]
//   [--confirm-currency]
// The bank-file import of the program's window (services/src/import/
// import_file_form.h) without a display: the file is read, detected and
// converted by the same rules, the review rows are printed as CSV with a
// header line (date as yyyy-mm-dd, amount with a point and a minus sign for
// money going out, details, verdict "y", "n" or "Error", reason), and the
// "y" rows are posted as one batch unless --dry-run (which opens the data
// set read-only). What is not given is detected; columns count from 1.
// The questions the window asks are answered by options: --account-id
// chooses the account of a file that holds several (they are listed when it
// is missing), --dates says which way round dates that read both ways are,
// --direction whether unsigned amounts of a card account are money out or
// in, --confirm-currency imports a file in another currency than the
// account's. Without the answer such a file is refused with the question.
// Exit 0 when the file was read (error rows included) and the rows posted,
// even when closing the data set afterwards fails (a warning on standard
// error says what failed; the import is saved); 1 with one line on standard
// error when the file or the data set cannot be read or the posting failed
// (nothing was posted), 2 for a wrong command line.
#include <QByteArray>
#include <QString>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "services/src/import/import_file_form.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
}  // namespace larkdb

namespace {

constexpr char kImportUsage[] =
    "import DATADIR --account NAME FILE [--dry-run] [--separator S] [--skip N] [--header|--no-header] "
    "[--date-format F] [--columns date=N,details=N,amount=N|credit=N,debit=N[,direction=N]] [--account-id ID] "
    "[--direction out|in] [--dates day-first|month-first] [--confirm-currency]";

struct ImportOptions {
  std::string dir, account, file;
  bool dryRun = false;
  bool confirmCurrency = false;
  std::string accountId;
  lark::services::Direction direction = lark::services::Direction::Unknown;
  lark::services::DateOrder dates = lark::services::DateOrder::Unknown;
  lark::services::CsvMapping known;
  lark::services::CsvFixed fixed;
};

std::optional<int> ColumnNumber(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 1 || n > 1000) return std::nullopt;
  return n - 1;
}

bool ParseColumns(const QString& text, lark::services::CsvMapping& m) {
  bool date = false, details = false, amount = false, credit = false, debit = false;
  for (const QString& part : text.split(',')) {
    const int eq = part.indexOf('=');
    if (eq < 0) return false;
    const QString key = part.left(eq).trimmed().toLower();
    const std::optional<int> n = ColumnNumber(part.mid(eq + 1).trimmed());
    if (!n) return false;
    if (key == "date") m.dateCol = *n, date = true;
    else if (key == "details") m.detailsCol = *n, details = true;
    else if (key == "amount") m.amountCol = *n, amount = true;
    else if (key == "credit") m.amountCol = *n, credit = true;
    else if (key == "debit") m.debitCol = *n, debit = true;
    else if (key == "direction") m.directionCol = *n;
    else return false;
  }
  m.split = credit && debit;
  if (!m.split) m.directionCol = m.directionCol;
  return date && details && (amount != (credit && debit)) && credit == debit;
}

std::optional<ImportOptions> ParseImport(const std::vector<std::string>& args) {
  ImportOptions o;
  auto fail = [](const std::string& why) -> std::optional<ImportOptions> {
    std::cerr << why << "\nusage: larkdb " << kImportUsage << '\n';
    return std::nullopt;
  };
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    const QString value = hasValue ? QString::fromLocal8Bit(args[i + 1].c_str()) : QString();
    if (a == "--account" && hasValue) {
      o.account = args[++i];
    } else if (a == "--dry-run") {
      o.dryRun = true;
    } else if (a == "--confirm-currency") {
      o.confirmCurrency = true;
    } else if (a == "--account-id" && hasValue) {
      o.accountId = args[++i];
    } else if (a == "--direction" && hasValue) {
      if (value == "out") o.direction = lark::services::Direction::MoneyOut;
      else if (value == "in") o.direction = lark::services::Direction::MoneyIn;
      else return fail("--direction takes out or in, not " + args[i + 1]);
      ++i;
    } else if (a == "--dates" && hasValue) {
      if (value == "day-first") o.dates = lark::services::DateOrder::DayFirst;
      else if (value == "month-first") o.dates = lark::services::DateOrder::MonthFirst;
      else return fail("--dates takes day-first or month-first, not " + args[i + 1]);
      ++i;
    } else if (a == "--separator" && hasValue) {
      const auto s = lark::services::SeparatorOfName(value);
      if (!s) return fail("--separator takes , ; tab or |, not " + args[i + 1]);
      o.known.separator = *s;
      o.fixed.separator = true;
      ++i;
    } else if (a == "--skip" && hasValue) {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 0 || n > 1000) return fail("--skip takes a number of lines, not " + args[i + 1]);
      o.known.skip = n;
      o.fixed.skip = true;
      ++i;
    } else if (a == "--header" || a == "--no-header") {
      o.known.header = a == "--header";
      o.fixed.header = true;
    } else if (a == "--date-format" && hasValue) {
      if (!lark::services::FindDateFormat(value)) return fail("--date-format does not know " + args[i + 1]);
      o.known.dateFormat = lark::services::FindDateFormat(value)->text;
      o.fixed.dateFormat = true;
      ++i;
    } else if (a == "--columns" && hasValue) {
      if (!ParseColumns(value, o.known)) return fail("--columns takes date=N,details=N,amount=N or credit=N,debit=N");
      o.fixed.columns = true;
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      return fail("unknown option " + a);
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 2 || o.account.empty()) return fail("larkdb import needs DATADIR, --account NAME and FILE");
  o.dir = plain[0];
  o.file = plain[1];
  if (o.dir.back() != '/') o.dir += '/';
  return o;
}

int ImportCommand(const std::vector<std::string>& args) {
  const std::optional<ImportOptions> o = ParseImport(args);
  if (!o) return 2;
  try {
    lark::data::TDM dm;
    const bool marker = dm.BindDatabases(o->dir) == lark::data::BindResult::Bound;
    if (!marker || !dm.MissingDatabaseFiles().empty()) {
      std::cerr << o->dir << " holds no data set\n";
      return 1;
    }
    if (o->dryRun)
      for (const lark::data::DatabaseDef& d : lark::data::Databases()) dm.Database(d.name).ReadOnly = true;
    if (!dm.OpenDatabases().empty() && !o->dryRun) {
      std::cerr << "The data set in " << o->dir << " is in use by another program; nothing was imported.\n";
      return 1;
    }
    lark::services::ImportFileForm form(dm, nullptr, nullptr, lark::data::Today());
    if (!form.SetAccount(QString::fromLocal8Bit(o->account.c_str()))) {
      std::cerr << "There is no account " << o->account << " in " << o->dir << '\n';
      return 1;
    }
    const lark::services::ImportLoad load = form.LoadFile(QString::fromLocal8Bit(o->file.c_str()));
    if (!load.ok) {
      std::cerr << o->file << ": " << load.message.toStdString() << '\n';
      return 1;
    }
    const lark::services::CsvFixed& f = o->fixed;
    if (form.Format() == lark::services::ImportFormat::Csv &&
        (f.separator || f.skip || f.header || f.columns || f.dateFormat))
      form.Redetect(o->known, f);
    const QStringList accounts = form.OfxAccounts();
    if (!o->accountId.empty()) {
      const int at = form.AccountIndexOfId(QString::fromLocal8Bit(o->accountId.c_str()));
      if (at < 0) {
        std::cerr << o->file << " holds no account " << o->accountId << "; it holds:\n";
        for (const QString& a : accounts) std::cerr << "  " << a.toStdString() << '\n';
        return 1;
      }
      form.ChooseOfxAccount(at);
    } else if (accounts.size() > 1) {
      std::cerr << o->file << " holds " << accounts.size() << " accounts; choose one with --account-id:\n";
      for (const QString& a : accounts) std::cerr << "  " << a.toStdString() << '\n';
      return 1;
    }
    form.Review();
    if (form.AsksDateOrder()) {
      if (o->dates == lark::services::DateOrder::Unknown) {
        std::cerr << o->file << ": " << form.DateOrderQuestion().toStdString()
                  << " Answer with --dates day-first or --dates month-first.\n";
        return 1;
      }
      form.AnswerDateOrder(o->dates);
    }
    if (form.AsksDirection()) {
      if (o->direction == lark::services::Direction::Unknown) {
        std::cerr << o->file << ": " << form.DirectionQuestion().toStdString()
                  << " Answer with --direction out or --direction in.\n";
        return 1;
      }
      form.AnswerDirection(o->direction);
    }
    if (const QString mismatch = form.CurrencyMismatch(); !mismatch.isEmpty()) {
      if (!o->confirmCurrency) {
        std::cerr << o->file << ": " << mismatch.toStdString() << ". Confirm with --confirm-currency.\n";
        return 1;
      }
      form.ConfirmCurrency();
    }
    if (const QString check = form.BalanceCheck(); !check.isEmpty()) std::cerr << check.toStdString() << '\n';
    std::cout << form.RowsAsCsv().toStdString();
    if (o->dryRun) return 0;
    const lark::services::ImportOutcome out = form.Import();
    if (!out.posted) {
      std::cerr << out.error.toStdString() << '\n';
      return 1;
    }
    // The import is saved once Import returns: what fails while the data
    // set closes is told as a warning, and the exit code stays 0.
    const std::vector<std::string> afterwards = dm.CloseDatabases();
    std::cerr << "Posted " << out.count << " transaction" << (out.count == 1 ? "" : "s") << " to " << o->account
              << '\n';
    for (const std::string& f : afterwards)
      std::cerr << "Warning: " << lark::data::TDM::SavedButClosingFailed(f) << '\n';
    return 0;
  } catch (const lark::SilentAbort&) {
    std::cerr << "The import stopped; nothing was posted.\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}

const bool registered = larkdb::RegisterCommand("import", kImportUsage, ImportCommand);

}  // namespace
