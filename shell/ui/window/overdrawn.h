// "Overdrawn Warnings": the overdrawn accounts whose warning is set, shown
// at start-up.
#pragma once

#include <QDialog>

class QTableWidget;

namespace lark {
namespace data {
class TDM;
}

class ToverdrawnwarningForm : public QDialog {
  Q_OBJECT
 public:
  explicit ToverdrawnwarningForm(data::TDM& dm, QWidget* parent = nullptr);
  int RowCount() const;

 private:
  QTableWidget* grid_ = nullptr;
};

}  // namespace lark
