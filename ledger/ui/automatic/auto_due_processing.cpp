/*
 * Posts the due standing instructions from a small title-only window. The constructor sets up a
 * bar ranged 0 to 3 and a single-shot timer, and installs its own phaseDone and pause hooks over
 * any the caller passed. The first showEvent queues FormActivate, which calls
 * ProcessDueInstructions and keeps its report, and then starts the timer whose timeout accepts the
 * dialog.
 */
#include "ledger/ui/automatic/auto_due_processing.h"

#include <QApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"

namespace lark::ledger {

TUpdateAccountsForm::TUpdateAccountsForm(data::TDM& dm, const RunContext& run, TDateTime today, DueRunHooks hooks,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dm_(dm),
      run_(run),
      today_(today),
      hooks_(std::move(hooks)) {
  setObjectName("UpdateAccountsForm");
  setWindowTitle("Updating Accounts");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::MakeLabel(this, "Label1", "Please wait - Updating transactions"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBar1");
  bar_->setRange(0, 3);
  bar_->setValue(0);
  layout->addWidget(bar_);
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(100);
  timer_->setSingleShot(true);
  ConnectHandler(timer_, &QTimer::timeout, this, &TUpdateAccountsForm::Timer1Timer);
  // Each finished phase moves the bar one step.
  hooks_.phaseDone = [this] { bar_->setValue(bar_->value() + 1); };
  // Each pause blocks the GUI thread for 40 ms.
  hooks_.pause = [] { QThread::msleep(40); };
}

void TUpdateAccountsForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (ran_) return;
  ran_ = true;
  // After the window has been drawn.
  QTimer::singleShot(0, this, [this] { RunHandler([this] { FormActivate(); }); });
}

void TUpdateAccountsForm::FormActivate() {
  repaint();
  QApplication::processEvents();
  bar_->setValue(0);
  try {
    report_ = ProcessDueInstructions(dm_, run_, today_, hooks_);
    // Nothing posted: nothing to read in the window either.
    if (report_.postings == 0) timer_->setInterval(0);
  } catch (...) {
    // The timer still starts on an exception, so the window still closes itself, and the exception
    // goes on to RunHandler.
    timer_->start();  // start-up goes on whatever happened
    throw;
  }
  timer_->start();
}

void TUpdateAccountsForm::Timer1Timer() {
  timer_->stop();
  accept();
}

}  // namespace lark::ledger
