/*
 * Runs the 6.0x to 6.1 table upgrade in a dialog whose title bar has no close button. The first
 * showEvent queues FormActivate, which runs Upgrade6010::Run with an observer that writes status
 * text and progress into the window. FormActivate then reports any error, skipped items and
 * findings. On success it starts a single-shot 100 ms timer whose timeout accepts the dialog.
 * Outcome keeps the result for the caller.
 */
#include "services/ui/upgrades/upgrade_6010_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"

namespace lark {

TUpgrade6010Form::TUpgrade6010Form(data::TDM& dm, int fromBuild, TDateTime today, int programBuild,
                                   const QString& registryKey, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      rules_(dm, today, programBuild, registryKey),
      fromBuild_(fromBuild) {
  setObjectName("Upgrade6010Form");
  setWindowTitle("Upgrade to 6010");
  auto* v = new QVBoxLayout(this);
  auto* title = new QLabel("Upgrading 6.0x to 6.1", this);
  title->setObjectName("Label1");
  v->addWidget(title);
  status_ = new QLabel(this);
  status_->setObjectName("LStatus");
  v->addWidget(status_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBar1");
  bar_->setRange(0, services::kUpgradeSteps);
  v->addWidget(bar_);
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(100);
  timer_->setSingleShot(true);
  ConnectHandler(timer_, &QTimer::timeout, this, &TUpgrade6010Form::Timer1Timer);
}

void TUpgrade6010Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Activation runs once, after the window has been drawn.
  if (!ran_) {
    ran_ = true;
    QTimer::singleShot(0, this, [this] { RunHandler([this] { FormActivate(); }); });
  }
}

void TUpgrade6010Form::FormActivate() {
  services::UpgradeObserver o;
  o.status = [this](const QString& s) {
    status_->setText(s);
    // The upgrade runs synchronously. Processing events here lets the new status text repaint
    // while clicks and key presses are held back.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  o.progress = [this](int n) { bar_->setValue(n); };
  outcome_ = rules_.Run(fromBuild_, o);
  if (!outcome_.ok) {
    ErrorBox(outcome_.message);
    // A failed upgrade rejects the dialog at once, and the closing timer is never started.
    reject();
    return;
  }
  if (!outcome_.skipped.isEmpty()) WarningBox(outcome_.skipped.join('\n'));
  if (!outcome_.findings.isEmpty()) {
    const bool rebuild =
        ConfirmYesNo("The tables are upgraded. Checked against their transactions, the books differ:\n" +
                     outcome_.findings.join('\n') +
                     "\n\nRebuild the balances and cost code totals from the transactions?") == Answer::Yes;
    // The user's answer goes to ResolveFindings either way; a non-empty return value is an error
    // text to show.
    if (const QString failed = rules_.ResolveFindings(rebuild); !failed.isEmpty()) ErrorBox(failed);
  }
  timer_->start();
}

void TUpgrade6010Form::Timer1Timer() { accept(); }

}  // namespace lark
