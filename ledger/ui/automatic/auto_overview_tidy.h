// "Delete Old Automatic Transaction Instructions" (TAutoTranTidyForm):
// deletes the instructions that expired more than a year ago.
#pragma once

#include <QDialog>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class TAutoTranTidyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAutoTranTidyForm(data::TDM& dm, QWidget* parent = nullptr);

  void BDeleteClick();

 private:
  data::TDM& dm_;
};

}  // namespace lark::ledger
