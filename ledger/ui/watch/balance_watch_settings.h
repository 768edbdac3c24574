// "Balance Watch Settings": switching the watch on or off, two or four
// watched accounts and which they are.
#pragma once

#include <QDialog>
#include <array>

#include "ledger/src/watch/balance_watch_list.h"

class QCheckBox;
class QComboBox;

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

class TBalanceWatchForm : public QDialog {
  Q_OBJECT
 public:
  // `list` is the main window's watch list, saved into and refreshed.
  TBalanceWatchForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs& list, QWidget* parent = nullptr);

  void CBEnableBalanceWatchClick();
  void CBWatchNumChange();
  void BSaveClick();

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  TBalanceWatchs& list_;
  QCheckBox* enable_ = nullptr;
  QComboBox* number_ = nullptr;
  std::array<QComboBox*, 4> accounts_{};
};

}  // namespace lark::ledger
