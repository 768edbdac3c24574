// "Edit Transaction" (TTransactionEdit2Form): one text or one amount field
// under a label, "Change" and "Cancel". Only one of the two fields shows.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace lark::ledger {

class TTransactionEdit2Form : public QDialog {
  Q_OBJECT
 public:
  explicit TTransactionEdit2Form(QWidget* parent = nullptr);

  // Shows detailsedit with `text`, at most maxLength characters.
  void ShowText(const QString& label, const QString& text, int maxLength);
  // Shows amountedit with the amount text.
  void ShowAmount(const QString& label, const QString& amountText);
  // The visible field's text.
  QString Entered() const;

  // Leaving amountedit: a text that is no positive amount has had its
  // warning, turns red and keeps the focus; a good one gets two decimals.
  void amounteditExit();

  // The dialog run modally; nothing when cancelled.
  static std::optional<QString> AskText(QWidget* parent, const QString& label, const QString& text, int maxLength);
  static std::optional<QString> AskAmount(QWidget* parent, const QString& label, const QString& amountText);

 private:
  QLabel* subject_ = nullptr;
  QLineEdit* details_ = nullptr;
  QLineEdit* amount_ = nullptr;
};

}  // namespace lark::ledger
