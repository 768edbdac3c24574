/*
 * Keeps the four favourite report buttons in the settings, stores defaults when none are set, maps
 * a favourite's caption to its report button through the main-menu tables, and builds the lists of
 * the change window.
 */
#include "shell/src/window/favourites.h"

#include "data/src/settings_db.h"
#include "shell/src/window/main_menu.h"

namespace lark::shell {

const QStringList& FavouriteFunctions() {
  static const QStringList names = {"Display Balances",   "Monthly Status",      "Balance Overview",
                                    "Balance History",    "Reconcile Statement", "Statement",
                                    "Find Transactions",  "Financial Summary",   "Cost Code Summary",
                                    "Cost Code In Detail", "Cost Code Analysis", "Balance Forecast"};
  return names;
}

const Favourites& DefaultFavourites() {
  static const Favourites d = {"Display Balances", "Statement", "Find Transactions", "Cost Code In Detail"};
  return d;
}

namespace {
QString Key(int i) { return "FavBut" + QString::number(i + 1); }
}  // namespace

Favourites LoadFavourites(data::TDM& dm) {
  // Only the first key is tested: when it is empty, all four keys are overwritten with the
  // defaults, even if later ones held values.
  if (settingsDB::GetText(dm, Key(0)).isEmpty()) SaveFavourites(dm, DefaultFavourites());
  Favourites f;
  for (int i = 0; i < 4; ++i) f[i] = settingsDB::GetText(dm, Key(i));
  return f;
}

void SaveFavourites(data::TDM& dm, const Favourites& favourites) {
  for (int i = 0; i < 4; ++i) settingsDB::SetText(dm, Key(i), favourites[i]);
}

QString ReportButtonFor(const QString& caption) {
  // A caption outside the twelve functions returns empty before any search, so an empty or unknown
  // favourite finds no button.
  if (!FavouriteFunctions().contains(caption)) return {};
  for (const ReportPage& p : ReportPages())
    for (const ButtonEntry& b : p.buttons)
      if (caption == b.caption) return b.name;
  return {};
}

FavouriteChoice FavouriteChoiceFor(const Favourites& current, const QStringList& available) {
  FavouriteChoice c;
  for (const QString& f : FavouriteFunctions())
    if (available.isEmpty() || available.contains(f)) c.items << f;
  // indexOf gives -1 for a favourite that is empty or was left out of the items because it is not
  // available.
  for (int i = 0; i < 4; ++i) c.selected[i] = c.items.indexOf(current[i]);
  return c;
}

}  // namespace lark::shell
