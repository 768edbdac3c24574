// The account fields that the open-account and edit-account windows share:
// type, friendly name, bank and address details, analysis group, Faster
// Payments, credit limit and the "Reminders and Warnings" panel, with the
// ticking rules of that panel.
#pragma once

#include <QStringList>
#include <QWidget>

#include "data/src/account_table.h"
#include "ledger/src/accounts/account_details.h"
#include "ledger/src/accounts/account_outcome.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace lark::ledger {

class AccountDetailsPanel : public QWidget {
  Q_OBJECT
 public:
  // Fills "Type" with `types` (in that order) and "Analysis Group" with the
  // seven groups. The boxes start unticked, their fields greyed.
  AccountDetailsPanel(const QStringList& types, QWidget* parent = nullptr);

  AccountDetailsInput Read() const;
  // Puts the values the checks settled on back into the fields.
  void WriteBack(const AccountLimitsInput& limits);
  // Shows a stored account. A type or group that is not listed shows no
  // selection; an empty group shows "[-none-]".
  void ShowAccount(const data::AccountRow& row);
  // Read-only or editable, as the edit window switches.
  void SetEditable(bool on);

  // The field a failed check names gets the cursor; a number field turns red.
  void MarkFailure(AccountField field);
  void ClearMarks();

  // Ticking rules: unticked, a day field holds "1" and the near-limit amount
  // "0", greyed; ticked, the field is editable.
  void CBStatementDueClick();
  void CBPayDueClick();
  void CBWarnNearLimitClick();

 private:
  QLineEdit* NumberField(AccountField field) const;

  QComboBox* type_ = nullptr;
  QLineEdit* friendlyName_ = nullptr;
  QLineEdit* bank_ = nullptr;
  QLineEdit* sortCode_ = nullptr;
  QLineEdit* accNum_ = nullptr;
  QLineEdit* cardNum_ = nullptr;
  QLineEdit* bic_ = nullptr;
  QLineEdit* iban_ = nullptr;
  QLineEdit* street1_ = nullptr;
  QLineEdit* street2_ = nullptr;
  QLineEdit* town_ = nullptr;
  QLineEdit* county_ = nullptr;
  QLineEdit* postCode_ = nullptr;
  QLineEdit* tel_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QLineEdit* webSite_ = nullptr;
  QComboBox* group_ = nullptr;
  QCheckBox* fastPay_ = nullptr;
  QLineEdit* creditLimit_ = nullptr;
  QGroupBox* reminders_ = nullptr;
  QCheckBox* warnCreditLimit_ = nullptr;
  QCheckBox* warnNearLimit_ = nullptr;
  QLineEdit* nearAmount_ = nullptr;
  QCheckBox* warnOverdrawn_ = nullptr;
  QCheckBox* statementDue_ = nullptr;
  QLineEdit* statementDay_ = nullptr;
  QCheckBox* payDue_ = nullptr;
  QLineEdit* dueDay_ = nullptr;
};

}  // namespace lark::ledger
