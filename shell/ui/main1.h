// The main window. Start-up runs in FormActivate, once, when the window is
// first activated; shut-down in FormClose, when it closes.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "shell/src/startup_sequence.h"

class QLabel;
class QTabWidget;

namespace lark {

class Tmain1 : public QMainWindow, public shell::StartupView {
  Q_OBJECT
 public:
  explicit Tmain1(QWidget* parent = nullptr);
  ~Tmain1() override;

  bool activated() const { return activated_; }
  // Filled by the subsystems before the window is shown.
  shell::StartupHooks& Hooks() { return sequence_->Hooks(); }
  // Ends the program after a fatal start-up failure; tests replace it.
  std::function<void(int exitCode)> endProgram;
  shell::StartupResult startupResult() const { return result_; }

  // StartupView.
  void HideButtons() override;
  void ShowButtons() override;
  void SetDataDirField(const QString& text) override;
  QString DataDirField() const override;
  void SetVersionLabel(const QString& text) override;
  void SetDateLabel(const QString& text) override;
  void SetUserField(const QString& text) override;
  void SetLevelField(const QString& text) override;
  QString LevelField() const override;
  void SelectFirstPage() override;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormActivate();
  void FormClose();

  bool activated_ = false;
  bool starting_ = false, closeRequested_ = false;
  shell::StartupResult result_ = shell::StartupResult::Fatal;
  std::unique_ptr<shell::StartupSequence> sequence_;
  QLabel* versionLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QLabel* userField_ = nullptr;
  QLabel* levelLabel_ = nullptr;
  QLabel* levelField_ = nullptr;
  QLabel* dataDirLabel_ = nullptr;
  QLabel* dataDirField_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

}  // namespace lark
