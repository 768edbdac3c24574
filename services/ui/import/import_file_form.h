// "Import from file" (TImportGetFileForm): the window over ImportFileForm,
// in three stages, each a panel: account and file (Panelstage1), the CSV
// column mapping with the file's first lines and the sample line's values
// of the chosen columns (PanelCSVPrep, CSV only), and the review grid with
// "Run Import" (PanelGrid). Rows to post are green, error rows red with
// their reason; "Import?" takes "y" or "n"; a double click changes a row's
// cost code (TImportGetCostCodeForm). Above the grid the review asks what
// the file cannot tell (day or month first, money out or in), asks to
// confirm a file in another currency, and compares the balance after the
// import with the statement's own. A progress bar moves while a long file
// is reviewed and posted.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "services/src/import/import_file_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;

namespace lark {

class ImportRowsModel;

class TImportGetFileForm : public QDialog {
 public:
  // `registryKey`: where "LastImportDir" is kept (under HKCU).
  TImportGetFileForm(data::TDM& dm, data::Tdc& dc, ledger::TBalanceWatchs* watch, const QString& registryKey,
                     QWidget* parent = nullptr);
  ~TImportGetFileForm() override;

  void FormCreate();
  void BSelectFileClick();
  void BLoadfromfileClick();
  void BScanLineClick();
  void CBFieldSeparatorChange();
  void CBSeparateChange();
  void MappingChange();
  void BCSVPrepBackClick();
  void BcsvPrepImportClick();
  void CBOfxAccountChange();
  void CBSortDateClick();
  void DBGrid1DblClick(int row);
  void BImportClick();
  void BDayFirstClick();
  void BMonthFirstClick();
  void BMoneyOutClick();
  void BMoneyInClick();

  services::ImportFileForm& Rules() { return *rules_; }
  // The open-file dialog; replaceable so that tests need no modal loop.
  // Returns the chosen path, or nothing when cancelled.
  std::function<QString(const QString& startDir)> chooseFile;
  // The cost code dialog for a row; replaceable for the same reason.
  std::function<void(int row)> changeCostCode;

 private:
  QWidget* MakeStage1();
  QWidget* MakeMapping();
  QWidget* MakeGrid();
  void ShowStage(QWidget* panel);
  void FillMapping();  // the controls from the rules' mapping
  services::CsvMapping MappingOfControls() const;
  void ShowExamples();
  void ToGrid();
  void RefreshGrid();
  void UpdateCounts();
  void ShowQuestions();

  data::TDM& dm_;
  data::Tdc& dc_;
  QString registryKey_;
  std::unique_ptr<services::ImportFileForm> rules_;
  bool filling_ = false;

  QWidget* stage1_ = nullptr;
  QWidget* mapping_ = nullptr;
  QWidget* grid_ = nullptr;
  QComboBox* accName_ = nullptr;
  QLineEdit* fileName_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* next_ = nullptr;
  QLineEdit* firstLine_ = nullptr;
  QLineEdit* secondLine_ = nullptr;
  QCheckBox* header_ = nullptr;
  QSpinBox* skip_ = nullptr;
  QComboBox* fieldSep_ = nullptr;
  QComboBox* dateCol_ = nullptr;
  QComboBox* detailsCol_ = nullptr;
  QComboBox* creditCol_ = nullptr;
  QComboBox* debitCol_ = nullptr;
  QComboBox* directionCol_ = nullptr;
  QLabel* creditLabel_ = nullptr;
  QLabel* debitLabel_ = nullptr;
  QCheckBox* split_ = nullptr;
  QComboBox* dateSep_ = nullptr;
  QComboBox* dateFormat_ = nullptr;
  QComboBox* decimal_ = nullptr;
  QLineEdit* dateExample_ = nullptr;
  QLineEdit* detailsExample_ = nullptr;
  QLineEdit* creditExample_ = nullptr;
  QLineEdit* debitExample_ = nullptr;
  QLabel* remembered_ = nullptr;
  QComboBox* ofxAccount_ = nullptr;
  QLabel* ofxLabel_ = nullptr;
  QTableView* view_ = nullptr;
  ImportRowsModel* model_ = nullptr;
  QCheckBox* sortDate_ = nullptr;
  QLabel* counts_ = nullptr;
  QLabel* question_ = nullptr;
  QPushButton* dayFirst_ = nullptr;
  QPushButton* monthFirst_ = nullptr;
  QPushButton* moneyOut_ = nullptr;
  QPushButton* moneyIn_ = nullptr;
  QCheckBox* currency_ = nullptr;
  QLabel* balanceCheck_ = nullptr;
  QLabel* unsure_ = nullptr;
  QLabel* importing_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* import_ = nullptr;
};

}  // namespace lark
