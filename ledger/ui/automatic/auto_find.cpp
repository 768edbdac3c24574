/*
 * Builds the "Find Automatic Transaction" picker: a hidden mode label, an editable list of details
 * texts, and Goto and Cancel buttons. Callers fill the list with SetDetails, set a mode, run the
 * dialog, and then read Mode and ChosenDetails. Each button overwrites the mode with "found" or
 * "canc" before closing, so the mode a caller set is always replaced once the user answers.
 */
#include "ledger/ui/automatic/auto_find.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

TFindAutoForm::TFindAutoForm(QWidget* parent) : QDialog(parent) {
  setObjectName("FindAutoForm");
  setWindowTitle("Find Automatic Transaction");
  auto* outer = new QVBoxLayout(this);
  mode_ = ui::MakeLabel(this, "Mode");
  // The mode label is never shown; it only carries the mode string between the caller and the
  // dialog.
  mode_->hide();
  outer->addWidget(mode_);
  details_ = ui::MakeList(this, "autodetails");
  // The list is editable so the user can type into it, and NoInsert stops typed text from being
  // added as a new entry. ChosenDetails can therefore return text that is not in the list.
  details_->setEditable(true);
  details_->setInsertPolicy(QComboBox::NoInsert);
  outer->addWidget(details_);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"Button1", "Goto Transaction", "Button2", "Cancel", true, false});
  auto* go = buttons.accept;
  auto* cancel = buttons.cancel;
  ConnectHandler(go, &QPushButton::clicked, this, &TFindAutoForm::Button1Click);
  ConnectHandler(cancel, &QPushButton::clicked, this, &TFindAutoForm::Button2Click);
}

void TFindAutoForm::SetMode(const QString& mode) { mode_->setText(mode); }

QString TFindAutoForm::Mode() const { return mode_->text(); }

void TFindAutoForm::SetDetails(QStringList details) {
  SortEntries(details);
  details_->clear();
  details_->addItems(details);
  // An empty list gets index -1, so no entry is selected.
  details_->setCurrentIndex(details.isEmpty() ? -1 : 0);
}

QString TFindAutoForm::ChosenDetails() const { return details_->currentText(); }

void TFindAutoForm::Button1Click() {
  // The mode is set before accept() so that a caller reading Mode after the dialog closes sees
  // "found".
  SetMode("found");
  accept();
}

void TFindAutoForm::Button2Click() {
  SetMode("canc");
  reject();
}

}  // namespace lark::ledger
