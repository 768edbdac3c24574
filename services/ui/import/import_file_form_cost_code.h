// "Select New Cost Code" (TImportGetCostCodeForm): the cost code of one
// review row of the import, from the cost codes of the financial year of
// the row's date and "[none]"; OK writes it into the row.
#pragma once

#include <QDialog>

#include "services/src/import/import_file_form.h"

class QComboBox;

namespace lark {

class TImportGetCostCodeForm : public QDialog {
 public:
  TImportGetCostCodeForm(services::ImportFileForm& rules, int row, QWidget* parent = nullptr);
  void BokClick();

 private:
  services::ImportFileForm& rules_;
  int row_;
  QComboBox* costCode_ = nullptr;
};

}  // namespace lark
