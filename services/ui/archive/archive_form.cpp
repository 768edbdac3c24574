/*
 * Drives the archive progress window. The constructor builds the counters and arms TimerWait; the
 * first timeout calls StartRun while CBThreadRun is checked. StartRun runs run_ on a QThread,
 * which reports counts through the queued Progressed signal and ends with RunEnded, which leads to
 * Finish on the window's thread. Finish unchecks CBThreadRun and rearms the same timer with
 * closeMs_, so its next timeout accepts the dialog. cancel_ is the one flag the worker reads;
 * Cancel, Escape and the destructor set it.
 */
#include "services/ui/archive/archive_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

using namespace ui;

namespace {

QLineEdit* Counter(QWidget* parent, const char* name) {
  QLineEdit* e = MakeEdit(parent, name);
  e->setReadOnly(true);
  return e;
}

}  // namespace

TArchiveForm::TArchiveForm(data::TDM& dm, TDateTime today, QWidget* parent)
    : QDialog(parent), run_(dm, today) {
  setObjectName("ArchiveForm");
  setWindowTitle("Archiving...");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Archiving Transactions"));
  outer->addWidget(MakeLabel(this, "LabWarning", "Please do not switch off your computer or try to abort this."));
  outer->addWidget(MakeLabel(this, "LabTime", "This may take some time"));
  auto* counters = new QFormLayout();
  EdRectot = Counter(this, "EdRectot");
  EDRecDone = Counter(this, "EDRecDone");
  EdRecArch = Counter(this, "EdRecArch");
  EdNewRec = Counter(this, "EdNewRec");
  EdAccCount = Counter(this, "EdAccCount");
  EdNewRec->setText(services::kWaitText);
  EdAccCount->setText(services::kWaitText);
  counters->addRow("Total Live Transaction Records", EdRectot);
  counters->addRow("Transactions processed", EDRecDone);
  counters->addRow("Transactions  Archived", EdRecArch);
  counters->addRow("New Total Live Transaction Records", EdNewRec);
  counters->addRow("Closed Account Details Archived ", EdAccCount);
  outer->addLayout(counters);
  PBArchive = new QProgressBar(this);
  PBArchive->setObjectName("PBArchive");
  // The range is 0..1 until StartRun knows the live count, so the bar shows empty instead of the
  // busy display that a 0..0 range gives.
  PBArchive->setRange(0, 1);
  PBArchive->setValue(0);
  outer->addWidget(PBArchive);
  CBThreadRun = MakeCheck(this, "CBThreadRun", "");
  CBThreadRun->setVisible(false);
  // While checked, the run has not ended: TimerWaitTimer starts the run instead of closing, and
  // reject turns a close into a cancel.
  CBThreadRun->setChecked(true);
  BCancel = MakeButton(this, "BCancel", "Cancel");
  BCancel->setDefault(true);  // as in any progress window
  AddButtonRow(outer, {BCancel});
  TimerWait = new QTimer(this);
  TimerWait->setObjectName("TimerWait");
  TimerWait->setInterval(1000);
  // One single-shot timer serves both the delay before the run and the delay before closing.
  TimerWait->setSingleShot(true);

  ConnectHandler(TimerWait, &QTimer::timeout, this, &TArchiveForm::TimerWaitTimer);
  ConnectHandler(BCancel, &QPushButton::clicked, this, &TArchiveForm::BCancelClick);
  // Queued: the worker emits, this window's thread shows.
  connect(this, &TArchiveForm::Progressed, this, &TArchiveForm::ShowProgress, Qt::QueuedConnection);
  // The queued connection makes Finish run on the window's thread, even though the worker emits
  // RunEnded.
  connect(this, &TArchiveForm::RunEnded, this, [this] { RunHandler([this] { Finish(); }); }, Qt::QueuedConnection);
  TimerWait->start();
}

// Waiting keeps the worker from touching run_, outcome_ or cancel_ after the window's members are
// destroyed.
TArchiveForm::~TArchiveForm() {
  if (worker_) {
    cancel_ = true;
    worker_->wait();
  }
}

void TArchiveForm::SetDelays(int startMs, int closeMs) {
  TimerWait->setInterval(startMs);
  closeMs_ = closeMs;
}

bool TArchiveForm::Running() const { return worker_ && !worker_->isFinished(); }

void TArchiveForm::TimerWaitTimer() {
  TimerWait->stop();
  if (CBThreadRun->isChecked()) return StartRun();
  accept();
}

void TArchiveForm::StartRun() {
  // A second timeout while a worker exists starts nothing.
  if (worker_) return;
  const int live = run_.LiveCount();
  EdRectot->setText(QString::number(live));
  // std::max keeps the maximum at least 1. With 0 live rows the range is 0..1, not the busy 0..0.
  PBArchive->setRange(0, std::max(live, 1));
  EdNewRec->setText(services::kProcessingText);
  ShowProgress(0, 0);
  worker_ = QThread::create([this] {
    try {
      // outcome_ is written on the worker. The window reads it only in Finish, after waiting for
      // the thread.
      outcome_ = run_.Run([this](const services::ArchiveCounts& c) { emit Progressed(c.processed, c.archived); },
                          &cancel_);
    } catch (...) {
      // Any exception becomes an error text, so RunEnded is still emitted and the window still
      // reaches Finish and closes.
      outcome_.error = services::ArchiveFailureText({});
    }
    emit RunEnded();
  });
  worker_->setObjectName("ArchiveThread");
  // Parenting to the window makes Qt delete the thread object along with it.
  worker_->setParent(this);
  worker_->start();
}

void TArchiveForm::ShowProgress(int processed, int archived) {
  EDRecDone->setText(QString::number(processed));
  EdRecArch->setText(QString::number(archived));
  // std::min clamps the value, e.g. 120 processed against a maximum of 100 shows 100.
  PBArchive->setValue(std::min(processed, PBArchive->maximum()));
}

void TArchiveForm::Finish() {
  // RunEnded is emitted from inside the thread body, so this wait makes sure the thread has fully
  // returned before outcome_ is read.
  worker_->wait();
  ShowProgress(outcome_.counts.processed, outcome_.counts.archived);
  EdNewRec->setText(QString::number(outcome_.liveAfter));
  EdAccCount->setText(QString::number(outcome_.accountsArchived));
  // The bar is filled only when the outcome reports it finished. A cancelled or failed run leaves
  // the bar at the processed count.
  if (outcome_.Finished()) PBArchive->setValue(PBArchive->maximum());
  BCancel->setEnabled(false);
  // Unchecking makes the next timeout accept the dialog and lets reject close it normally.
  CBThreadRun->setChecked(false);
  if (outcome_.error) ErrorBox(*outcome_.error);
  else if (outcome_.cancelled) InfoBox(services::kCancelledText);
  // closeMs_ is 5000 unless SetDelays changed it.
  TimerWait->setInterval(closeMs_);
  TimerWait->start();
}

void TArchiveForm::BCancelClick() {
  cancel_ = true;
  BCancel->setEnabled(false);
}

void TArchiveForm::reject() {
  // While the run is going or still pending, Escape or the frame's close only asks it to stop. The
  // window then closes through the timer after Finish.
  if (Running() || CBThreadRun->isChecked()) return BCancelClick();
  QDialog::reject();
}

}  // namespace lark
