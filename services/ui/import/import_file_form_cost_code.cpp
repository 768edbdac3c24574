/*
 * A modal dialog that shows one import row's date and details and lets the user pick its cost code
 * from the choices the rules give for that row. OK writes the pick back through SetCostCode and
 * closes the dialog.
 */
#include "services/ui/import/import_file_form_cost_code.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

TImportGetCostCodeForm::TImportGetCostCodeForm(services::ImportFileForm& rules, int row, QWidget* parent)
    : QDialog(parent), rules_(rules), row_(row) {
  setObjectName("ImportGetCostCodeForm");
  setWindowTitle("Select New Cost Code");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  // The row must index into Rows(). DBGrid1DblClick checks this before the form is built.
  const services::ImportRow& r = rules.Rows()[static_cast<size_t>(row)];
  form->addRow("Date", ui::MakeLabel(this, "LabDate", r.dateText));
  form->addRow("Details", ui::MakeLabel(this, "LabDetails", r.details));
  costCode_ = ui::MakeList(this, "CostCode");
  const ledger::Choices codes = rules.CostCodes(row);
  costCode_->addItems(codes.items);
  // When the rules preselect no code, the first choice is offered.
  costCode_->setCurrentIndex(codes.selected >= 0 ? codes.selected : 0);
  form->addRow("Cost Code", costCode_);
  outer->addLayout(form);
  const ui::AcceptCancelButtons b = ui::AddAcceptCancelRow(this, outer, {"Bok", "OK"});
  ConnectHandler(b.accept, &QPushButton::clicked, this, &TImportGetCostCodeForm::BokClick);
}

void TImportGetCostCodeForm::BokClick() {
  // With an empty list nothing is written, and OK just closes.
  if (costCode_->currentIndex() >= 0) rules_.SetCostCode(row_, costCode_->currentText());
  accept();
}

}  // namespace lark
