/*
 * Asks the user to confirm deleting expired instructions older than a year. On Yes it runs the
 * deletion against today's date, reports, and closes. This dialog only passes today's date; the
 * age rule itself is applied inside DeleteOldExpiredInstructions.
 */
#include "ledger/ui/automatic/auto_overview_tidy.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/automatic/auto_overview.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

TAutoTranTidyForm::TAutoTranTidyForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("AutoTranTidyForm");
  setWindowTitle("Delete Old Automatic Transaction Instructions");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(
      ui::MakeLabel(this, "Label1", "This will delete expired Automatic transaction instructions that are more than"));
  outer->addWidget(ui::MakeLabel(
      this, "Label2", "1 year old. It will not delete any of the actual transactions from your accounts "));
  outer->addWidget(ui::MakeLabel(this, "Label3", "Continue with deletions ?"));
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BDelete", "Yes - Delete", "BCancel", "Cancel", false});
  // Return never deletes: it cancels.
  buttons.cancel->setDefault(true);
  auto* del = buttons.accept;
  ConnectHandler(del, &QPushButton::clicked, this, &TAutoTranTidyForm::BDeleteClick);
}

void TAutoTranTidyForm::BDeleteClick() {
  // A negative result leaves the dialog open with no message. Zero or more shows the notice and
  // closes the dialog.
  if (DeleteOldExpiredInstructions(dm_, data::Today()) < 0) return;
  InfoBox("Old Auto Transaction Instructions Deleted");
  accept();
}

}  // namespace lark::ledger
