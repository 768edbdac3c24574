// "Add own Reminders": a monthly, quarterly, annual or one-off reminder with
// its date (or day of the month) and text.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace lark::data {
class TDM;
}

namespace lark {
namespace services {
class Reminders;
}

class TOwnRemindersAddForm : public QDialog {
  Q_OBJECT
 public:
  TOwnRemindersAddForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent = nullptr);

  void CBTypeChange();
  void BSaveClick();

 private:
  data::TDM& dm_;
  services::Reminders& reminders_;
  QComboBox* type_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QDateEdit* date_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* dayLabel_ = nullptr;
  QSpinBox* day_ = nullptr;
  QLineEdit* text_ = nullptr;
};

}  // namespace lark
