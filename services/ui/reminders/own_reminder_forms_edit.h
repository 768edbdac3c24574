// "Edit / Delete own reminders": one reminder at a time in the order of
// period and text, a search grid of all of them, and an edit mode in which
// the date or day and the text change or the reminder is deleted.
#pragma once

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace lark::data {
class TDM;
}

namespace lark {
namespace services {
class Reminders;
class OwnReminderEditor;
}  // namespace services

class TOwnRemindersEditForm : public QDialog {
  Q_OBJECT
 public:
  TOwnRemindersEditForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent = nullptr);
  ~TOwnRemindersEditForm() override;

  bool EditMode() const { return editMode_; }

  void BPreviousClick();
  void BNextClick();
  void BSearchClick();
  void BSelectClick();
  void BEditClick();
  void BSaveClick();
  void BCancelClick();
  void BDeleteClick();
  void BCloseClick();
  // Closing the window by its frame or Escape closes it as "Close" does.
  void reject() override;

 private:
  void ShowCurrent();
  void SetEditMode(bool on);

  std::unique_ptr<services::OwnReminderEditor> editor_;
  bool editMode_ = false;
  bool finished_ = false;
  QStackedWidget* pages_ = nullptr;
  QLineEdit* period_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QDateEdit* date_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* dayLabel_ = nullptr;
  QSpinBox* day_ = nullptr;
  QLineEdit* text_ = nullptr;
  QLabel* editLabel_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* delete_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

}  // namespace lark
