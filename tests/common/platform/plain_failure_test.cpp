// The engine's failures in the words a user reads: no class or function
// names, the file where one is known, what went wrong and what to do.
#include "common/src/plain_failure.h"

#include <gtest/gtest.h>

#include <regex>

namespace lark::platform_plain_failure_test {
namespace {

// One engine message and the phrases its plain version must contain; each phrase is matched as a
// substring, so their order and the wording around them are free.
struct Case {
  const char* engine;
  std::vector<const char*> says;  // each must appear in the plain text
};

// Where the engine message carries a path, as in the /data/lark/Bank.dat cases, the plain text
// must repeat it; most cases also require a phrase saying what to do next.
TEST(PlainFailure, EngineMessagesBecomePlainWordsNamingTheFileAndWhatToDo) {
  const std::vector<Case> cases = {
      {"Error in TTblDataSet.InternalPost - table is read only.", {"read-only", "Close the other copy"}},
      {"TSingleFileContainer - database file is opened read only.", {"read-only"}},
      {"/data/lark/Bank.dat: TTblDatabase.Open - Invalid password or corrupted database file.",
       {"password does not match", "The file is /data/lark/Bank.dat.", "restore"}},
      {"Error in TTblDataManager.ReadBLOBValue - crc error", {"damaged", "larkdb check", "backup"}},
      {"Cannot write file \"/data/lark/Bank.dat\": No space left on device",
       {"disk holding /data/lark/Bank.dat is full", "Free some space"}},
      {"Cannot create file /media/stick/Ledger.dat. Permission denied",
       {"could not create the file /media/stick/Ledger.dat: Permission denied", "may write"}},
      {"Cannot lock database file '/data/lark/Secure.dat': Resource temporarily unavailable",
       {"could not lock the file /data/lark/Secure.dat"}},
      {"TTblDataSet.InternalPost - key violation.\r\nTable name = \"TAccounts\", Index = \"Primary\"",
       {"same key", "TAccounts", "try again"}},
      {"Error in TTblDataSet.OpenIndex - index \"ByDate\" not found!", {"index \"ByDate\" not found", "restore"}},
      {"TTblTable: Cannot open table 'TTransact'. DatabaseName = Bank, DatabaseFileName = /d/Bank.dat, "
       "InMemory = 0. - Native error: 00004",
       {"Cannot open table 'TTransact')"}},
  };
  // Matches engine-internal wording: the TTbl and TSingleFile class prefixes, "Error in T", native
  // error codes, Internal followed by a capital letter as in InternalPost, and the "DatabaseName
  // =" dump. None of it may survive in the plain text.
  const std::regex internal("TTbl|TSingleFile|Error in T|Native error|Internal[A-Z]|DatabaseName =");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const std::string plain = PlainFailureText(c.engine);
    EXPECT_FALSE(std::regex_search(plain, internal)) << plain;
    // On a failure the whole plain text is printed, which shows at once which phrase is missing.
    for (const char* part : c.says) EXPECT_NE(plain.find(part), std::string::npos) << plain;
  }
}

// Text without engine wording, including one with a path and one with a date, must come back
// character for character.
TEST(PlainFailure, TheProgramsOwnMessagesPassUnchanged) {
  for (const char* own : {"No Reminders to edit", "'31/04/2026' is not a valid date and time",
                          "/home/me/lark/: the folder holds part of a data set", "Read only what you need."}) {
    EXPECT_EQ(PlainFailureText(own), own);
  }
}

}  // namespace
}  // namespace lark::platform_plain_failure_test

