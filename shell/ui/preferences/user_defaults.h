// The preferences window: the system defaults kept in the settings store and
// the editing of the short codes, shown from the rules in
// shell/src/preferences/user_defaults.h.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace lark {
namespace data {
class TDM;
class Tdc;
class TblTableModel;
}
namespace shell {
class UserDefaults;
}

class Tuserdefaultform : public QDialog {
  Q_OBJECT
 public:
  // The short-code cache of dc is rebuilt on closing; dc may be nullptr when
  // there is no cache module.
  Tuserdefaultform(data::TDM& dm, data::Tdc* dc, QWidget* parent = nullptr);
  ~Tuserdefaultform() override;

  void BSaveClick();
  void BEdShortSaveClick();
  void BEdShortCancelClick();
  // Double click on a row of the short-code grid.
  void GridShortCodesDblClick(int row);

  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FormCreate();
  void FormClose();

  std::unique_ptr<shell::UserDefaults> rules_;
  QTabWidget* pages_ = nullptr;
  QComboBox* accName_ = nullptr;
  QComboBox* costCode_ = nullptr;
  QComboBox* inType_ = nullptr;
  QComboBox* outType_ = nullptr;
  QComboBox* currency_ = nullptr;
  QCheckBox* warnOverdrawn_ = nullptr;
  QCheckBox* simWarn_ = nullptr;
  QCheckBox* security_ = nullptr;
  QSpinBox* penDays_ = nullptr;
  QTableView* grid_ = nullptr;
  QGroupBox* panEdShort_ = nullptr;
  QLineEdit* edShortCode_ = nullptr;
  QLineEdit* edShortDetails_ = nullptr;
  std::unique_ptr<data::TblTableModel> model_;
  int editRow_ = -1;
  bool closed_ = false;
};

}  // namespace lark
