/*
 * Runs the import from a dialog. Start launches one worker thread whose ImportObserver callbacks
 * emit this window's signals, and those signals reach the status line and bars queued onto the
 * window's thread. The worker ends by emitting Done; ImportDone then joins the thread, reads
 * outcome_ and enables Close. The window refuses to close before that. Close runs startMain and
 * accepts the dialog.
 */
#include "importer/ui/carrydown/data_import_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/klv_file_utils.h"
#include "common/qt/secrets.h"
#include "common/src/stop_signals.h"
#include "shell/src/window/support.h"

namespace lark {

namespace {

// This text is joined with newlines and shown only once the import starts.
const char* const kMemoLines[] = {
    "For extra security passwords are now case sensitive in Ledgerlark ",
    "version 6",
    "",
    "Your passwords when imported have been converted to lower case and this is ",
    "how you need to enter then when you login.",
    "",
    "You will also be invited to setup security questions for password retrival when ",
    "you first login.",
};

QLabel* RedLabel(QWidget* parent, const char* name, const QString& text, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet(QString("color: red;") + (bold ? " font-weight: bold;" : ""));
  return l;
}

}  // namespace

TDataImportForm::TDataImportForm(const importer::CarrydownArgs& args, QWidget* parent)
    : QDialog(parent), args_(args) {
  setObjectName("DataImportForm");
  setWindowTitle("Data Import");
  auto* v = new QVBoxLayout(this);
  auto* title = new QLabel("Ledgerlark 6.0 Import Routine", this);
  title->setObjectName("LabTitle");
  title->setStyleSheet("font-weight: bold;");
  v->addWidget(title);
  v->addWidget(RedLabel(this, "LabNotice", "Please do not use your computer during this import", false));
  start_ = new QPushButton("Start Import", this);
  start_->setObjectName("BStart");
  start_->setDefault(true);  // Return starts the import, and closes the window once it is done
  v->addWidget(start_);
  status_ = new QLineEdit(this);
  status_->setObjectName("EdStatus");
  status_->setReadOnly(true);
  v->addWidget(status_);
  table_ = new QProgressBar(this);
  table_->setObjectName("PBTable");
  table_->setRange(0, 100);
  overall_ = new QProgressBar(this);
  overall_->setObjectName("PBOverall");
  overall_->setRange(0, 100);
  overall_->setValue(0);
  v->addWidget(table_);
  v->addWidget(overall_);
  passHeading_ = RedLabel(this, "LabPasswords", "Important information on passwords", true);
  v->addWidget(passHeading_);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoPasswords");
  memo_->setReadOnly(true);
  QStringList lines;
  for (const char* l : kMemoLines) lines << l;
  memo_->setPlainText(lines.join('\n'));
  memo_->setVisible(false);
  v->addWidget(memo_);
  close_ = new QPushButton("Close Import Routine", this);
  close_->setObjectName("BClose");
  // Close stays disabled until ImportDone, so the main program cannot be started while the import
  // runs.
  close_->setEnabled(false);
  v->addWidget(close_);

  // By default startMain starts the ledgerlark program found in this executable's folder.
  // ImportDone replaces it with a no-op when the import fails.
  startMain = [] {
    const QString dir = QCoreApplication::applicationDirPath() + '/';
    return KLVFileUtils::RunProgram(shell::ProgramPath(dir, "ledgerlark"), {}, dir);
  };

  ConnectHandler(start_, &QPushButton::clicked, this, &TDataImportForm::BStartClick);
  ConnectHandler(close_, &QPushButton::clicked, this, &TDataImportForm::BCloseClick);
  // The worker reports through these; queued, so widgets change on this thread only.
  connect(this, &TDataImportForm::StatusText, status_, &QLineEdit::setText, Qt::QueuedConnection);
  connect(this, &TDataImportForm::TableProgress, table_, &QProgressBar::setValue, Qt::QueuedConnection);
  connect(this, &TDataImportForm::TableMaximum, table_, &QProgressBar::setMaximum, Qt::QueuedConnection);
  connect(this, &TDataImportForm::OverallMaximum, overall_, &QProgressBar::setMaximum, Qt::QueuedConnection);
  // Each OverallStep adds one to the bar rather than setting it. The bar starts at 0 and takes its
  // maximum from OverallMaximum.
  connect(
      this, &TDataImportForm::OverallStep, overall_, [this] { overall_->setValue(overall_->value() + 1); },
      Qt::QueuedConnection);
  ConnectHandler(this, &TDataImportForm::ErrorLines, this, [](const QString& lines) { ErrorBox(lines); });
  ConnectHandler(this, &TDataImportForm::Done, this, [this] { ImportDone(); });
}

// A running worker is joined before it is deleted, because its lambda captures this, writes
// outcome_ and emits signals.
TDataImportForm::~TDataImportForm() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

void TDataImportForm::BStartClick() {
  if (worker_) return;  // the import runs once per start of the routine
  status_->setText("Preparing....");
  memo_->setVisible(true);
  start_->setEnabled(false);
  // This lambda runs on the worker thread. It touches no widget: it only emits signals and writes
  // outcome_.
  worker_ = QThread::create([this] {
    importer::ImportObserver o;
    o.status = [this](const QString& s) { emit StatusText(s); };
    o.tableProgress = [this](int p) { emit TableProgress(p); };
    o.tableMaximum = [this](int m) { emit TableMaximum(m); };
    o.overallMaximum = [this](int m) { emit OverallMaximum(m); };
    o.overallStep = [this] { emit OverallStep(); };
    o.errorLines = [this](const QString& l) { emit ErrorLines(l); };
    o.stopRequested = StopRequested;
    // Empty arguments fall back to the recorded version-5 folder and the default target.
    const QString from = args_.from.isEmpty() ? importer::RecordedV5Folder() : args_.from;
    const QString to = args_.to.isEmpty() ? importer::DefaultImportTarget() : args_.to;
    // outcome_ is written before Done is emitted, and ImportDone waits on the thread before
    // reading it.
    outcome_ = importer::DataImport(from, to, V5Password()).Run(o);
    emit Done();
  });
  worker_->start();
}

void TDataImportForm::ImportDone() {
  // Done is the lambda's last act, so this wait returns quickly and makes the worker's write to
  // outcome_ visible here.
  worker_->wait();
  finished_ = true;
  if (!outcome_.ok) {
    status_->setText("Import failed");
    ErrorBox(outcome_.message);
    close_->setText("Close Import Routine");
    close_->setEnabled(true);
    close_->setDefault(true);
    // Nothing was made: there is no program to start on it.
    startMain = [] { return true; };
    return;
  }
  // The notes on unmatched rows are shown in one box, one per line.
  if (!outcome_.notes.isEmpty()) InfoBox(outcome_.notes.join('\n'));
  close_->setEnabled(true);
  close_->setDefault(true);
}

void TDataImportForm::closeEvent(QCloseEvent* e) {
  // The import runs to its end, or to its stop, before the window goes.
  if (worker_ && !finished_) {
    // Ignoring the event keeps the dialog, and the this captured by the worker, alive until the
    // thread ends.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TDataImportForm::BCloseClick() {
  // After a failure startMain always returns true, so no error box appears then. The dialog is
  // accepted either way.
  if (!startMain()) ErrorBox("Unable to start Ledgerlark");
  accept();
}

}  // namespace lark
