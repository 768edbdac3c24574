// "Financial Year Setup": the modal dialog in which a new data set gets the
// month its financial years start in. It cannot be cancelled.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class TFinYearStartForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFinYearStartForm(data::TDM& dm, QWidget* parent = nullptr);

  void BAcceptClick();
  // Escape and the close box leave it open: a start month must be chosen.
  void reject() override {}

 private:
  data::TDM& dm_;
  QComboBox* month_ = nullptr;
  QLabel* current_ = nullptr;
};

}  // namespace lark::ledger
