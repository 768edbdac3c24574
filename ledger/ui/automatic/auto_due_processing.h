// "Updating Accounts" (TUpdateAccountsForm): the start-up window that posts
// the due standing instructions as soon as it is shown, steps its bar once
// per kind, and closes itself 100 milliseconds later.
#pragma once

#include <QDialog>

#include "common/qt/run_context.h"
#include "ledger/src/automatic/auto_due_processing.h"

class QProgressBar;
class QTimer;

namespace lark::ledger {

class TUpdateAccountsForm : public QDialog {
  Q_OBJECT
 public:
  // hooks.phaseDone and hooks.pause are the window's own; the rest is used
  // as given.
  TUpdateAccountsForm(data::TDM& dm, const RunContext& run, TDateTime today, DueRunHooks hooks = {},
                      QWidget* parent = nullptr);

  // The whole run; runs once, on the first showing.
  void FormActivate();
  void Timer1Timer();
  const DueRunReport& Report() const { return report_; }
  bool Ran() const { return ran_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  data::TDM& dm_;
  RunContext run_;
  TDateTime today_;
  DueRunHooks hooks_;
  QProgressBar* bar_ = nullptr;
  QTimer* timer_ = nullptr;
  DueRunReport report_;
  bool ran_ = false;
};

}  // namespace lark::ledger
