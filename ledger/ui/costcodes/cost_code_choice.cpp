/*
 * A one-list dialog for picking a cost code. The constructor stores the caller, the date text and
 * "In" or "Out", lays out the list and the Select button, then runs FormActivate. FormActivate
 * fills the list from CostCodeChooserList using those stored values. Ask runs the dialog modally
 * and returns the choice only when the dialog is accepted.
 */
#include "ledger/ui/costcodes/cost_code_choice.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/src/costcodes/cost_code_choice.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

TFindCCForm::TFindCCForm(data::TDM& dm, data::Tdc& dc, const QString& caller, const QString& tranDate,
                         const QString& inOut, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), caller_(caller), tranDate_(tranDate), inOut_(inOut) {
  setObjectName("FindCCForm");
  setWindowTitle("Select Cost Code");
  auto* outer = new QVBoxLayout(this);
  costCode_ = ui::MakeList(this, "CBCostCode");
  outer->addWidget(costCode_);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BSelect", "Select Costcode"});
  // The Select button is the only one wired here, and it accepts the dialog.
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
  RunHandler([this] { FormActivate(); });
}

void TFindCCForm::FormActivate() {
  // The list is rebuilt from scratch each time this runs, using the caller, date text and in/out
  // given to the constructor.
  entry_ui::Fill(costCode_, CostCodeChooserList(dm_, dc_, caller_, tranDate_, inOut_));
}

QString TFindCCForm::Chosen() const { return entry_ui::Chosen(costCode_); }

std::optional<QString> TFindCCForm::Ask(QWidget* parent, data::TDM& dm, data::Tdc& dc, const QString& caller,
                                        const QString& tranDate, const QString& inOut) {
  TFindCCForm f(dm, dc, caller, tranDate, inOut, parent);
  // Any result other than Accepted gives nothing. An accepted dialog with no choice still returns
  // a value: the empty text from Chosen.
  if (f.exec() != QDialog::Accepted) return std::nullopt;
  return f.Chosen();
}

}  // namespace lark::ledger
