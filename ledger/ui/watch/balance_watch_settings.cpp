/*
 * Edits the balance watch settings of the main window's list `list_`: an on/off switch, two or
 * four watched accounts, and four account lists. WatchChoicesFor supplies the starting values, and
 * WatchEnablingFor decides which controls are enabled each time the switch or the count changes.
 * Save passes the chosen names to SaveWatchChoices and closes the dialog.
 */
#include "ledger/ui/watch/balance_watch_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/watch/balance_watch_settings.h"

namespace lark::ledger {

using namespace ui;

TBalanceWatchForm::TBalanceWatchForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs& list, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), list_(list) {
  setObjectName("BalanceWatchForm");
  setWindowTitle("Balance Watch Settings");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Set Accounts for Balance Watch"));
  enable_ = MakeCheck(this, "CBEnableBalanceWatch", "Enable Balance Watch");
  outer->addWidget(enable_);
  auto* form = new QFormLayout();
  number_ = MakeList(this, "CBWatchNum");
  // Index 0 is "2" and index 1 is "4", which the set-up below and the enabling check both rely on.
  number_->addItems({"2", "4"});
  form->addRow("Number of Account to Monitor", number_);
  const WatchChoices c = WatchChoicesFor(dm_, dc_, list);
  const char* names[] = {"CBAcc1", "CBAcc2", "CBAcc3", "CBAcc4"};
  for (int i = 0; i < 4; ++i) {
    accounts_[i] = MakeList(this, names[i]);
    accounts_[i]->addItems(c.names);
    // Every list gets the same names, each with its own starting selection from `c.selected`.
    accounts_[i]->setCurrentIndex(c.selected[i]);
    form->addRow(QString("Account Watch %1").arg(i + 1), accounts_[i]);
  }
  outer->addLayout(form);
  // The starting values are set before the handlers are connected, so no handler runs during
  // set-up; CBWatchNumChange is called once at the end instead.
  enable_->setChecked(c.enabled);
  number_->setCurrentIndex(c.four ? 1 : 0);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BSave", "Save"});
  auto* save = buttons.accept;
  ConnectHandler(enable_, &QCheckBox::toggled, this, &TBalanceWatchForm::CBEnableBalanceWatchClick);
  ConnectHandler(number_, &QComboBox::currentIndexChanged, this, &TBalanceWatchForm::CBWatchNumChange);
  ConnectHandler(save, &QPushButton::clicked, this, &TBalanceWatchForm::BSaveClick);
  CBWatchNumChange();
}

// Toggling the switch reapplies the same enabling rule as changing the count.
void TBalanceWatchForm::CBEnableBalanceWatchClick() { CBWatchNumChange(); }

void TBalanceWatchForm::CBWatchNumChange() {
  const WatchEnabling e = WatchEnablingFor(enable_->isChecked(), number_->currentText() == "4");
  accounts_[0]->setEnabled(e.lists12);
  accounts_[1]->setEnabled(e.lists12);
  accounts_[2]->setEnabled(e.lists34);
  accounts_[3]->setEnabled(e.lists34);
  number_->setEnabled(e.number);
}

void TBalanceWatchForm::BSaveClick() {
  std::array<QString, 4> chosen;
  // A list with no selection saves an empty name.
  for (int i = 0; i < 4; ++i) chosen[i] = accounts_[i]->currentIndex() >= 0 ? accounts_[i]->currentText() : QString();
  SaveWatchChoices(dm_, dc_, list_, chosen, number_->currentText() == "4", enable_->isChecked());
  accept();
}

}  // namespace lark::ledger
