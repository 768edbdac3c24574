/*
 * Builds the edit/delete dialog as two pages of a stacked widget: page 0 shows one reminder at a
 * time with navigation and edit buttons, and page 1 is a grid of all reminders to pick from. The
 * OwnReminderEditor holds the list and the current position. Each handler moves or changes the
 * editor and then lets ShowCurrent refill the fields and enable the buttons. SetEditMode switches
 * between browsing and editing, and Finish is called on the editor at most once, whether the
 * window ends through Close, the last delete or reject.
 */
#include "services/ui/reminders/own_reminder_forms_edit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/src/reminders/own_reminder_forms.h"
#include "services/ui/reminders/reminder_widgets.h"

namespace lark {

using namespace ui;
using namespace reminders_ui;

TOwnRemindersEditForm::TOwnRemindersEditForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent)
    : QDialog(parent), editor_(std::make_unique<services::OwnReminderEditor>(dm, reminders)) {
  setObjectName("OwnRemindersEditForm");
  setWindowTitle("Edit / Delete own reminders");
  auto* outer = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);

  // The single view.
  auto* single = new QWidget(pages_);
  auto* sl = new QVBoxLayout(single);
  editLabel_ = MakeLabel(single, "LEditMode", "- Edit Mode -");
  sl->addWidget(editLabel_);
  auto* grid = new QGridLayout();
  period_ = MakeEdit(single, "EdPeriod");
  // The period cannot be edited; Save takes the period from the current reminder rather than from
  // this field.
  period_->setReadOnly(true);
  dateLabel_ = MakeLabel(single, "LabDate", "Date");
  date_ = MakeDatePicker(single, "DTDate");
  note_ = MakeLabel(single, "LabNote");
  dayLabel_ = MakeLabel(single, "LabDay", "Day of Month");
  day_ = MakeNumber(single, "EDday", 1, 28);
  text_ = MakeEdit(single, "EdRemindertxt", services::kOwnTextLength);
  grid->addWidget(MakeLabel(single, "LabPeriod", "Period"), 0, 0);
  grid->addWidget(period_, 0, 1);
  grid->addWidget(dateLabel_, 1, 0);
  grid->addWidget(date_, 1, 1);
  grid->addWidget(note_, 1, 2);
  grid->addWidget(dayLabel_, 2, 0);
  grid->addWidget(day_, 2, 1);
  grid->addWidget(MakeLabel(single, "LabText", "Reminder Text:"), 3, 0);
  grid->addWidget(text_, 3, 1, 1, 2);
  sl->addLayout(grid);
  previous_ = MakeButton(single, "BPrevious", "Previous");
  next_ = MakeButton(single, "BNext", "Next");
  search_ = MakeButton(single, "BSearch", "Search");
  delete_ = MakeButton(single, "BDelete", "Delete Reminder");
  edit_ = MakeButton(single, "BEdit", "Edit");
  close_ = MakeButton(single, "BClose", "Close");
  // Close is the default button while browsing, so Return closes the window.
  close_->setDefault(true);
  save_ = MakeButton(single, "BSave", "Save");
  cancel_ = MakeButton(single, "BCancel", "Cancel");
  ui::AddButtonRow(sl, {edit_, save_, close_, cancel_}, {previous_, next_, search_, delete_});
  pages_->addWidget(single);

  // The search grid.
  auto* search = new QWidget(pages_);
  auto* gl = new QVBoxLayout(search);
  gl->addWidget(MakeLabel(search, "LabHint",
                          "Click on line wanted and click Select, or just double click wanted line"));
  grid_ = new QTableWidget(search);
  grid_->setObjectName("GridReminders");
  grid_->setColumnCount(2);
  grid_->setHorizontalHeaderLabels({"Period", "Reminder text"});
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are read-only and selected whole and singly, so currentRow is the row index that
  // BSelectClick hands to the editor.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->setVisible(false);
  gl->addWidget(grid_);
  auto* select = MakeButton(search, "BSelect", "Select");
  ui::AddButtonRow(gl, {select});
  pages_->addWidget(search);

  ConnectHandler(previous_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BPreviousClick);
  ConnectHandler(next_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BNextClick);
  ConnectHandler(search_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BSearchClick);
  ConnectHandler(select, &QPushButton::clicked, this, &TOwnRemindersEditForm::BSelectClick);
  // Double-clicking any cell does the same as Select.
  ConnectHandler(grid_, &QTableWidget::cellDoubleClicked, this, &TOwnRemindersEditForm::BSelectClick);
  ConnectHandler(edit_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BEditClick);
  ConnectHandler(save_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BSaveClick);
  ConnectHandler(cancel_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BCancelClick);
  ConnectHandler(delete_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BDeleteClick);
  ConnectHandler(close_, &QPushButton::clicked, this, &TOwnRemindersEditForm::BCloseClick);
  // The window starts in browse mode: the date and day are disabled, the text is read-only, and
  // Edit and Close are visible.
  SetEditMode(false);
  ShowCurrent();
}

