// "Archiving...": the progress window of an archive run. A second after it
// is shown its timer starts the run on a worker thread; the counters follow
// the run through queued signals, as only this window's thread may touch
// its widgets. "Cancel" stops the run after the row in hand: what was moved
// stays moved. Five seconds after the run the window closes itself.
#pragma once

#include <QDialog>
#include <atomic>
#include <memory>

#include "common/src/datetime.h"
#include "services/src/archive/archive_form.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace lark {
namespace data {
class TDM;
}

class TArchiveForm : public QDialog {
  Q_OBJECT
 public:
  // The run starts once the window has been shown; CBThreadRun is checked.
  TArchiveForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);
  // Waits for a run still going, after asking it to stop.
  ~TArchiveForm() override;

  // Milliseconds before the run starts and before the window closes after it.
  void SetDelays(int startMs, int closeMs);
  bool Running() const;
  const services::ArchiveOutcome& Outcome() const { return outcome_; }

  void TimerWaitTimer();
  void BCancelClick();
  // Closing the window by its frame or Escape while the run goes on asks it
  // to stop; the window closes after the run.
  void reject() override;

  QLineEdit* EdRectot = nullptr;
  QLineEdit* EDRecDone = nullptr;
  QLineEdit* EdRecArch = nullptr;
  QLineEdit* EdNewRec = nullptr;
  QLineEdit* EdAccCount = nullptr;
  // Transactions processed of those live at the start.
  QProgressBar* PBArchive = nullptr;
  QCheckBox* CBThreadRun = nullptr;
  QTimer* TimerWait = nullptr;
  QPushButton* BCancel = nullptr;

 signals:
  // Emitted by the worker thread, received on the window's thread.
  void Progressed(int processed, int archived);
  void RunEnded();

 private:
  void ShowProgress(int processed, int archived);
  void Finish();
  void StartRun();

  services::ArchiveRun run_;
  std::atomic<bool> cancel_{false};
  QThread* worker_ = nullptr;
  services::ArchiveOutcome outcome_;
  int closeMs_ = 5000;
};

}  // namespace lark
