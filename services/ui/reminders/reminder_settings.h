// "Reminder Settings": whether account reminders show the balance, and the
// days ahead for own, statement and payment reminders.
#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace lark {
namespace data {
class TDM;
}
namespace services {
class Reminders;
}

class TReminderSettingsForm : public QDialog {
  Q_OBJECT
 public:
  TReminderSettingsForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent = nullptr);

  void BSaveClick();

 private:
  data::TDM& dm_;
  services::Reminders& reminders_;
  QCheckBox* showBalance_ = nullptr;
  QSpinBox* own_ = nullptr;
  QSpinBox* statement_ = nullptr;
  QSpinBox* payment_ = nullptr;
};

}  // namespace lark
