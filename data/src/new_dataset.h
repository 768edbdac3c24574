// A new data set in a directory: the eight database files, their tables and
// initial rows. Used by `larkdb new-dataset`.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lark::data {

struct NewUser;
class TDM;

// The English month name ("April") for a name in any case or a number 1..12;
// empty for anything else.
std::string StartMonthName(const std::string& text);

// Creates dir when missing. The files are built in a folder inside dir and
// moved into place once all are whole, so a data set appears complete or not
// at all; a run stopped during the build is begun again, one stopped during
// the move is finished. Refuses (false, with a message naming what is in the
// way) when any of the eight files exists already, so nothing is
// overwritten, or when month is given but is no month. With a month it is
// stored as "finmonth" first. With firstUser that user is stored in the
// files before they are moved into place, so no data set appears without
// it; a user that cannot be stored makes the whole run fail. A rerun that
// finishes a stopped move keeps the user the stopped run stored. Needs no data
// module to exist; makes and drops one of its own.
// The files of a data set that `dir` (ending in "/") lacks; all eight for a
// folder without one, none for a whole data set.
std::vector<std::string> MissingDataSetFiles(const std::string& dir);

// The building aside and moving into place of MakeNewDataset for a data set
// that `build` writes: it gets a data module bound to the folder aside (no
// file made yet) and writes all eight files there. The same refusals and the
// same finishing of a stopped move; a throw from build leaves nothing.
bool BuildDatasetAside(const std::string& dir, const std::function<void(TDM&)>& build, std::string* error);

bool MakeNewDataset(const std::string& dir, const std::string& month, std::string* error,
                    const NewUser* firstUser = nullptr);

}  // namespace lark::data
