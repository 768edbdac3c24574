// "Set Default Account": the account preselected in account lists, stored
// as the setting "defaultac".
#pragma once

#include <QDialog>

class QComboBox;

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class Tdefaultacform : public QDialog {
  Q_OBJECT
 public:
  explicit Tdefaultacform(data::TDM& dm, QWidget* parent = nullptr);

  void BSetDefaultClick();

 private:
  data::TDM& dm_;
  QComboBox* accName_ = nullptr;
};

}  // namespace lark::ledger
