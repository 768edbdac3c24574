// "Find Account": the account chooser. Lists the active accounts (all of
// them with "Display closed accounts as well"), the default account
// preselected; "Search" closes with the chosen name.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class TAccFindForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAccFindForm(data::TDM& dm, QWidget* parent = nullptr);

  // Ticks "Display closed accounts as well" as given and hides it.
  void PresetClosed(bool includeClosed);
  // The account chosen; empty when none is.
  QString ChosenName() const;
  // The caption of the choosing button ("Search" unless a caller names its
  // action).
  void SetSearchCaption(const QString& caption);

  void CBShowClosedClick();
  void BSearchClick();

 private:
  data::TDM& dm_;
  QComboBox* accName_ = nullptr;
  QCheckBox* showClosed_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace lark::ledger
