// The four favourite buttons of the main window: which report each one runs,
// kept in the settings "FavBut1" to "FavBut4", and the change window's rules.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace lark::data {
class TDM;
}

namespace lark::shell {

using Favourites = std::array<QString, 4>;

// The twelve report functions a favourite can hold, in list order; each is
// the caption of a report button.
const QStringList& FavouriteFunctions();
// The four defaults stored when "FavBut1" is empty.
const Favourites& DefaultFavourites();

// Reads "FavBut1".."FavBut4", storing the defaults first when "FavBut1" is
// empty.
Favourites LoadFavourites(data::TDM& dm);
void SaveFavourites(data::TDM& dm, const Favourites& favourites);

// The name of the report button whose caption equals `caption`, empty when
// none does (such a favourite does nothing).
QString ReportButtonFor(const QString& caption);

// TFavouriteButtonsChangeForm: each list holds those of the twelve functions
// that can open (all of them when `available` is empty) and starts on the
// current favourite (-1 when it is none of them).
struct FavouriteChoice {
  QStringList items;
  std::array<int, 4> selected{};
};
FavouriteChoice FavouriteChoiceFor(const Favourites& current, const QStringList& available = {});

}  // namespace lark::shell
