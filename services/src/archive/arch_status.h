// The rules of "Archive Status": the state of archiving in words and the
// number of archived and live transactions.
#pragma once

#include <QString>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

struct ArchStatus {
  QString status;     // "Archiving is turned on" / "... off"
  bool on = false;    // the two lines below are shown
  QString years;      // "Archiving records over 7 years old"
  QString nextRun;    // "Next Archive will take place on " + date
  int archived = 0;   // rows of TArchTransact
  int live = 0;       // rows of TTransact
};

ArchStatus ReadArchStatus(data::TDM& dm, TDateTime today);

}  // namespace lark::services
