/*
 * Builds the add-reminder dialog: a period list, a date picker or a day-of-month field depending
 * on the period, and a text field. CBTypeChange switches between the date row and the day field
 * whenever the period changes. BSaveClick hands all four values to services::AddOwnReminderFrom
 * and shows its notice. The dialog closes only when the result reports the reminder as saved.
 */
#include "services/ui/reminders/own_reminder_forms_add.h"

#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/src/reminders/own_reminder_forms.h"
#include "services/ui/reminders/reminder_widgets.h"

namespace lark {

using namespace ui;
using namespace reminders_ui;

TOwnRemindersAddForm::TOwnRemindersAddForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent)
    : QDialog(parent), dm_(dm), reminders_(reminders) {
  setObjectName("OwnRemindersAddForm");
  setWindowTitle("Add own Reminders");
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  type_ = MakeList(this, "CBType");
  type_->addItems({services::kPeriodMonthly, services::kPeriodQuarterly, services::kPeriodAnnual,
                   services::kPeriodOneOff});
  // Annual is preselected before the currentIndexChanged handler is connected, so this change does
  // not reach CBTypeChange; the constructor calls CBTypeChange itself at the end to set the
  // starting visibility.
  type_->setCurrentText(services::kPeriodAnnual);
  dateLabel_ = MakeLabel(this, "LabDate", "Date");
  date_ = MakeDatePicker(this, "DTDate");
  // The picker starts at the reminders service's Today(), converted from TDateTime by ToQDate.
  date_->setDate(ToQDate(reminders.Today()));
  note_ = MakeLabel(this, "LabNote");
  dayLabel_ = MakeLabel(this, "LabDay", "Day of Month");
  // The day of the month is limited to the range 1 to 28.
  day_ = MakeNumber(this, "EDday", 1, 28);
  text_ = MakeEdit(this, "EdRemindertxt", services::kOwnTextLength);
  grid->addWidget(MakeLabel(this, "LabPeriod", "Period"), 0, 0);
  grid->addWidget(type_, 0, 1);
  grid->addWidget(dateLabel_, 1, 0);
  grid->addWidget(date_, 1, 1);
  grid->addWidget(note_, 1, 2);
  grid->addWidget(dayLabel_, 2, 0);
  grid->addWidget(day_, 2, 1);
  grid->addWidget(MakeLabel(this, "LabText", "Reminder Text:"), 3, 0);
  grid->addWidget(text_, 3, 1, 1, 2);
  outer->addLayout(grid);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BSave", "Save"});
  auto* save = buttons.accept;
  ConnectHandler(type_, &QComboBox::currentIndexChanged, this, &TOwnRemindersAddForm::CBTypeChange);
  ConnectHandler(save, &QPushButton::clicked, this, &TOwnRemindersAddForm::BSaveClick);
  CBTypeChange();
}

void TOwnRemindersAddForm::CBTypeChange() {
  const QString period = type_->currentText();
  // AsksForDay decides for each period whether the day field replaces the date row: the date
  // label, picker and note are visible exactly when the day label and field are hidden.
  const bool day = services::AsksForDay(period);
  dateLabel_->setVisible(!day);
  date_->setVisible(!day);
  note_->setVisible(!day);
  note_->setText(services::DateNoteFor(period));
  dayLabel_->setVisible(day);
  day_->setVisible(day);
}

void TOwnRemindersAddForm::BSaveClick() {
  // The date and the day are both sent, whichever of them is visible, along with the period text
  // and the reminder text.
  const services::OwnSaveResult r = services::AddOwnReminderFrom(
      dm_, reminders_, {type_->currentText(), FromQDate(date_->date()), day_->value(), text_->text()});
  services::Show(r.notice);
  // On failure the notice has already been shown; the dialog stays open with focus on the text
  // field.
  if (r.saved) accept();
  else text_->setFocus();
}

}  // namespace lark
