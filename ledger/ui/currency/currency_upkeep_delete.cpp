/*
 * Offers the currencies CurrencyUpkeep reports as deletable and deletes the one chosen. The list
 * is filled on first show; Delete passes the choice to the rules and closes only when the delete
 * succeeds.
 */
#include "ledger/ui/currency/currency_upkeep_delete.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

TDeleteCurrencyForm::TDeleteCurrencyForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("DeleteCurrencyForm");
  setWindowTitle("Delete a Currency");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  currency_ = ui::MakeList(this, "CBCurrency");
  form->addRow(ui::MakeLabel(this, "LabCurrency", "Currency"), currency_);
  outer->addLayout(form);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BDelete", "Delete", "BCancel", "Cancel", false});
  // Return never deletes: it cancels.
  buttons.cancel->setDefault(true);
  auto* del = buttons.accept;
  ConnectHandler(del, &QPushButton::clicked, this, &TDeleteCurrencyForm::BDeleteClick);
}

void TDeleteCurrencyForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // activated_ limits the fill to the first show, so a dialog that is hidden and shown again keeps
  // its list.
  if (activated_) return;
  activated_ = true;
  RunHandler([this] { FormActivate(); });
}

void TDeleteCurrencyForm::FormActivate() {
  const QSignalBlocker quiet(currency_);
  currency_->clear();
  currency_->addItems(rules_.Deletable());
  // No currency is preselected, so Delete needs an explicit choice.
  currency_->setCurrentIndex(-1);
}

void TDeleteCurrencyForm::BDeleteClick() {
  // A failed delete keeps the dialog open with focus on the list.
  if (rules_.Delete(entry_ui::Chosen(currency_))) accept();
  else currency_->setFocus();
}

}  // namespace lark::ledger
