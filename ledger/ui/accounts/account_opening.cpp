/*
 * Builds the open-account window: name, home-or-foreign choice, currency list, optional opening
 * balance and the shared details panel, above a Create/Cancel row. The currency list is filled
 * once from rules_ and is visible only for a foreign account. OKButtonClick gathers every field
 * into one NewAccountInput, passes it to rules_.Create, writes the limits back into the panel,
 * shows the outcome, and then either accepts or puts the cursor on the field the outcome names.
 */
#include "ledger/ui/accounts/account_opening.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/ui/accounts/account_details.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

Taccnewform::Taccnewform(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, reminders) {
  setObjectName("accnewform");
  setWindowTitle("Open Account");
  auto* outer = new QVBoxLayout(this);
  auto* heading = Label(this, "LabHeading", "Create a new Bank Account");
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  outer->addWidget(heading);

  auto* top = new QFormLayout();
  name_ = Edit(this, "AccountName", 25);
  homeCurrency_ = List(this, "HomeCurrency");
  homeCurrency_->addItems({"Home Currency", "Foreign Currency"});
  homeCurrency_->setCurrentIndex(0);
  currency_ = List(this, "CurrencyType");
  currencyLabel_ = Label(this, "LabCurrency", "Currency is");
  top->addRow("Account Name ", name_);
  top->addRow(homeCurrency_);
  top->addRow(currencyLabel_, currency_);
  opening_ = Edit(this, "EdOpeningBalance", 15);
  opening_->setPlaceholderText("0.00");
  opening_->setToolTip("Optional: the balance the account starts with, negative for money owed");
  top->addRow("Opening balance", opening_);
  outer->addLayout(top);

  details_ = new AccountDetailsPanel(rules_.AccountTypes(), this);
  outer->addWidget(details_);

  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"OKButton", "Create Account", "CancelButton", "Cancel"});
  auto* ok = buttons.accept;

  ConnectHandler(ok, &QPushButton::clicked, this, &Taccnewform::OKButtonClick);
  ConnectHandler(homeCurrency_, &QComboBox::currentIndexChanged, this, &Taccnewform::HomeCurrencyChange);
  ConnectHandler(name_, &QLineEdit::editingFinished, this, &Taccnewform::AccountNameExit);

  // The currency list: hidden, sorted, the default currency selected.
  currency_->addItems(rules_.Currencies());
  // No selection first, so when rules_ gives no default, or findText cannot find it and returns
  // -1, the list stays unselected and Chosen yields an empty string.
  currency_->setCurrentIndex(-1);
  if (const auto def = rules_.DefaultCurrency())
    currency_->setCurrentIndex(currency_->findText(*def, Qt::MatchExactly | Qt::MatchCaseSensitive));
  // The home-currency index was set before its signal was connected, so this direct call applies
  // the starting state: "Home Currency" at index 0 hides the currency row.
  HomeCurrencyChange();
}

void Taccnewform::HomeCurrencyChange() {
  const bool foreign = homeCurrency_->currentIndex() == 1;
  currency_->setVisible(foreign);
  currencyLabel_->setVisible(foreign);
}

void Taccnewform::AccountNameExit() {
  // Any name that is not reserved is left as typed; a reserved one is cleared after the warning
  // and the cursor returns to the field.
  if (!IsReservedAccountName(name_->text())) return;
  WarningBox(kReservedNameMessage);
  name_->clear();
  name_->setFocus();
}

void Taccnewform::OKButtonClick() {
  details_->ClearMarks();
  NewAccountInput in;
  in.name = name_->text();
  in.foreignCurrency = homeCurrency_->currentIndex() == 1;
  in.currency = Chosen(currency_);
  in.details = details_->Read();
  in.openingBalance = opening_->text();
  // Removes the red left by an earlier failed try before the input is checked again.
  opening_->setStyleSheet({});
  const AccountOutcome out = rules_.Create(in);
  // WriteBack runs on success and failure alike, before the outcome box is shown.
  details_->WriteBack(in.details.limits);
  Show(out);
  if (out.ok) {
    accept();
    return;
  }
  // Name, currency and opening balance are this window's own fields and are handled here; any
  // other field belongs to the details panel.
  if (out.field == AccountField::Name)
    name_->setFocus();
  else if (out.field == AccountField::Currency)
    currency_->setFocus();
  else if (out.field == AccountField::OpeningBalance) {
    opening_->setStyleSheet("QLineEdit { background-color: red; }");
    opening_->setFocus();
  }
  else
    details_->MarkFailure(out.field);
}

}  // namespace lark::ledger
