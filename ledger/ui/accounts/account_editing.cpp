/*
 * Builds the edit-account window: four read-only fields on top, the shared details panel, and a
 * row of navigation and mode buttons, each wired through ConnectHandler. Previous, Next, Find and
 * the show-closed switch move the cursor held by rules_ and then call ShowCurrent, which repaints
 * from rules_.Current(). SetEditMode is the one place that sets editMode_, the panel's
 * editability, the captions and the edit label, and it ends with ShowCurrent so the navigation
 * buttons follow the mode. BEditClick both enters edit mode and saves, BCloseClick both cancels
 * and closes, and done() runs rules_.Finish() before the dialog closes.
 */
#include "ledger/ui/accounts/account_editing.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/lookup_tables.h"
#include "ledger/ui/accounts/account_choice.h"
#include "ledger/ui/accounts/account_details.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

namespace {

// Copies the account type names in their given order with surrounding whitespace removed; the
// panel's Type list gets exactly these strings.
QStringList TrimmedTypes(data::TDM& dm) {
  QStringList types;
  for (const QString& t : data::AccountTypeNames(dm)) types << t.trimmed();
  return types;
}

// The top four fields use this and SetEditMode never touches them, so name, status, balance and
// currency stay read-only even in edit mode.
QLineEdit* Shown(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

}  // namespace

// dm_ is kept only for the Find dialog; every account read and save goes through rules_, built
// from the same data module, dc and reminders.
Tacceditform::Tacceditform(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent)
    : QDialog(parent), dm_(dm), rules_(dm, dc, reminders) {
  setObjectName("acceditform");
  setWindowTitle("Edit Account Details");
  auto* outer = new QVBoxLayout(this);
  editLabel_ = Label(this, "LEditMode", "Edit Mode");
  outer->addWidget(editLabel_);

  auto* top = new QFormLayout();
  name_ = Shown(this, "AccountName");
  status_ = Shown(this, "Status");
  balance_ = Shown(this, "Balance");
  currency_ = Shown(this, "CurrencyType");
  top->addRow("Account Name ", name_);
  top->addRow("Status", status_);
  top->addRow("Balance", balance_);
  balance_->setToolTip(kOwedLegend);
  top->addRow("Currency", currency_);
  outer->addLayout(top);

  details_ = new AccountDetailsPanel(TrimmedTypes(dm), this);
  outer->addWidget(details_);

  previous_ = Button(this, "BPrevious", "Previous");
  next_ = Button(this, "BNext", "Next");
  find_ = Button(this, "BFind", "Find");
  showClosed_ = Check(this, "CBShowClosed", "Show Closed Accounts");
  edit_ = Button(this, "BEdit", "Edit");
  close_ = Button(this, "BClose", "Close");
  close_->setDefault(true);
  auto* nav = new QHBoxLayout();
  nav->addWidget(previous_);
  nav->addWidget(next_);
  nav->addWidget(find_);
  nav->addWidget(showClosed_);
  nav->addStretch();
  nav->addWidget(edit_);
  nav->addWidget(close_);
  outer->addLayout(nav);

  ConnectHandler(previous_, &QPushButton::clicked, this, &Tacceditform::BPreviousClick);
  ConnectHandler(next_, &QPushButton::clicked, this, &Tacceditform::BNextClick);
  ConnectHandler(find_, &QPushButton::clicked, this, &Tacceditform::BFindClick);
  ConnectHandler(showClosed_, &QCheckBox::toggled, this, &Tacceditform::CBShowClosedClick);
  ConnectHandler(edit_, &QPushButton::clicked, this, &Tacceditform::BEditClick);
  ConnectHandler(close_, &QPushButton::clicked, this, &Tacceditform::BCloseClick);

  // Starts read-only; since SetEditMode ends with ShowCurrent, whatever rules_.Current() points at
  // is shown at once, or blank top fields when there is none.
  SetEditMode(false);
}

void Tacceditform::ShowCurrent() {
  const data::AccountRow* r = rules_.Current();
  // With no current account only the top four fields are cleared; the details panel keeps whatever
  // it showed last.
  if (!r) {
    for (QLineEdit* e : {name_, status_, balance_, currency_}) e->clear();
  } else {
    name_->setText(r->name);
    status_->setText(r->status);
    balance_->setText(BalanceText(r->balance));
    // A negative balance turns red; any other balance takes the window's own text colour, which
    // undoes a red left by an earlier account.
    QPalette p = balance_->palette();
    p.setColor(QPalette::Text, r->balance.IsNegative() ? Qt::red : palette().color(QPalette::Text));
    balance_->setPalette(p);
    currency_->setText(r->homeCurrency ? QString("Home Currency") : r->currencyType);
    details_->ShowAccount(*r);
  }
  // Both navigation buttons are off in edit mode, and each is also off at its end of the list
  // rules_ walks through.
  previous_->setEnabled(!editMode_ && !rules_.AtFirst());
  next_->setEnabled(!editMode_ && !rules_.AtLast());
}

void Tacceditform::SetEditMode(bool on) {
  editMode_ = on;
  details_->SetEditable(on);
  find_->setEnabled(!on);
  showClosed_->setEnabled(!on);
  edit_->setText(on ? "Save" : "Edit");
  close_->setText(on ? "Cancel Changes" : "Close");
  editLabel_->setVisible(on);
  ShowCurrent();
}

void Tacceditform::BNextClick() {
  rules_.Next();
  ShowCurrent();
}

void Tacceditform::BPreviousClick() {
  rules_.Previous();
  ShowCurrent();
}

void Tacceditform::CBShowClosedClick() {
  rules_.SetShowClosed(showClosed_->isChecked());
  ShowCurrent();
}

void Tacceditform::BFindClick() {
  TAccFindForm find(dm_, this);
  // The finder starts with this window's show-closed choice; a cancelled search returns early and
  // leaves the current account and the display as they were.
  find.PresetClosed(showClosed_->isChecked());
  if (find.exec() != QDialog::Accepted) return;
  rules_.Locate(find.ChosenName());
  ShowCurrent();
}

void Tacceditform::BEditClick() {
  // In read-only mode this only switches to edit mode, and only when an account is shown; with
  // none, Edit does nothing.
  if (!editMode_) {
    if (rules_.Current()) SetEditMode(true);
    return;
  }
  details_->ClearMarks();
  AccountDetailsInput in = details_->Read();
  editLabel_->setText("Saving...");
  // Lets the "Saving..." text paint before Save runs on this thread; the label returns to "Edit
  // Mode" whether or not the save works.
  QCoreApplication::processEvents();
  const AccountOutcome out = rules_.Save(in);
  editLabel_->setText("Edit Mode");
  if (!out.ok) {
    // On failure the form stays in edit mode: the panel first gets back the limits in `in`, then
    // the outcome box shows, then the named field is marked.
    details_->WriteBack(in.limits);
    Show(out);
    details_->MarkFailure(out.field);
    return;
  }
  // After a successful save, SetEditMode(false) redraws everything from the stored row.
  SetEditMode(false);
}

void Tacceditform::BCloseClick() {
  // "Cancel Changes" makes no call to rules_; leaving edit mode redisplays the current row, which
  // drops whatever was typed.
  if (editMode_) {
    SetEditMode(false);
    return;
  }
  accept();
}

void Tacceditform::done(int result) {
  // Finish runs through RunHandler before QDialog::done, so Close, reject and closing the window
  // all reach it.
  RunHandler([this] { rules_.Finish(); });
  QDialog::done(result);
}

}  // namespace lark::ledger
