/*
 * One dialog serves both text edits and amount edits: ShowText or ShowAmount decides which line
 * edit is visible, and Entered returns the text of the visible one. AskText and AskAmount set the
 * mode, run the dialog modally and return nothing on cancel. The amount exit checks the text with
 * CheckEditAmount, marks bad input red and reformats good input.
 */
#include "ledger/ui/editing/transaction_edit_field.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/editing/transaction_edit.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

TTransactionEdit2Form::TTransactionEdit2Form(QWidget* parent) : QDialog(parent) {
  setObjectName("TransactionEdit2Form");
  setWindowTitle("Edit Transaction");
  auto* outer = new QVBoxLayout(this);
  subject_ = ui::MakeLabel(this, "subjectlabel", "Please enter New Details");
  outer->addWidget(subject_);
  details_ = ui::MakeEdit(this, "detailsedit");
  outer->addWidget(details_);
  amount_ = ui::MakeEdit(this, "amountedit");
  outer->addWidget(amount_);
  // The amount edit starts hidden, so Entered returns the details text unless ShowAmount has been
  // called.
  amount_->hide();
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BChange", "Change"});
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
  ConnectHandler(amount_, &QLineEdit::editingFinished, this, &TTransactionEdit2Form::amounteditExit);
}

void TTransactionEdit2Form::ShowText(const QString& label, const QString& text, int maxLength) {
  subject_->setText(label);
  // A maxLength of zero or less falls back to 32767, which is QLineEdit's default limit.
  details_->setMaxLength(maxLength > 0 ? maxLength : 32767);
  details_->setText(text);
  details_->show();
  amount_->hide();
  details_->setFocus();
}

void TTransactionEdit2Form::ShowAmount(const QString& label, const QString& amountText) {
  subject_->setText(label);
  amount_->setText(amountText);
  amount_->show();
  details_->hide();
  amount_->setFocus();
}

QString TTransactionEdit2Form::Entered() const {
  // The mode is read from whether amount_ was hidden, which does not depend on the dialog being on
  // screen.
  return amount_->isHidden() ? details_->text() : amount_->text();
}

void TTransactionEdit2Form::amounteditExit() {
  const std::optional<Money> m = CheckEditAmount(amount_->text());
  entry_ui::MarkRed(amount_, !m);
  // A bad amount is marked red and gets focus back, and the text is left as typed.
  if (!m) {
    amount_->setFocus();
    return;
  }
  amount_->setText(MoneyText(*m));
}

std::optional<QString> TTransactionEdit2Form::AskText(QWidget* parent, const QString& label, const QString& text,
                                                      int maxLength) {
  TTransactionEdit2Form f(parent);
  f.ShowText(label, text, maxLength);
  if (f.exec() != QDialog::Accepted) return std::nullopt;
  return f.Entered();
}

std::optional<QString> TTransactionEdit2Form::AskAmount(QWidget* parent, const QString& label,
                                                        const QString& amountText) {
  TTransactionEdit2Form f(parent);
  f.ShowAmount(label, amountText);
  if (f.exec() != QDialog::Accepted) return std::nullopt;
  return f.Entered();
}

}  // namespace lark::ledger
