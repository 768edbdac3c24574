// "Select Cost Code" (TFindCCForm): one cost code of the financial year of a
// date, for the caller that opened it. The caller, the date text and "In" or
// "Out" come in with the constructor.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

class TFindCCForm : public QDialog {
  Q_OBJECT
 public:
  TFindCCForm(data::TDM& dm, data::Tdc& dc, const QString& caller, const QString& tranDate, const QString& inOut,
              QWidget* parent = nullptr);

  void FormActivate();
  // The chosen cost code; empty when none is.
  QString Chosen() const;

  // The dialog run modally; nothing when cancelled.
  static std::optional<QString> Ask(QWidget* parent, data::TDM& dm, data::Tdc& dc, const QString& caller,
                                    const QString& tranDate, const QString& inOut);

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  QString caller_, tranDate_, inOut_;
  QComboBox* costCode_ = nullptr;
};

}  // namespace lark::ledger
