// "Find Automatic Transaction" (TFindAutoForm): the instruction edit windows
// fill its sorted list with details texts and set Mode to their kind ("cred",
// "debt", "tran"); it answers "found" with the chosen text, or "canc".
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

namespace lark::ledger {

class TFindAutoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFindAutoForm(QWidget* parent = nullptr);

  void SetMode(const QString& mode);
  QString Mode() const;
  // Fills the list sorted and selects its first entry.
  void SetDetails(QStringList details);
  QString ChosenDetails() const;

  void Button1Click();
  void Button2Click();

 private:
  QLabel* mode_ = nullptr;
  QComboBox* details_ = nullptr;
};

}  // namespace lark::ledger
