/*
 * Builds the "Change Transaction Type" dialog: a label, a list holding the given types with one of
 * them preselected, and a Change/Cancel row. Ask runs it modally and gives the chosen type text
 * only when the dialog was accepted.
 */
#include "ledger/ui/editing/transaction_edit_type.h"

#include <QVBoxLayout>

#include "data/ui/button_row.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

TEditChangeTypeForm::TEditChangeTypeForm(const QStringList& types, int selected, QWidget* parent)
    : QDialog(parent) {
  setObjectName("EditChangeTypeForm");
  setWindowTitle("Change Transaction Type");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(ui::MakeLabel(this, "LabChangeTo", "Change Transaction Type to:"));
  tranType_ = ui::MakeList(this, "TranType");
  tranType_->addItems(types);
  // An index of -1 leaves nothing selected, so Chosen then gives an empty text.
  tranType_->setCurrentIndex(selected);
  outer->addWidget(tranType_);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BChange", "Change"});
  // Change is wired to accept. Any other way out of exec leaves the result not Accepted, and Ask
  // then gives nothing.
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
}

QString TEditChangeTypeForm::Chosen() const { return entry_ui::Chosen(tranType_); }

std::optional<QString> TEditChangeTypeForm::Ask(QWidget* parent, const QStringList& types, int selected) {
  TEditChangeTypeForm f(types, selected, parent);
  if (f.exec() != QDialog::Accepted) return std::nullopt;
  return f.Chosen();
}

}  // namespace lark::ledger
