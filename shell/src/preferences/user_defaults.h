// The rules of the preferences window: the defaults and options the settings
// store holds with the lists they are chosen from, their saving, and the
// editing of the short codes' details.
#pragma once

#include <QString>
#include <QStringList>

#include "common/src/datetime.h"
#include "data/src/no_cost_code.h"

namespace lark::data {
class TDM;
class Tdc;
}
namespace lark::engine {
class TTblTable;
}

namespace lark::shell {

using data::kNoCostCode;
inline constexpr char kDefaultsSaved[] = "Defaults Saved Successfully";
inline constexpr int kShortDetailsLength = 44;

// What each list offers; every list but the currencies is sorted by the
// user's locale.
struct PreferenceLists {
  QStringList accounts;   // the active accounts
  QStringList costCodes;  // those of today's financial year, and kNoCostCode
  QStringList depositTypes;
  QStringList withdrawTypes;
  QStringList currencies;  // in table order
};

// The window's values; an empty text is a list without a selection.
struct Preferences {
  QString account;
  QString costCode;
  QString depositType;
  QString withdrawType;
  QString currency;
  bool warnOverdrawn = true;
  bool similarWarnings = true;
  bool security = true;
  int pendDays = 7;
};

struct ShortCode {
  QString code;
  QString details;
};

class UserDefaults {
 public:
  // Reads the lists and the stored values. A stored text is shown only when
  // a list holds it exactly (letter case included); a cost code that is not
  // there shows as kNoCostCode. The three warnings and the security option
  // are stored as set when the store has none of them yet, so opening the
  // window makes them explicit.
  // dc, the cache module whose short-code copy CloseShortCodes renews, may
  // be nullptr when there is none.
  UserDefaults(data::TDM& dm, data::Tdc* dc, TDateTime today);

  const PreferenceLists& Lists() const { return lists_; }
  const Preferences& Stored() const { return stored_; }

  // Stores every value, an empty list selection as an empty text; returns
  // the message to show.
  QString Save(const Preferences& p);

  // The short codes for the grid: the data module's TFastDetails, open in
  // code order until CloseShortCodes.
  engine::TTblTable& OpenShortCodes();
  // The current row of that table.
  ShortCode CurrentShortCode();
  // Stores the details (blanks trimmed) of the code.
  void SaveShortCode(const ShortCode& s);
  // Closes the table and makes the short-code cache a copy of it.
  void CloseShortCodes();

 private:
  data::TDM& dm_;
  data::Tdc* dc_;
  PreferenceLists lists_;
  Preferences stored_;
};

}  // namespace lark::shell
