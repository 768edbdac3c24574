#include "ledger/ui/costcodes/fin_year_start.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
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

  auto* buttons = new QHBoxLayout;
  auto* accept = new QPushButton("Accept", this);
  accept->setObjectName("BAccept");
  accept->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BCancel");
  cancel->setVisible(false);
  cancel->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  ConnectHandler(accept, &QPushButton::clicked, this, &TFinYearStartForm::BAcceptClick);
}

void TFinYearStartForm::BAcceptClick() {
  FinYearStartLogic::Accept(dm_, month_->currentText());
  accept();
}

}  // namespace lark::ledger
