// The data module: the table-engine session "Ledgerlark", the eight databases
// of a data set and a table object for every persistent table, all set up from
// the schema catalogue. Start-up makes the program's one and hands it down;
// as the engine knows sessions by name, only one exists at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "data/src/schema_catalogue.h"
#include "engine/tbl.h"

namespace lark::data {

inline constexpr const char* kSessionName = "Ledgerlark";
// The marker file: a data directory is valid when it holds this file.
inline constexpr const char* kMarkerFile = "Lookups.sdb";

enum class BindResult {
  Bound,           // "Lookups.sdb" exists; databases bound
  MarkerMissing,   // "Lookups.sdb" missing; databases bound all the same
  DataPathError,   // the data directory read "ERROR"; the error box was shown
};

class TDM {
 public:
  TDM();
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  engine::TTblSession& Session() { return session_; }
  // By name, e.g. "EDLookups"; throws std::out_of_range for an unknown name.
  engine::TTblDatabase& Database(const std::string& name);
  // All eight, for a batch of commits over the whole data set.
  std::vector<engine::TTblDatabase*> AllDatabases();
  // The table object by its data-module name ("TAccounts", "TCostCode",
  // "TCostCodeList3"...), matched without regard to case.
  engine::TTblTable& Table(const std::string& object);
  std::vector<std::string> TableObjectNames() const;

  // Points the eight databases at dataDir (ending in "/") with the database
  // password and gives each table its default current index. Opens nothing.
  // The data directory "ERROR" shows "Registry Error - Data Path Error".
  BindResult BindDatabases(const std::string& dataDir);
  // The file names of the eight that are not in the data directory.
  std::vector<std::string> MissingDatabaseFiles() const;
  // Connects the eight databases, so that a damaged file or a wrong password
  // shows before anything is written; the error names the file. Returns the
  // files that could only be opened read-only.
  std::vector<std::string> OpenDatabases();
  // Closes the eight databases, each copying its journal into its file.
  // Every whole operation is saved before this: a failure here (a copy into
  // a file, the sync of an emptied journal) loses nothing, as the journal
  // keeps what was saved and the next open finishes the copy. Returns those
  // failures, one line each, for the caller to tell as a warning.
  std::vector<std::string> CloseDatabases();
  // The warning for one such failure: the work is saved, what failed.
  static std::string SavedButClosingFailed(const std::string& failure);
  // Creates the eight database files (bound first), then every table, one
  // database at a time.
  void CreateDatabases();
  // Writes the rows a new data set starts with; the financial year is the one
  // containing today for a year starting in finStartMonth (1..12).
  void FillNewDatabases(int finStartMonth, TDateTime today);
  // The same for today, with the start month stored as "finmonth" (April
  // when none is stored), as first-time setup stores it beforehand.
  void FillNewDatabases();

  const std::string& DataDir() const { return dataDir_; }

 private:
  engine::TTblSession session_;
  std::map<std::string, std::unique_ptr<engine::TTblDatabase>> databases_;
  std::map<std::string, std::unique_ptr<engine::TTblTable>> tables_;  // lower-case object name
  std::string dataDir_;
};

// The files that belong together and travel together, by name: the eight
// database files, each with its journal while there is one, and the commit
// log; with how to move a data set.
std::string TravelTogetherText();

// Gives `t` the fields and indexes of a catalogue or cache definition.
void AddDefinitions(engine::TTblTable& t, const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes);

// Points `t` read-only at the stored table behind dm's table object
// `object`: a walk on it leaves that object's current row alone.
void ReadOnlyHandle(TDM& dm, engine::TTblTable& t, const std::string& object);

// The month financial years start in as stored in "finmonth"; April when
// none is stored.
int StoredFinStartMonth(TDM& dm);

// Today's date (whole day) from the system clock.
TDateTime Today();
// 1..12 for "January".."December" (exact case), 0 otherwise.
int MonthNumber(const std::string& englishName);

}  // namespace lark::data
