// "Change Transaction Type" (TEditChangeTypeForm): the types of the
// transaction's direction in a list, "Change" and "Cancel".
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;

namespace lark::ledger {

class TEditChangeTypeForm : public QDialog {
  Q_OBJECT
 public:
  TEditChangeTypeForm(const QStringList& types, int selected, QWidget* parent = nullptr);

  // The selected type; empty when none is.
  QString Chosen() const;

  // The dialog run modally; nothing when cancelled.
  static std::optional<QString> Ask(QWidget* parent, const QStringList& types, int selected);

 private:
  QComboBox* tranType_ = nullptr;
};

}  // namespace lark::ledger
