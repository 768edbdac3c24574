// The "Data Import" window of carrydown: starts the import on a worker
// thread, shows its status line and both progress bars through queued
// signals, and starts the main program when closed. The rules are in
// importer/src/carrydown/data_import_form.h.
#pragma once

#include <QDialog>
#include <QThread>
#include <functional>

#include "importer/src/carrydown/command_line.h"
#include "importer/src/carrydown/data_import_form.h"

class QLineEdit;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace lark {

class TDataImportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDataImportForm(const importer::CarrydownArgs& args, QWidget* parent = nullptr);
  ~TDataImportForm() override;

  // Starts the main program; replaceable for tests. False when it could not start.
  std::function<bool()> startMain;

  void BStartClick();
  void BCloseClick();
  bool Finished() const { return finished_; }
  const importer::ImportOutcome& Outcome() const { return outcome_; }

 signals:
  void StatusText(const QString& text);
  void TableProgress(int value);
  void TableMaximum(int value);
  void OverallMaximum(int value);
  void OverallStep();
  void ErrorLines(const QString& lines);
  void Done();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ImportDone();

  importer::CarrydownArgs args_;
  QLineEdit* status_ = nullptr;
  QProgressBar* table_ = nullptr;
  QProgressBar* overall_ = nullptr;
  QLabel* passHeading_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* close_ = nullptr;
  QThread* worker_ = nullptr;
  importer::ImportOutcome outcome_;
  bool finished_ = false;
};

}  // namespace lark
