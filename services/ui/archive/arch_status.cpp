/*
 * Builds the read-only "Archive Status" dialog from one snapshot that services::ReadArchStatus
 * returns for the given day. The window never reads the status again, so the figures stay as they
 * were when it opened.
 */
#include "services/ui/archive/arch_status.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/src/archive/arch_status.h"

namespace lark {

using namespace ui;

TArchStatusForm::TArchStatusForm(data::TDM& dm, TDateTime today, QWidget* parent) : QDialog(parent) {
  setObjectName("ArchStatusForm");
  setWindowTitle("Archive Status");
  // Every label and count below comes from this one value, so the dialog shows a single consistent
  // reading.
  const services::ArchStatus s = services::ReadArchStatus(dm, today);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Status of Archiving"));
  LaBStatus = MakeLabel(this, "LaBStatus", s.status);
  LaBYears = MakeLabel(this, "LaBYears", s.years);
  LabNextArch = MakeLabel(this, "LabNextArch", s.nextRun);
  // The years and next-run lines appear only when s.on is true; the status line shows in both
  // cases.
  LaBYears->setVisible(s.on);
  LabNextArch->setVisible(s.on);
  outer->addWidget(LaBStatus);
  outer->addWidget(LaBYears);
  outer->addWidget(LabNextArch);
  auto* counts = new QFormLayout();
  EdArchived = MakeEdit(this, "EdArchived");
  EdArchived->setReadOnly(true);
  EdArchived->setText(QString::number(s.archived));
  EdLive = MakeEdit(this, "EdLive");
  EdLive->setReadOnly(true);
  EdLive->setText(QString::number(s.live));
  counts->addRow("Archived Records", EdArchived);
  counts->addRow("Live Records", EdLive);
  outer->addLayout(counts);
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {close});
  // Close only accepts the dialog, because nothing in this window can be changed or saved.
  ConnectHandler(close, &QPushButton::clicked, this, [this] { accept(); });
}

}  // namespace lark
