/*
 * Takes one currency name and adds it through CurrencyUpkeep, closing only when the add succeeds.
 */
#include "ledger/ui/currency/currency_upkeep_add.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

TAddCurrencyForm::TAddCurrencyForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("AddCurrencyForm");
  setWindowTitle("Add Currency");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  currency_ = ui::MakeEdit(this, "EdCurrency", 10);  // the width of TCurrency.Currency
  form->addRow(ui::MakeLabel(this, "LabCurrency", "Currency"), currency_);
  outer->addLayout(form);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BAdd", "Add"});
  auto* add = buttons.accept;
  ConnectHandler(add, &QPushButton::clicked, this, &TAddCurrencyForm::BAddClick);
}

void TAddCurrencyForm::BAddClick() {
  // A rejected name keeps the dialog open with focus back on the edit, so it can be corrected and
  // tried again.
  if (rules_.Add(currency_->text())) accept();
  else currency_->setFocus();
}

}  // namespace lark::ledger
