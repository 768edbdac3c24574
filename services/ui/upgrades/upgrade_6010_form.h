// The table-upgrade window "Upgrade to 6010": runs the upgrade when first
// shown, showing each step in LStatus and the bar, then closes itself after
// 100 ms. The rules are in services/src/upgrades/upgrade_6010_form.h.
#pragma once

#include <QDialog>

#include "common/src/datetime.h"
#include "services/src/upgrades/upgrade_6010_form.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace lark::data {
class TDM;
}

namespace lark {

class TUpgrade6010Form : public QDialog {
 public:
  TUpgrade6010Form(data::TDM& dm, int fromBuild, TDateTime today, int programBuild, const QString& registryKey,
                   QWidget* parent = nullptr);

  void FormActivate();
  void Timer1Timer();
  const services::UpgradeOutcome& Outcome() const { return outcome_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  services::Upgrade6010 rules_;
  int fromBuild_;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QTimer* timer_ = nullptr;
  bool ran_ = false;
  services::UpgradeOutcome outcome_;
};

}  // namespace lark
