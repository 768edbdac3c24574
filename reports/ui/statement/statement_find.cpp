/*
 * Builds the "Display Statement" dialog, which holds an account list, a from and a to date picker,
 * and a box that adds closed accounts to the list. Ticking the box refills the list through
 * FillAccounts. The display button runs a StatementRun for the chosen account and dates. On
 * success it passes a prepared TStatementForm to the replaceable showStatement. The dialog closes
 * only when the run reports no error; otherwise it stays open behind an error box.
 */
#include "reports/ui/statement/statement_find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/src/month_steps.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"
#include "reports/ui/date_pickers.h"
#include "reports/ui/statement/statement.h"

namespace lark::reports {

using namespace ui;

TStatementFindForm::TStatementFindForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), today_(DateOf(today)) {
  setObjectName("StatementFindForm");
  setWindowTitle("Display Statement");
  showStatement = [](TStatementForm& f) { f.exec(); };
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  account_ = MakeList(this, "AccName");
  form->addRow("Account:", account_);
  from_ = MakeDatePicker(this, "FromDatePicker1", MonthsOn(today_, -2), today_);
  to_ = MakeDatePicker(this, "ToDatePicker", today_, MonthsOn(today_, 1));
  form->addRow("From:", from_);
  form->addRow("To:", to_);
  outer->addLayout(form);
  closed_ = MakeCheck(this, "CBDisplayClosed", "Display closed accounts as well");
  outer->addWidget(closed_);
  working_ = MakeLabel(this, "workingtext", "- Working -");
  working_->setVisible(false);
  outer->addWidget(working_);
  const AcceptCancelButtons buttons = AddAcceptCancelRow(this, outer, {"BDisplay", "Display Statement"});
  // Runs after closed_ exists, because FillAccounts reads its state, and before the handlers are
  // connected.
  FillAccounts();
  ConnectHandler(closed_, &QCheckBox::clicked, this, &TStatementFindForm::CBDisplayClosedClick);
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TStatementFindForm::BDisplayClick);
}

void TStatementFindForm::FillAccounts() {
  account_->clear();
  account_->addItems(StatementAccounts(dm_, closed_->isChecked()));
  // Starts on the first item, or on no item (-1) when the list is empty.
  account_->setCurrentIndex(account_->count() > 0 ? 0 : -1);
  // The stored "defaultac" name overrides that choice only when it is in the list; findText gives
  // -1 otherwise, and the first item stays selected.
  const int def = account_->findText(settingsDB::GetText(dm_, "defaultac"));
  if (def >= 0) account_->setCurrentIndex(def);
}

void TStatementFindForm::CBDisplayClosedClick() { FillAccounts(); }

void TStatementFindForm::BDisplayClick() {
  working_->setVisible(true);
  // Draws the "- Working -" label at once, because the run below keeps the event loop busy until
  // it returns.
  working_->repaint();
  QString error;
  {
    StatementRun run(dm_, dc_.Table(kStateChk),
                     {account_->currentText(), FromQDate(from_->date()), FromQDate(to_->date()), today_,
                      settingsDB::GetInt(dm_, "penddays")});
    // The run's outcome is read straight after construction, so the work is done by then.
    working_->setVisible(false);
    const StatementOutcome& out = run.Outcome();
    // The message is copied out because `out` refers into `run`, which is destroyed at the closing
    // brace.
    error = out.error;
    if (out.ok()) {
      TStatementForm f(run.Rows(), this);
      f.HideColumn(TStatementForm::kAccName);
      f.SetTitle(out.title);
      f.SetBalances(out.balanceText, out.pendingText);
      f.GridTidy();
      showStatement(f);
    }
  }
  if (!error.isEmpty()) {
    ErrorBox(error);
    return;
  }
  accept();
}

}  // namespace lark::reports
