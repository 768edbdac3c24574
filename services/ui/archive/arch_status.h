// "Archive Status": whether archiving is on, the age of the rows it
// archives, the day of the next run, and the archived and live rows.
#pragma once

#include <QDialog>

#include "common/src/datetime.h"

class QLabel;
class QLineEdit;

namespace lark {
namespace data {
class TDM;
}

class TArchStatusForm : public QDialog {
  Q_OBJECT
 public:
  TArchStatusForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  QLabel* LaBStatus = nullptr;
  QLabel* LaBYears = nullptr;
  QLabel* LabNextArch = nullptr;
  QLineEdit* EdArchived = nullptr;
  QLineEdit* EdLive = nullptr;
};

}  // namespace lark
