// "Favourite Report Buttons": the four favourite buttons' reports, each
// picked from the twelve report functions.
#pragma once

#include <QDialog>

#include "shell/src/window/favourites.h"

class QComboBox;

namespace lark {

class TFavouriteButtonsChangeForm : public QDialog {
  Q_OBJECT
 public:
  // available: the functions that can open, the only ones offered.
  TFavouriteButtonsChangeForm(data::TDM& dm, const shell::Favourites& current, const QStringList& available,
                              QWidget* parent = nullptr);
  // The four choices stored by "Save".
  const shell::Favourites& Chosen() const { return chosen_; }

  void BSaveClick();

 private:
  data::TDM& dm_;
  QComboBox* lists_[4] = {};
  shell::Favourites chosen_;
};

}  // namespace lark