TOwnRemindersEditForm::~TOwnRemindersEditForm() = default;

void TOwnRemindersEditForm::ShowCurrent() {
  // With no reminders the fields keep whatever they held before, and Previous, Next and Edit are
  // disabled.
  const bool any = !editor_->Empty();
  if (any) {
    const services::OwnReminder& r = editor_->Current();
    period_->setText(r.period);
    date_->setDate(ToQDate(r.nextDate));
    day_->setValue(r.dayOfMonth);
    text_->setText(r.details);
    const bool day = services::AsksForDay(r.period);
    dateLabel_->setVisible(!day);
    date_->setVisible(!day);
    note_->setVisible(!day);
    note_->setText(services::DateNoteFor(r.period));
    dayLabel_->setVisible(day);
    day_->setVisible(day);
  }
  // Previous needs a position above 0 and Next a position below Count() - 1. With 3 reminders at
  // position 2, Next is off and Previous is on. Both stay off in edit mode.
  previous_->setEnabled(!editMode_ && any && editor_->Position() > 0);
  next_->setEnabled(!editMode_ && any && editor_->Position() + 1 < editor_->Count());
  edit_->setEnabled(any);
}

// Delete is enabled only in edit mode and Search only outside it; Save and Cancel replace Edit and
// Close while editing.
void TOwnRemindersEditForm::SetEditMode(bool on) {
  editMode_ = on;
  editLabel_->setVisible(on);
  date_->setEnabled(on);
  day_->setEnabled(on);
  text_->setReadOnly(!on);
  search_->setEnabled(!on);
  delete_->setEnabled(on);
  edit_->setVisible(!on);
  close_->setVisible(!on);
  save_->setVisible(on);
  cancel_->setVisible(on);
  // ShowCurrent runs last because it reads editMode_ to decide whether Previous and Next are
  // enabled.
  ShowCurrent();
}

void TOwnRemindersEditForm::BPreviousClick() {
  editor_->Previous();
  ShowCurrent();
}

void TOwnRemindersEditForm::BNextClick() {
  editor_->Next();
  ShowCurrent();
}

void TOwnRemindersEditForm::BSearchClick() {
  const std::vector<services::OwnReminder> all = editor_->All();
  // Grid row i is filled from All()[i] on every Search, and the editor's current position is then
  // preselected.
  grid_->setRowCount(static_cast<int>(all.size()));
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    grid_->setItem(i, 0, new QTableWidgetItem(all[i].period));
    grid_->setItem(i, 1, new QTableWidgetItem(all[i].details));
  }
  grid_->selectRow(editor_->Position());
  pages_->setCurrentIndex(1);
}

void TOwnRemindersEditForm::BSelectClick() {
  // The selected grid row goes straight to the editor as the new position before the view returns
  // to the single page.
  editor_->Select(grid_->currentRow());
  pages_->setCurrentIndex(0);
  ShowCurrent();
}

void TOwnRemindersEditForm::BEditClick() {
  // With no reminders there is nothing to edit, so edit mode is not entered.
  if (editor_->Empty()) return;
  SetEditMode(true);
  text_->setFocus();
}

void TOwnRemindersEditForm::BSaveClick() {
  const services::OwnSaveResult r =
      editor_->Save({editor_->Current().period, FromQDate(date_->date()), day_->value(), text_->text()});
  services::Show(r.notice);
  // A failed save keeps edit mode on and moves focus to the text field.
  if (!r.saved) return text_->setFocus();
  SetEditMode(false);
}

void TOwnRemindersEditForm::BCancelClick() { SetEditMode(false); }

void TOwnRemindersEditForm::BDeleteClick() {
  // Nothing happens unless the user answers Yes; Delete returns whether any reminder is left.
  if (ConfirmYesNo("Delete - Are you sure") != Answer::Yes) return;
  const bool left = editor_->Delete();
  InfoBox("Reminder Deleted");
  SetEditMode(false);
  if (left) return;
  InfoBox("No more reminders to display");
  // When the last reminder has been deleted the window closes through BCloseClick, so Finish still
  // runs.
  BCloseClick();
}

void TOwnRemindersEditForm::BCloseClick() {
  // finished_ makes Finish run only once, even if Close and reject both happen.
  if (!finished_) {
    finished_ = true;
    editor_->Finish();
  }
  accept();
}

void TOwnRemindersEditForm::reject() {
  // Closing by the frame or by Escape runs the same once-only Finish inside RunHandler before the
  // base reject closes the dialog.
  RunHandler([this] {
    if (!finished_) {
      finished_ = true;
      editor_->Finish();
    }
  });
  QDialog::reject();
}

}  // namespace lark
