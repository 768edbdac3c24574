// The button line of the small choosing dialogs: the accepting button (the
// default) and "Cancel", at the right.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

inline QPushButton* AddAcceptCancelRow(QDialog* dialog, QBoxLayout* outer, const char* name, const QString& caption) {
  auto* accept = ui::MakeButton(dialog, name, caption);
  accept->setDefault(true);
  auto* cancel = ui::MakeButton(dialog, "BCancel", "Cancel");
  accounts_ui::AddButtonRow(outer, {accept, cancel});
  QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return accept;
}

}  // namespace lark::ledger
