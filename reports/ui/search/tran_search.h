// "Transaction Finder" with its results window "Transaction Find Results":
// a search by amount, cheque number, words in the details or
// reconciliation state, and a read-only grid of the hits.
#pragma once

#include <QDialog>
#include <QMap>
#include <functional>

#include "common/src/datetime.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data
namespace lark::engine {
class TTblDataset;
}

namespace lark::reports {

class TTranFindResultsForm : public QDialog {
  Q_OBJECT
 public:
  // `rows` (the filtered TTransact, or TStateChk after a details search)
  // stays open while the window is shown. The amounts of accounts named in
  // `currencies` show that account's currency.
  explicit TTranFindResultsForm(engine::TTblDataset& rows, const QMap<QString, QString>& currencies = {},
                                QWidget* parent = nullptr);
  int RowCount() const;

 private:
  QTableView* grid_ = nullptr;
};

class TTranFindForm : public QDialog {
  Q_OBJECT
 public:
  TTranFindForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent = nullptr);

  void CBSearchChange();
  void BSearchClick();

  // Shows the results window; replaceable in tests.
  std::function<void(TTranFindResultsForm&)> showResults;

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  QComboBox* kind_ = nullptr;
  QLineEdit* text_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLabel* label_ = nullptr;
  QLabel* working_ = nullptr;
};

}  // namespace lark::reports
