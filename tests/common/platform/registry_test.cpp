/*
 * Tests the settings store that keeps registry-style keys and values in one ini file per root
 * inside a configuration folder, reached through the KLVRegUtils, registry and KLVFileUtils
 * helpers. The fixture points LEDGERLARK_CONFIG_DIR at a fresh temporary folder for every test and
 * clears the two password variables, so each test starts with no keys and no overrides. Reads
 * report failure in-band: "ERROR" for a missing key, an empty string for a missing value, and 0
 * for a missing integer. The last test checks the start values of a new RunContext.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/qt/run_context.h"
#include "common/qt/secrets.h"
#include "common/qt/klv_file_utils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/registry_store.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/silent_abort.h"

namespace platform_registry_test {

using namespace lark;
using namespace lark::KLVRegUtils;

namespace {

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Set before any store call because the store finds its folder through this variable; TearDown
    // removes it again.
    qputenv("LEDGERLARK_CONFIG_DIR", dir_.path().toUtf8());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    qunsetenv("LEDGERLARK_V5_PASSWORD");
  }
  void TearDown() override { qunsetenv("LEDGERLARK_CONFIG_DIR"); }
  // Returns an empty string when the file cannot be opened, so a missing file and an empty file
  // read the same.
  QString FileText(const char* name) {
    QFile f(dir_.path() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir_;
};

// Only the two full names and the HKLM/HKCU abbreviations are accepted, in any case; a trailing
// space or a partial name such as "hkey_local" fails.
TEST_F(Registry, RecognisesExactlyFourRootSpellings) {
  for (const char* r : {"HKEY_LOCAL_MACHINE", "hklm", "HKLM", "hkey_current_user", "Hkey_Current_User", "HKCU"})
    EXPECT_TRUE(IsKnownRoot(r)) << r;
  for (const char* r : {"", "HKCR", "HKEY_CLASSES_ROOT", "hkey_local", "HKLM ", "HKU"})
    EXPECT_FALSE(IsKnownRoot(r)) << r;
}

TEST_F(Registry, ReadStringDistinguishesMissingKeyFromMissingValue) {
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
  // The key is created through a longer full path, yet the short key becomes readable, so the Reg
  // helpers add a fixed prefix to the key they are given.
  ASSERT_TRUE(registry::CreateKey(registry::Root::CurrentUser, "SOFTWARE/Marrowfen Software/Ledgerlark6"));
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "");
  ASSERT_TRUE(RegWriteString("HKCU", "Ledgerlark6", "DataPath", false, "/home/u/data/"));
  EXPECT_EQ(RegReadString("hkey_current_user", "Ledgerlark6", "DataPath"), "/home/u/data/");
  // The two roots are separate.
  EXPECT_EQ(RegReadString("HKLM", "Ledgerlark6", "DataPath"), "ERROR");
  // Each root has its own file, and writing under HKCU creates hkcu.ini in the config folder.
  EXPECT_TRUE(QFile::exists(dir_.path() + "/hkcu.ini"));
}

TEST_F(Registry, WriteCreatesTheKeyOnlyWhenAsked) {
  // With create set to false, a write to a missing key fails and leaves nothing behind; once a
  // create-true write has made the key, later writes with false succeed.
  EXPECT_FALSE(RegWriteString("HKLM", "Ledgerlark6", "Version", false, "6.1"));
  EXPECT_EQ(RegReadString("HKLM", "Ledgerlark6", "Version"), "ERROR");
  EXPECT_FALSE(RegWriteInteger("HKLM", "Ledgerlark6", "N", false, 5));
  EXPECT_TRUE(RegWriteString("HKLM", "Ledgerlark6", "Version", true, "6.1"));
  EXPECT_TRUE(RegWriteInteger("HKLM", "Ledgerlark6", "N", false, 5));
  EXPECT_EQ(RegReadString("HKLM", "Ledgerlark6", "Version"), "6.1");
  EXPECT_TRUE(RegWriteString("HKLM", "Ledgerlark6", "Version", false, "6.2"));
  EXPECT_EQ(RegReadString("HKLM", "Ledgerlark6", "Version"), "6.2");
}

TEST_F(Registry, KeysAndNamesIgnoreCase) {
  ASSERT_TRUE(RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, "/a/"));
  EXPECT_EQ(RegReadString("HKCU", "LEDGERLARK6", "datapath"), "/a/");
  ASSERT_TRUE(RegWriteString("HKCU", "ledgerLark6", "DATAPATH", false, "/b/"));
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "/b/");
  // Writes that differ only in case update one entry, so the name appears once in the file.
  EXPECT_EQ(FileText("hkcu.ini").count("DataPath", Qt::CaseInsensitive), 1);
}

TEST_F(Registry, IntegersAndStringsAreDistinct) {
  EXPECT_EQ(RegReadInteger("HKLM", "Ledgerlark6", "MainBuild"), 0);  // no key
  ASSERT_TRUE(RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, "6120"));
  // A value stored as text is never read as an integer, even when the text is numeric, while an
  // integer does read back as its decimal text.
  EXPECT_EQ(RegReadInteger("HKLM", "Ledgerlark6", "MainBuild"), 0);  // text, not an integer
  EXPECT_EQ(RegReadInteger("HKLM", "Ledgerlark6", "Other"), 0);      // no value
  ASSERT_TRUE(RegWriteInteger("HKLM", "Ledgerlark6", "Count", true, -42));
  EXPECT_EQ(RegReadInteger("hklm", "ledgerlark6", "count"), -42);
  EXPECT_EQ(RegReadString("HKLM", "Ledgerlark6", "Count"), "-42");
  const auto v = registry::ReadValue(registry::Root::LocalMachine, "SOFTWARE/Marrowfen Software/Ledgerlark6", "MainBuild");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, registry::Value::Type::String);
}

// Unknown roots throw SilentAbort. The two writes and RegReadString show no box, while
// RegReadInteger first shows one plain "Bad Root" box. Neither store file is created.
TEST_F(Registry, UnknownRootEndsTheActionSilently) {
  ScriptedPrompter p;
  EXPECT_THROW(RegReadString("HKCR", "Ledgerlark6", "DataPath"), SilentAbort);
  EXPECT_THROW(RegWriteString("HKEY_USERS", "Ledgerlark6", "DataPath", true, "x"), SilentAbort);
  EXPECT_THROW(RegWriteInteger("X", "Ledgerlark6", "N", true, 1), SilentAbort);
  EXPECT_TRUE(p.shown().empty());
  EXPECT_THROW(RegReadInteger("HKLMX", "Ledgerlark6", "N"), SilentAbort);
  ASSERT_EQ(p.shown().size(), 1u);
  EXPECT_EQ(p.shown()[0], (ScriptedPrompter::Shown{BoxKind::Plain, "Bad Root"}));
  EXPECT_FALSE(QFile::exists(dir_.path() + "/hkcu.ini"));
  EXPECT_FALSE(QFile::exists(dir_.path() + "/hklm.ini"));
}

TEST_F(Registry, DatesNeverWrittenReadAsFirstJanuary1900) {
  // A date is kept as a subkey Date-<name> holding Year, Month and Day integers; a missing part
  // reads as 1, so a never-written date is 1 January 1900 and a Year of 2024 alone reads as 1
  // January 2024.
  const TDateTime jan1900 = *EncodeDate(1900, 1, 1);
  EXPECT_EQ(RegReadDate("HKCU", "Ledgerlark6", "LastAcRun"), jan1900);
  ASSERT_TRUE(RegWriteInteger("HKCU", "Ledgerlark6/Date-LastAcRun", "Year", true, 2024));
  EXPECT_EQ(RegReadDate("HKCU", "Ledgerlark6", "LastAcRun"), *EncodeDate(2024, 1, 1));
  // The half day is dropped on write, so the date reads back as 29 February 2024 alone.
  ASSERT_TRUE(RegWriteDate("HKCU", "Ledgerlark6", "LastAcRun", *EncodeDate(2024, 2, 29) + 0.5));
  EXPECT_EQ(RegReadDate("HKCU", "Ledgerlark6", "LastAcRun"), *EncodeDate(2024, 2, 29));
  // A backslash separates key levels just as a slash does.
  EXPECT_EQ(RegReadInteger("HKCU", "Ledgerlark6\\Date-LastAcRun", "Day"), 29);
  EXPECT_EQ(RegReadInteger("HKCU", "Ledgerlark6\\Date-LastAcRun", "Month"), 2);
  // A damaged date is no date: it reads as the never-written one.
  ASSERT_TRUE(RegWriteInteger("HKCU", "Ledgerlark6/Date-LastAcRun", "Day", true, 31));
  EXPECT_EQ(RegReadDate("HKCU", "Ledgerlark6", "LastAcRun"), jan1900);
  // Creating the subkey made its parent exist.
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "");
}

TEST_F(Registry, WritesFailWhenTheFolderCannotBeWritten) {
  // A regular file sits where the config folder's parent must be, so the folder cannot be created,
  // every write returns false and reads find no key.
  QFile blocker(dir_.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("LEDGERLARK_CONFIG_DIR", (dir_.path() + "/file/sub").toUtf8());
  EXPECT_FALSE(RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, "/x/"));
  EXPECT_FALSE(RegWriteDate("HKCU", "Ledgerlark6", "LastAcRun", *EncodeDate(2024, 1, 1)));
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
}

TEST_F(Registry, RecordInstallWritesFourValues) {
  // The four values go under HKCU, in the key Installed/<application>.
  ASSERT_TRUE(RegRecordInstall("Ledgerlark", "/opt/ll/", "/home/u/data/", "6120"));
  EXPECT_EQ(RegReadString("HKCU", "Installed/Ledgerlark", "Application"), "Ledgerlark");
  EXPECT_EQ(RegReadString("HKCU", "Installed\\Ledgerlark", "EXEPath"), "/opt/ll/");
  EXPECT_EQ(RegReadString("HKCU", "Installed/Ledgerlark", "DataPath"), "/home/u/data/");
  EXPECT_EQ(RegReadString("HKCU", "Installed/Ledgerlark", "Version"), "6120");
}

TEST_F(Registry, AwkwardTextSurvivesAndDamagedLinesAreKept) {
  // Quotes, a backslash, brackets, an equals sign, a semicolon, a line break and a tab must
  // survive a round trip, in the value and in the value name alike.
  const QString awkward = QString::fromUtf8("a \"q\" \\ [x] = ;\n\tz \xE2\x82\xAC");
  ASSERT_TRUE(RegWriteString("HKCU", "Ledgerlark6", "we=ird\"name", true, awkward));
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "we=ird\"name"), awkward);
  QFile f(dir_.path() + "/hkcu.ini");
  // A line the parser cannot read is appended by hand; the next write must keep it and leave the
  // other entries readable.
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("garbage line without quotes\n");
  f.close();
  ASSERT_TRUE(RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, "/d/"));
  EXPECT_TRUE(FileText("hkcu.ini").contains("garbage line without quotes"));
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "we=ird\"name"), awkward);
  EXPECT_EQ(RegReadString("HKCU", "Ledgerlark6", "DataPath"), "/d/");
}

// Without the variable, the store uses a fixed subfolder of XDG_CONFIG_HOME, or of ~/.config when
// that is unset.
TEST_F(Registry, ConfigFolderFallsBackToXdg) {
  qunsetenv("LEDGERLARK_CONFIG_DIR");
  const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
  EXPECT_EQ(registry::ConfigDir(), dir_.path() + "/Marrowfen Software/");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(registry::ConfigDir(), QDir::homePath() + "/.config/Marrowfen Software/");
  // The old value is put back only when it was non-empty, so an originally empty variable stays
  // unset.
  if (!oldXdg.isEmpty()) qputenv("XDG_CONFIG_HOME", oldXdg);
}

TEST_F(Registry, ShellStringsUseTheFullKeyPath) {
  // Shell strings are read through their full key path, with no prefix added, unlike the Reg
  // helpers.
  const QString shellKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  EXPECT_EQ(KLVFileUtils::ReadShellString("HKCU", shellKey, "Personal"), "");
  ASSERT_TRUE(registry::WriteValue(registry::Root::CurrentUser, shellKey, "Personal",
                                   registry::Value::Text("/home/u/Documents"), true));
  EXPECT_EQ(KLVFileUtils::ReadShellString("HKCU", shellKey, "Personal"), "/home/u/Documents");
  // An unknown root reads as empty here instead of throwing.
  EXPECT_EQ(KLVFileUtils::ReadShellString("HKXX", shellKey, "Personal"), "");
  const QString docs = KLVFileUtils::MyDocumentsPath();
  // The documents path may be empty where the test runs; when it is set it must end with a slash.
  EXPECT_TRUE(docs.isEmpty() || docs.endsWith('/'));
}

// The order of precedence is the environment variable, then the HKLM value, then a built-in
// default.
TEST_F(Registry, PasswordsComeFromSettingsWithDefaults) {
  EXPECT_EQ(DatabasePassword(), "BluFinch");
  EXPECT_EQ(V5Password(), "tarnwix");
  ASSERT_TRUE(RegWriteString("HKLM", "Ledgerlark6", "DatabasePassword", true, "FromReg"));
  EXPECT_EQ(DatabasePassword(), "FromReg");
  qputenv("LEDGERLARK_DB_PASSWORD", "FromEnv");
  qputenv("LEDGERLARK_V5_PASSWORD", "old5");
  EXPECT_EQ(DatabasePassword(), "FromEnv");
  EXPECT_EQ(V5Password(), "old5");
}

// A new RunContext has no data folder and no current user, and both flags are false.
TEST(RunContextTest, StartValues) {
  const RunContext run = NewRunContext();
  EXPECT_EQ(run.registryKey, "Ledgerlark6");
  EXPECT_FALSE(run.dataDir);
  EXPECT_EQ(run.programBuild, 6120);
  EXPECT_FALSE(run.securityQuestionMissing);
  EXPECT_FALSE(run.dataSetReadOnly);
  EXPECT_TRUE(run.currentUser.isEmpty());
}

}  // namespace

}  // namespace platform_registry_test
