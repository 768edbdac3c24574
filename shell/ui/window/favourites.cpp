/*
 * Edits which report each of the four favourite buttons runs. Each combo box holds the choices
 * computed from the current favourites and the available functions, preselected from them. Save
 * copies the four texts into the chosen set, stores it through the data module and accepts.
 */
#include "shell/ui/window/favourites.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

TFavouriteButtonsChangeForm::TFavouriteButtonsChangeForm(data::TDM& dm, const shell::Favourites& current,
                                                         const QStringList& available, QWidget* parent)
    : QDialog(parent), dm_(dm), chosen_(current) {
  setObjectName("FavouriteButtonsChangeForm");
  setWindowTitle("Favourite Report Buttons");
  auto* l = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  const shell::FavouriteChoice choice = shell::FavouriteChoiceFor(current, available);
  // Lists are named CBFav1 to CBFav4; choice.selected[i] gives list i's starting index.
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "CBFav" + QByteArray::number(i + 1);
    lists_[i] = ui::MakeList(this, name.constData());
    lists_[i]->addItems(choice.items);
    lists_[i]->setCurrentIndex(choice.selected[i]);
    form->addRow("Favourite " + QString::number(i + 1), lists_[i]);
  }
  l->addLayout(form);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, l, {"BSave", "Save", "BCancel", "Cancel"});
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TFavouriteButtonsChangeForm::BSaveClick);
}

void TFavouriteButtonsChangeForm::BSaveClick() {
  // chosen_ starts as the current favourites, so after a cancel Chosen still returns them; only
  // Save overwrites all four and stores them before closing.
  for (int i = 0; i < 4; ++i) chosen_[i] = lists_[i]->currentText();
  shell::SaveFavourites(dm_, chosen_);
  accept();
}

}  // namespace lark
