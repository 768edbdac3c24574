/*
 * Asks for a replacement transaction date in a small modal dialog that is preset to the current
 * date. Ask builds the dialog on the stack, runs it, and returns the picked date only when the
 * dialog was accepted.
 */
#include "ledger/ui/editing/transaction_edit_date.h"

#include <QDateEdit>
#include <QVBoxLayout>

#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark::ledger {

TTransactionEdit4Form::TTransactionEdit4Form(TDateTime current, QWidget* parent) : QDialog(parent) {
  setObjectName("TransactionEdit4Form");
  setWindowTitle("Change Transaction Date");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(ui::MakeLabel(this, "LabSelect", "Select New Date"));
  date_ = ui::MakeDatePicker(this, "DTDate");
  date_->setDate(ToQDate(current));
  outer->addWidget(date_);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BChangeDate", "Change Date"});
  // Change Date accepts the dialog; Ask reads Picked only after an accepted exec.
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
}

TDateTime TTransactionEdit4Form::Picked() const { return FromQDate(date_->date()); }

std::optional<TDateTime> TTransactionEdit4Form::Ask(QWidget* parent, TDateTime current) {
  TTransactionEdit4Form f(current, parent);
  if (f.exec() != QDialog::Accepted) return std::nullopt;
  return f.Picked();
}

}  // namespace lark::ledger
