/*
 * Asks for the month financial years start in and stores it. The label shows FinYearStartLogic's
 * current text, the list offers its months preset to PresetMonth, and Accept hands the chosen
 * month to FinYearStartLogic::Accept before closing.
 */
#include "ledger/ui/costcodes/fin_year_start.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/src/costcodes/fin_year_start.h"

namespace lark::ledger {

TFinYearStartForm::TFinYearStartForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("FinYearStartForm");
  setWindowTitle("Financial Year Setup");
  setProperty("HelpContext", 220);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  current_ = new QLabel(FinYearStartLogic::CurrentText(dm_), this);
  current_->setObjectName("LabCurrent");
  layout->addWidget(current_);

  month_ = new QComboBox(this);
  month_->setObjectName("CBStartMonth");
  month_->setEditable(false);
  month_->addItems(FinYearStartLogic::Months());
  month_->setCurrentText(FinYearStartLogic::PresetMonth());
  layout->addWidget(month_);

  auto* warning = new QLabel(FinYearStartLogic::WarningText(), this);
  warning->setObjectName("LabWarning");
  layout->addWidget(warning);

  // Setting the start month cannot be put off: "Cancel" is there but never offered.
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, layout, {"BAccept", "Accept", "BCancel", "Cancel", true, false});
  buttons.accept->setAutoDefault(true);
  buttons.cancel->setAutoDefault(true);
  // With Cancel hidden and disabled and reject doing nothing, Accept is the only way the dialog
  // closes.
  buttons.cancel->setVisible(false);
  buttons.cancel->setEnabled(false);

  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TFinYearStartForm::BAcceptClick);
}

void TFinYearStartForm::BAcceptClick() {
  // The month is stored before accept, so it is set by the time exec returns.
  FinYearStartLogic::Accept(dm_, month_->currentText());
  accept();
}

}  // namespace lark::ledger
