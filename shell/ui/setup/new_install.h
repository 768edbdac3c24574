// "Welcome to Ledgerlark": the first-time setup wizard. Six panels, one at a
// time: welcome (with the import offer when an older version is installed),
// financial year, data location, creating files, first user, complete. It
// may close only once the first user is stored, or when the user chose the
// import, which ends the program.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lark {

struct RunContext;

class TNewInstallForm : public QDialog {
  Q_OBJECT
 public:
  enum Panel { Welcome, FinancialYear, DataLocation, CreatingFiles, FirstUser, Complete };

  // v5Installed shows the import button and captions the first "Next" "No
  // Import". The data directory chosen is recorded in run.
  TNewInstallForm(RunContext& run, bool v5Installed, QWidget* parent = nullptr);

  int CurrentPanel() const;
  // Whether the user chose to import (the program must end).
  bool ImportChosen() const { return importChosen_; }

  void ButPan1NextClick();
  void ButImportClick();
  void ButPan5NextClick();
  void ButChangeLocClick();
  void ButPan2NextClick();
  void ButPan3NextClick();
  void PasswordChange();
  void ButPan4NextClick();
  void Butpan5CompleteClick();

  // Replaceable for tests: the directory chooser (returns the chosen
  // directory, or nothing when cancelled) and starting the import program.
  std::function<std::optional<QString>(const QString& start, const QString& addDir)> chooseDirectory;
  std::function<bool()> startImport;

  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool MayClose() const;
  void Show(Panel p);

  RunContext& run_;
  QStackedWidget* panels_ = nullptr;
  QPushButton* butImport_ = nullptr;
  QPushButton* butPan1Next_ = nullptr;
  QComboBox* finYear_ = nullptr;
  QLineEdit* dataPath_ = nullptr;
  QLineEdit* status_ = nullptr;
  QPushButton* butPan3Next_ = nullptr;
  QLineEdit* userName_ = nullptr;
  QLineEdit* pass_ = nullptr;
  QLineEdit* pass2_ = nullptr;
  QLineEdit* question_ = nullptr;
  QLineEdit* answer_ = nullptr;
  QLabel* labPass_ = nullptr;
  QCheckBox* closeOk_ = nullptr;
  bool importChosen_ = false;
  bool dataSetMade_ = false;
};

}  // namespace lark
