/*
 * Edits whether archiving is on and after how many years. The constructor loads the saved flag
 * into CBArchive and calls CBArchiveClick. That call shows the years panel only when archiving is
 * on and refills the spin box from services::YearsShown. BokClick saves both values, puts what
 * SaveArchiveSettings returns into the hidden ArchiveFlag, and then accepts.
 */
#include "services/ui/archive/archive_settings.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/src/archive/archive_settings.h"
#include "services/src/archive/archive_utils.h"

namespace lark {

using namespace ui;

TArchiveSettingsForm::TArchiveSettingsForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("ArchiveSettingsForm");
  setWindowTitle("Archive Settings");
  auto* outer = new QVBoxLayout(this);
  CBArchive = MakeCheck(this, "CBArchive", "Enable Archiving");
  outer->addWidget(CBArchive);
  PanArch = new QWidget(this);
  PanArch->setObjectName("PanArch");
  auto* years = new QHBoxLayout(PanArch);
  years->setContentsMargins(0, 0, 0, 0);
  SEYears = new QSpinBox(PanArch);
  SEYears->setObjectName("SEYears");
  // QSpinBox clamps any value set outside these service limits, including the one YearsShown
  // supplies.
  SEYears->setRange(services::kMinimumArchiveYears, services::kMaximumArchiveYears);
  years->addWidget(MakeLabel(PanArch, "LabArchAfter", "Archive all transactions after "));
  years->addWidget(SEYears);
  years->addWidget(MakeLabel(PanArch, "LabYears", "years"));
  years->addStretch();
  outer->addWidget(PanArch);
  auto* note = new QPlainTextEdit(this);
  note->setObjectName("MemNote");
  note->setReadOnly(true);
  note->setPlainText(
      "Once a transaction is archived it can not be put back in to the main data area. \n"
      "Archived transactions are only available through the Archived Transaction reports\n"
      "\n"
      "The first time you turn on archiving, the archiving system will run straight away \n"
      "and may take a few minutes to achive your historical transactions.");
  outer->addWidget(note);
  ArchiveFlag = MakeCheck(this, "ArchiveFlag", "");
  // ArchiveFlag is hidden; the caller reads it after the dialog has been accepted.
  ArchiveFlag->setVisible(false);
  const AcceptCancelButtons b = AddAcceptCancelRow(this, outer, {"BOk", "Ok"});
  ConnectHandler(b.accept, &QPushButton::clicked, this, &TArchiveSettingsForm::BokClick);
  ConnectHandler(CBArchive, &QCheckBox::clicked, this, &TArchiveSettingsForm::CBArchiveClick);

  CBArchive->setChecked(services::ArchiveUtils::GetArchiveFlag(dm_));
  // This direct call is needed because QCheckBox::clicked fires only on user clicks, not on
  // setChecked. Without it the panel and years would not match the loaded flag.
  CBArchiveClick();
}

void TArchiveSettingsForm::CBArchiveClick() {
  const bool on = CBArchive->isChecked();
  PanArch->setVisible(on);
  // Each toggle replaces the spin box value with YearsShown's, so a number the user changed is
  // lost when the box is switched.
  SEYears->setValue(services::YearsShown(dm_, on));
}

void TArchiveSettingsForm::BokClick() {
  // The flag holds the save's result, not the check box state, so the caller acts on what
  // SaveArchiveSettings reports.
  ArchiveFlag->setChecked(services::SaveArchiveSettings(dm_, CBArchive->isChecked(), SEYears->value()));
  accept();
}

}  // namespace lark
