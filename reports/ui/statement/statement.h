// "Statement Display": a read-only grid over TStateChk with the statement's
// title and balance lines, a clipboard copy and the HTML print preview. The
// caller sets the texts and hides the columns it does not want (the
// statement hides the account name, a cost code drill-down the cost code).
#pragma once

#include <QDialog>
#include <functional>

#include "reports/src/statement/report_page.h"

class QLabel;
class QTableView;

namespace lark::engine {
class TTblTable;
}
namespace lark::data {
class TblTableModel;
}

namespace lark::reports {

class TStatementForm : public QDialog {
  Q_OBJECT
 public:
  enum Column { kDate, kAccName, kType, kCheque, kDetails, kCostCode, kIn, kOut, kBalance };

  // `stateChk` stays open while the window is shown.
  explicit TStatementForm(engine::TTblTable& stateChk, QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  // Empty texts leave the lines hidden.
  void SetBalances(const QString& balance, const QString& pending);
  void HideColumn(Column c);
  // Widths for the columns shown.
  void GridTidy();

  void ClipButtonClick();
  void BPrintClick();
  void BCloseClick();

  // Opens a document with the desktop's program; replaceable in tests.
  std::function<bool(const QString& path)> openDocument;
  // The print preview's page (empty path before the first preview).
  const ReportPage& Page() const { return page_; }

 private:
  engine::TTblTable& chk_;
  ReportPage page_;
  data::TblTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* pending_ = nullptr;
};

}  // namespace lark::reports
