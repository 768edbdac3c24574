// "Archive Settings": whether archiving is on and after how many years
// transactions are archived. The hidden ArchiveFlag box tells the caller
// that archiving was just switched on, so the archive runs at once.
#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;
class QWidget;

namespace lark {
namespace data {
class TDM;
}

class TArchiveSettingsForm : public QDialog {
  Q_OBJECT
 public:
  TArchiveSettingsForm(data::TDM& dm, QWidget* parent = nullptr);

  void CBArchiveClick();
  void BokClick();

  QCheckBox* CBArchive = nullptr;
  QWidget* PanArch = nullptr;
  QSpinBox* SEYears = nullptr;
  QCheckBox* ArchiveFlag = nullptr;

 private:
  data::TDM& dm_;
};

}  // namespace lark
