// "Search by Card Number": picks an active account by part of its card
// number. The caller reads the chosen name from ResultName after OK.
#pragma once

#include <QDialog>
#include <vector>

#include "data/src/account_table.h"

class QLineEdit;
class QTableWidget;

namespace lark::data {
class TDM;
}

namespace lark::reports {

inline constexpr char kCardSearchFailed[] = "Card Search Form Failed";

class TCardSearchForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCardSearchForm(data::TDM& dm, QWidget* parent = nullptr);

  QLineEdit* ResultName = nullptr;  // hidden

  void searchbuttonClick();
  void selectbuttonClick();
  void DBGrid1CellClick(int row);
  void DBGrid1DblClick(int row);

 private:
  void Fill();

  data::TDM& dm_;
  QLineEdit* cardnum_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::vector<data::AccountRow> rows_;
};

}  // namespace lark::reports
