// "Multiple Transaction Entry" (TMultiEntryForm): the window over
// MultiEntryForm. Five lines of date, cheque number, details, cost code and
// amount; lines 2 to 5 sit on panels shown while their check box is ticked,
// each with a "V" button that copies the details of the line above.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "ledger/src/multientry/multi_entry_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lark::ledger {

class TMultiEntryForm : public QDialog {
  Q_OBJECT
 public:
  // `watch` may be null (no balance watch to keep current).
  TMultiEntryForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);

  // The card search: the Name of the account found, empty when the search
  // failed, nothing when it was cancelled. Setting it enables
  // "Find by Card Number".
  using CardSearch = std::function<std::optional<QString>()>;
  void SetCardSearch(CardSearch search);

  void FormCreate();
  void CBAccNameChange();
  void CBTypeChange();
  void BbyNumberClick();
  void BokClick();
  // Line n (1..5): the tick of lines 2..5, the "V" of lines 2..5, leaving
  // the date and the details.
  void CBClick(int n);
  void BCopyDetailsClick(int n);
  void EdDateExit(int n);
  void EdDetailsExit(int n);
  // Line n's cost codes for the financial year of `date`.
  void RefreshCostCodes(int n, TDateTime date);
  // The short-code expansion of line n's details.
  void FastDetails(int n, const QString& text);

  // The report window; replaceable so that tests need no modal loop.
  std::function<void(const QString&)> reportWindow;

 private:
  struct Line {
    QWidget* panel = nullptr;  // lines 2..5
    QCheckBox* tick = nullptr;
    QPushButton* copy = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* cheque = nullptr;
    QLineEdit* details = nullptr;
    QComboBox* code = nullptr;
    QLineEdit* amount = nullptr;
  };
  Line& L(int n) { return lines_[static_cast<size_t>(n - 1)]; }
  bool Deposits() const;
  QWidget* MakeLine(int n);

  data::Tdc& dc_;  // the friendly names and short codes
  MultiEntryForm rules_;
  CardSearch cardSearch_;
  std::array<Line, kMultiLines> lines_;
  QComboBox* accName_ = nullptr;
  QLabel* bank_ = nullptr;
  QLabel* moneyType_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* tranType_ = nullptr;
  QPushButton* byNumber_ = nullptr;
  QLabel* processing_ = nullptr;
};

}  // namespace lark::ledger
