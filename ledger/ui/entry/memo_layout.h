// "Information": the report of an entry window, one centred line per
// "|"-separated part of the text, with a single "Ok" button.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace lark::ledger {

class Tdialogmemoform : public QDialog {
  Q_OBJECT
 public:
  explicit Tdialogmemoform(QWidget* parent = nullptr);

  // Shows `text` modally; QDialog::Rejected for an empty text.
  static int ShowText(const QString& text, QWidget* parent = nullptr);

  // Receives the text before the window is shown.
  QLineEdit* textin() const { return textin_; }
  // Lays the text out; an empty one says "No text found" and closes the
  // window with Cancel.
  void FormActivate();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLineEdit* textin_ = nullptr;
  QTextEdit* memo_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool laidOut_ = false;
};

}  // namespace lark::ledger
