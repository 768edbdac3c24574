// Tables through the public header: definitions, posting rules, order,
// sharing, restructuring and appending.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/locale/collation.h"
#include "engine/src/table/table_format.h"
#include "engine/tbl.h"
#include "tests/engine/dataset/error_text.h"

namespace dataset_dataset_test {

using namespace lark::engine;

namespace {

// Numbers each Fixture, giving unique table names T1, T2, ... and folder names, so tables do not
// collide in the shared MEMORY storage.
int counter = 0;

// A fresh table in the memory storage, or in a directory.
struct Fixture {
  // Empty for fixtures in memory, so the destructor removes folders only for fixtures on disk.
  std::string dir;
  // Held by pointer so the destructor can destroy the table before its folder is removed.
  std::unique_ptr<TTblTable> t = std::make_unique<TTblTable>();
  explicit Fixture(bool onDisk = false) {
    t->TableName = "T" + std::to_string(++counter);
    if (onDisk) {
      dir = (std::filesystem::temp_directory_path() / ("ll_ds_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(counter)))
                .string();
      std::filesystem::create_directories(dir);
      t->DatabaseName = dir + "/";
    } else {
      t->DatabaseName = "MEMORY";
    }
    // Five fields: index 3 is Code, which the restructure test renames through FieldDefs[3].
    t->FieldDefs.Add("Name", FieldType::ftString, 30);
    t->FieldDefs.Add("Amount", FieldType::ftCurrency);
    t->FieldDefs.Add("When", FieldType::ftDateTime);
    t->FieldDefs.Add("Code", FieldType::ftInteger);
    t->FieldDefs.Add("Note", FieldType::ftMemo);
  }
  ~Fixture() {
    t.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // A second object on the same stored table. It gets only the table and database names, no field
  // definitions, yet the tests open it and read its fields.
  std::unique_ptr<TTblTable> Another() {
    auto o = std::make_unique<TTblTable>();
    o->TableName = t->TableName;
    o->DatabaseName = t->DatabaseName;
    return o;
  }
  // Looks up "code" in lower case, relying on case-insensitive field names. Insert followed by
  // Post adds exactly one record.
  void Add(const std::string& name, int code) {
    t->Insert();
    t->FieldByName("Name").SetAsString(name);
    t->FieldByName("code").SetAsInteger(code);
    t->Post();
  }
  // Walks from First to Eof in the current order and filter, and leaves the cursor at the end.
  std::vector<std::string> Names() {
    std::vector<std::string> r;
    for (t->First(); !t->Eof(); t->Next()) r.push_back(t->FieldByName("Name").AsString());
    return r;
  }
};

}  // namespace

// Runs once in memory and once on disk. An empty string is stored as null, yet AsString still
// returns "". A null integer reads as 0.
TEST(Dataset, ValuesRoundTripAndEmptyTextIsNull) {
  for (bool onDisk : {false, true}) {
    Fixture fx(onDisk);
    fx.t->CreateTable();
    fx.t->Open();
    fx.t->Insert();
    fx.t->FieldByName("Name").SetAsString("");
    fx.t->FieldByName("Amount").SetAsMoney(lark::Money::FromRaw(123456));
    // A TDateTime is a day number plus a fraction of a day.
    const lark::TDateTime when = *lark::EncodeDate(2024, 2, 29) + *lark::EncodeTime(13, 5, 7, 0);
    fx.t->FieldByName("When").SetAsDateTime(when);
    fx.t->FieldByName("Note").SetAsString("memo text");
    fx.t->Post();
    fx.t->Close();
    fx.t->Open();
    EXPECT_TRUE(fx.t->FieldByName("name").IsNull());
    EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "");
    EXPECT_EQ(fx.t->FieldByName("Amount").AsMoney().raw(), 123456);
    EXPECT_DOUBLE_EQ(fx.t->FieldByName("When").AsDateTime(), when);
    EXPECT_EQ(fx.t->FieldByName("Note").AsString(), "memo text");
    EXPECT_TRUE(fx.t->FieldByName("Code").IsNull());
    EXPECT_EQ(fx.t->FieldByName("Code").AsInteger(), 0);
    // Day number 0 stores null.
    fx.t->Edit();
    // Only the time part is non-zero here, and the value is still stored as null.
    fx.t->FieldByName("When").SetAsDateTime(0.5);
    fx.t->Post();
    EXPECT_TRUE(fx.t->FieldByName("When").IsNull());
  }
}

// A post that breaks the primary index throws but leaves the record in insert state with its typed
// values, so it can be corrected or cancelled. Cancel drops it, leaving 1 record.
TEST(Dataset, KeyViolationKeepsInsertState) {
  Fixture fx;
  fx.t->IndexDefs.Add("CodeIdx", "Code", ixPrimary);
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("a", 1);
  fx.t->Insert();
  fx.t->FieldByName("Name").SetAsString("b");
  fx.t->FieldByName("Code").SetAsInteger(1);
  // The message uses \r\n line breaks and quotes the table name and the index name.
  EXPECT_EQ(Message([&] { fx.t->Post(); }),
            "TTblDataSet.InternalPost - key violation.\r\nTable name = \"" + fx.t->TableName +
                "\".\r\nUnique index name = \"CodeIdx\".");
  EXPECT_EQ(fx.t->State(), TDataSetState::dsInsert);
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "b");
  fx.t->Cancel();
  EXPECT_EQ(fx.t->RecordCount(), 1);
  // Editing a record to its own key is no violation.
  fx.t->First();
  fx.t->Edit();
  fx.t->FieldByName("Name").SetAsString("a2");
  fx.t->Post();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"a2"}));
}

TEST(Dataset, StateAndDefinitionMessages) {
  Fixture fx;
  // The component name becomes the prefix of the field-state message.
  fx.t->Name = "TTransact";
  fx.t->CreateTable();
  fx.t->Open();
  EXPECT_EQ(Message([&] { fx.t->FieldByName("Name").SetAsString("x"); }),
            "TTransact: Dataset not in edit or insert mode - Native error: 01085");
  EXPECT_EQ(Message([&] { fx.t->Post(); }), "Error in TTblDataSet.InternalPost - invalid state.");
  EXPECT_EQ(Message([&] { fx.t->Delete(); }), "Error in TTblDataSet.InternalDelete - no records in table.");
  EXPECT_EQ(Message([&] { fx.t->CreateTable(); }),
            "TTblDataSet.InternalCreateTable - Cannot perform this operation on an open DataSet.");
  EXPECT_EQ(Message([&] { fx.t->DeleteTable(); }), "Error in TTblDataset.InternalDeleteTable - table is opened.");
  // While the first object holds the table open, a second object cannot delete it.
  auto other = fx.Another();
  EXPECT_EQ(Message([&] { other->DeleteTable(); }),
            "TTblDataSet.InternalDeleteTable - Table is busy, table " + fx.t->TableName);
  fx.t->Close();
  EXPECT_EQ(Message([&] { fx.t->Post(); }), "Error in TTblDataSet.InternalPost - table is not open.");

  // Each case breaks one rule of the definition. CreateTable on a fresh fixture named "T" must
  // fail with that exact message.
  struct Case {
    std::function<void(TTblTable&)> edit;
    std::string message;
  } cases[] = {
      {[](TTblTable& t) { t.FieldDefs.Add("a.b", FieldType::ftInteger); },
       "Invalid field name \"a.b\". Make sure that the name doen't contain a period (.),bracket ([]) leading or "
       "trailing space, or non-printable character such as a carriage return"},
      {[](TTblTable& t) { t.FieldDefs.Add(std::string(254, 'x'), FieldType::ftInteger); },
       "Field name must have <= 253 chars. Please shorten field name \"" + std::string(254, 'x') + "\""},
      {[](TTblTable& t) { t.IndexDefs.Add(" ", "Code"); },
       "Index name cannot be not blank. Please set non-blank index name."},
      {[](TTblTable& t) { t.IndexDefs.Add("X", "Nope"); },
       "T: Cannot add index. Field 'Nope' not found - Native error: 01067"},
      {[](TTblTable& t) { t.IndexDefs.Add("X", "Note"); },
       "Error in TTblDataManager.InternalAddIndex - unsupported field type!"},
      {[](TTblTable& t) {
         // Index names are compared without regard to case, so "x" clashes with "X".
         t.IndexDefs.Add("X", "Code");
         t.IndexDefs.Add("x", "Name");
       },
       "Error in TTblDataManager.InternalAddIndex - index \"x\" already exists!"},
      {[](TTblTable& t) { TblInternals::BlobBlockSize(t) = 0; }, "TTblDataSet.InternalCreateTable - BlobBlockSize must be > 0"},
  };
  for (auto& c : cases) {
    Fixture f2;
    f2.t->Name = "T";
    c.edit(*f2.t);
    EXPECT_EQ(Message([&] { f2.t->CreateTable(); }), c.message);
  }
}

// AutoIndexes adds one index per field, "@Code" for example. ByCodeName sorts by Code and then
// Name: (1,A), (1,c), (2,b), (3,"").
TEST(Dataset, OrderByIndexesAndSelection) {
  Fixture fx;
  fx.t->AutoIndexes = true;
  fx.t->IndexDefs.Add("ByCodeName", "Code; Name", 0);
  fx.t->IndexDefs.Add("ByNameDesc", "Name", ixDescending);
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("b", 2);
  fx.Add("A", 1);
  fx.Add("c", 1);
  fx.Add("", 3);
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"b", "A", "c", ""}));  // insertion order
  fx.t->SetIndexName("@Code");
  EXPECT_EQ(fx.Names().size(), 4u);
  fx.t->SetIndexName("ByCodeName");
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"A", "c", "b", ""}));
  fx.t->SetIndexName("ByNameDesc");
  // Descending order puts the null name last.
  EXPECT_EQ(fx.Names().back(), "");  // null sorts first, reversed
  EXPECT_EQ(Message([&] { fx.t->SetIndexName("Missing"); }),
            "Error in TTblDataSet.OpenIndex - index \"Missing\" not found!");
  // A failed SetIndexName keeps the previous index.
  EXPECT_EQ(fx.t->IndexName(), "ByNameDesc");
  // SetIndexFieldNames picks an index on the given fields, matched without regard to case.
  fx.t->SetIndexFieldNames("code");
  EXPECT_EQ(fx.Names().front(), "A");
  EXPECT_EQ(Message([&] { fx.t->SetIndexFieldNames("Amount;Code"); }),
            "Index for fields \"Amount;Code\" does not exist.");
  fx.t->Close();
  // A closed table accepts any index name, and Open is what checks it.
  fx.t->SetIndexName("nope");
  EXPECT_EQ(Message([&] { fx.t->Open(); }), "TTblDataSet.InternalOpen - Invalid index name 'nope'");
}

// At either end a step only sets the end flag: the record stays and no
// scroll event fires.
TEST(Dataset, StepsBothWaysStopAtTheEnds) {
  // On an empty table, Next and Prior leave both Eof and Bof set.
  Fixture fx;
  fx.t->CreateTable();
  fx.t->Open();
  fx.t->Next();
  TblInternals::Prior(*fx.t);
  EXPECT_TRUE(fx.t->Eof() && TblInternals::Bof(*fx.t));
  fx.Add("a", 1);
  fx.Add("b", 2);
  fx.Add("c", 3);
  int scrolls = 0;
  fx.t->AfterScroll = [&](TTblDataset&) { ++scrolls; };
  auto name = [&] { return fx.t->FieldByName("Name").AsString(); };
  std::vector<std::string> back;
  // Last fires scroll 1 (c), and the Priors fire scrolls 2 (b) and 3 (a). The Prior at a only sets
  // Bof. Then Next to b fires scroll 4 and Next to c fires scroll 5; the last Next only sets Eof.
  for (fx.t->Last(); !TblInternals::Bof(*fx.t); TblInternals::Prior(*fx.t)) back.push_back(name());
  EXPECT_EQ(back, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(name(), "a");
  EXPECT_FALSE(fx.t->Eof());
  EXPECT_EQ(scrolls, 3);
  fx.t->Next();
  EXPECT_EQ(name(), "b");
  EXPECT_FALSE(fx.t->Eof() || TblInternals::Bof(*fx.t));
  fx.t->Next();
  fx.t->Next();
  EXPECT_EQ(name(), "c");
  EXPECT_TRUE(fx.t->Eof());
  EXPECT_FALSE(TblInternals::Bof(*fx.t));
  EXPECT_EQ(scrolls, 5);
}

// Posts, edits and deletes through either object are seen by the other at once. After the delete,
// the first object finds no records and stands at Eof.
TEST(Dataset, TwoTablesOnOneStoredTableSeeEachOthersPosts) {
  Fixture fx(true);
  fx.t->CreateTable();
  fx.t->Open();
  auto b = fx.Another();
  b->Open();
  fx.Add("one", 1);
  EXPECT_EQ(b->RecordCount(), 1);
  b->First();
  b->Edit();
  b->FieldByName("Name").SetAsString("uno");
  b->Post();
  fx.t->First();
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "uno");
  b->Delete();
  EXPECT_EQ(fx.t->RecordCount(), 0);
  EXPECT_TRUE(fx.t->Eof());
}

// After a delete the cursor is on a neighbouring record ("n2" here). A bookmark keeps pointing at
// its own record, and the bookmark of a deleted record is no longer valid.
TEST(Dataset, DeleteMovesToNextAndBookmarksSurviveMoves) {
  Fixture fx;
  fx.t->CreateTable();
  fx.t->Open();
  for (int i = 1; i <= 5; ++i) fx.Add("n" + std::to_string(i), i);
  fx.t->Last();
  auto mark = fx.t->GetBookmark();
  fx.t->First();
  fx.t->Delete();  // the last record moves into position 0
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "n2");
  fx.t->GotoBookmark(mark);
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "n5");
  fx.t->Delete();
  // Deleting the record at the end puts the cursor on the record before it.
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "n4");  // at the end: the previous one
  EXPECT_FALSE(fx.t->BookmarkValid(mark));
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"n2", "n3", "n4"}));
}

// The handler accepts even codes. RecordCount counts only visible records (3 of 6), and filtering
// puts the cursor on the first visible one. Posting n8 and n9 makes 4 visible. Editing n2 to code
// 7 hides it after Post. Without the filter all 8 records are counted.
TEST(Dataset, FilterRecordHandlerAndRetestAfterPost) {
  Fixture fx;
  fx.t->CreateTable();
  fx.t->Open();
  for (int i = 1; i <= 6; ++i) fx.Add("n" + std::to_string(i), i);
  fx.t->OnFilterRecord = [](TTblDataset& d, bool& accept) { accept = d.FieldByName("Code").AsInteger() % 2 == 0; };
  fx.t->SetFiltered(true);
  EXPECT_EQ(fx.t->RecordCount(), 3);
  EXPECT_EQ(fx.t->FieldByName("Code").AsInteger(), 2);
  fx.Add("n8", 8);
  fx.Add("n9", 9);  // posted but hidden
  EXPECT_EQ(fx.t->RecordCount(), 4);
  fx.t->First();
  fx.t->Edit();
  fx.t->FieldByName("Code").SetAsInteger(7);
  fx.t->Post();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"n4", "n6", "n8"}));
  fx.t->SetFiltered(false);
  EXPECT_EQ(fx.t->RecordCount(), 8);
}

// EmptyTable keeps the table open and keeps its structure. CreateTable on an existing table
// replaces it, dropping its rows.
TEST(Dataset, CreateTableReplacesAndEmptyTableKeepsStructure) {
  Fixture fx;
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("x", 1);
  fx.t->EmptyTable();
  EXPECT_TRUE(fx.t->Active());
  EXPECT_EQ(fx.t->RecordCount(), 0);
  fx.Add("y", 2);
  fx.t->Close();
  fx.t->CreateTable();
  fx.t->Open();
  EXPECT_EQ(fx.t->RecordCount(), 0);
}

// Renaming a field in place and adding one keeps every row, leaves the new field null and keeps
// the renamed field's values. No _backup.dat file remains.
TEST(Dataset, RestructureKeepsDataAndRollsBack) {
  Fixture fx(true);
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("a", 1);
  fx.Add("b", 1);
  fx.t->Close();
  // Add a boolean, rename "Code" to "Kind" (same place, same type).
  fx.t->FieldDefs[3].Name = "Kind";
  fx.t->FieldDefs.Add("Flag", FieldType::ftBoolean);
  TblInternals::RestructureTable(*fx.t);
  EXPECT_FALSE(std::filesystem::exists(fx.dir + "/" + fx.t->TableName + "_backup.dat"));
  fx.t->Open();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(fx.t->FieldByName("Flag").IsNull());
  EXPECT_EQ(fx.t->FieldByName("Kind").AsInteger(), 1);
  fx.t->Close();
  // A unique index the data breaks: the copy fails and everything is as before.
  fx.t->IndexDefs.Add("U", "Kind", ixUnique);
  const std::string msg = Message([&] { TblInternals::RestructureTable(*fx.t); });
  // rfind(text, 0) == 0 is a starts-with test.
  EXPECT_EQ(msg.rfind("Error in TTblDataset.RestructureTable - error while saving data. Restructure aborted. "
                      "TTblDataSet.InternalPost - key violation.",
                      0),
            0u)
      << msg;
  fx.t->Open();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(fx.t->FindField("Flag"), nullptr);
  fx.t->Close();
  EXPECT_FALSE(std::filesystem::exists(fx.dir + "/" + fx.t->TableName + "_backup.dat"));
}

// AddRecords needs the target open. Source row 2 ("b", Code 1) breaks the unique index, so the
// call returns false and names record number 2 in errors, while rows a and c are still added.
TEST(Dataset, AddRecordsAppendsAndReportsFailures) {
  Fixture src, dst;
  src.t->CreateTable();
  src.t->Open();
  src.Add("a", 1);
  src.Add("b", 1);
  src.Add("c", 2);
  dst.t->IndexDefs.Add("U", "Code", ixUnique);
  dst.t->CreateTable();
  std::string errors;
  EXPECT_EQ(Message([&] { TblInternals::AddRecords(*dst.t, *src.t, TAddRecordsMode::arAppend, errors); }),
            "Error in TTblDataset.InternalAddRecords - table is not opened.");
  dst.t->Open();
  EXPECT_FALSE(TblInternals::AddRecords(*dst.t, *src.t, TAddRecordsMode::arAppend, errors));
  EXPECT_EQ(errors.rfind("Adding records error, record number = 2 TTblDataSet.InternalPost - key violation.", 0), 0u);
  EXPECT_EQ(dst.Names(), (std::vector<std::string>{"a", "c"}));
}

// A required field left empty blocks Post. A read-only table refuses Delete, and it refuses Insert
// with a message that names InternalPost.
TEST(Dataset, RequiredFieldsAndReadOnly) {
  Fixture fx;
  fx.t->FieldDefs[0].Required = true;
  fx.t->CreateTable();
  fx.t->Open();
  fx.t->Insert();
  EXPECT_EQ(Message([&] { fx.t->Post(); }), "Field 'Name' must have a value");
  fx.t->Cancel();
  fx.Add("x", 1);
  fx.t->Close();
  fx.t->ReadOnly = true;
  fx.t->Open();
  EXPECT_EQ(Message([&] { fx.t->Delete(); }), "Error in TTblDataSet.InternalDelete - table is read only.");
  EXPECT_EQ(Message([&] { fx.t->Insert(); }), "Error in TTblDataSet.InternalPost - table is read only.");
}

// Both failures are reported at Open: a table missing from MEMORY and a directory that does not
// exist.
TEST(Dataset, OpeningMissingTablesAndDirectories) {
  TTblTable t;
  t.DatabaseName = "MEMORY";
  t.TableName = "NoSuchTable";
  EXPECT_EQ(Message([&] { t.Open(); }), "TTblDataset.OpenTable - table \"NoSuchTable\" does not exist.");
  t.DatabaseName = "/no/such/dir/";
  EXPECT_EQ(Message([&] { t.Open(); }), "TTblDatabase.Open - Directory \"/no/such/dir/\" doesn't exist.");
}

// Setting the filter text alone changes nothing until SetFiltered(true). With foNoPartialCompare,
// 'Sav' matches only the whole text. Without it, 'Sav' also matches "Savings". A bracketed field
// name in lower case works, and '' matches the null name.
TEST(DatasetFilter, FilteredListFollowsPostsAndTextAssignment) {
  Fixture fx;
  fx.t->AutoIndexes = true;
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("Savings", 1);
  fx.Add("Sav", 2);
  fx.Add("Card", 3);
  fx.Add("", 4);
  fx.t->SetFilterOptions(foNoPartialCompare);
  fx.t->SetFilter("Name = 'Sav'");
  EXPECT_EQ(fx.t->RecordCount(), 4);  // assigning the text alone changes nothing
  fx.t->SetFiltered(true);
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"Sav"}));
  fx.t->SetFilterOptions(0);
  fx.t->SetFiltered(true);
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"Savings", "Sav"}));
  fx.t->SetFilter("[name] = ''");
  fx.t->SetFiltered(true);
  EXPECT_EQ(fx.t->RecordCount(), 1);
  EXPECT_EQ(fx.t->FieldByName("Code").AsInteger(), 4);
  // A posted record stays visible only when it matches, at its sorted place.
  fx.t->SetFilter("Code > 2");
  // "@@Name" is the case-insensitive index on Name. Visible codes above 2 are "" (4), Card (3) and
  // Zed (9) in name order. Alpha (1) is posted but hidden.
  fx.t->SetIndexName("@@Name");
  fx.t->SetFiltered(true);
  fx.Add("Zed", 9);
  fx.Add("Alpha", 1);
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"", "Card", "Zed"}));
  fx.t->First();
  // Editing the "" record to code 0 hides it after Post.
  fx.t->Edit();
  fx.t->FieldByName("Code").SetAsInteger(0);
  fx.t->Post();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"Card", "Zed"}));
  // Another object's post is re-tested on this one's next access.
  auto b = fx.Another();
  b->Open();
  b->Insert();
  b->FieldByName("Name").SetAsString("Bank");
  b->FieldByName("Code").SetAsInteger(5);
  b->Post();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"Bank", "Card", "Zed"}));
  // An unknown field in the filter text fails when the filter is applied, not when the text is
  // set.
  EXPECT_EQ(Message([&] {
              fx.t->SetFilter("Nope = 1");
              fx.t->SetFiltered(true);
            }),
            "Error in TTblDataManager.InternalGetFieldNo - field \"Nope\" not found!");
}

TEST(DatasetFilter, LocateAndFindFirst) {
  Fixture fx;
  fx.t->AutoIndexes = true;
  fx.t->CreateTable();
  fx.t->Open();
  // Codes follow i % 3, so Name17 has code 2, Name4 code 1 and Name3 code 0.
  for (int i = 0; i < 30; ++i) fx.Add("Name" + std::to_string(i), i % 3);
  fx.t->First();
  EXPECT_TRUE(fx.t->Locate("Name", TTblValue("name17"), loCaseInsensitive));
  EXPECT_EQ(fx.t->FieldByName("Code").AsInteger(), 2);
  EXPECT_FALSE(fx.t->Locate("Name", TTblValue("name18")));
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "Name17");  // stays put
  // A null value is never found.
  EXPECT_FALSE(fx.t->Locate("Name", TTblValue()));
  EXPECT_TRUE(fx.t->Locate("Code;Name", std::vector<TTblValue>{1, "Name4"}));
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "Name4");
  // Locate sees only visible records.
  fx.t->SetFilter("Code = 0");
  fx.t->SetFiltered(true);
  EXPECT_FALSE(fx.t->Locate("Name", TTblValue("Name4")));
  EXPECT_TRUE(fx.t->Locate("Name", TTblValue("Name3")));
  fx.t->SetFiltered(false);
  // FindFirst uses the filter text even with Filtered off. 'Name2*' matches Name2 and Name20 to
  // Name29, and Name2 comes first in insertion order.
  fx.t->SetFilter("Name = 'Name2'");
  EXPECT_TRUE(TblInternals::FindFirst(*fx.t));
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "Name2");
  fx.t->SetFilter("Name = 'Name2*'");
  EXPECT_TRUE(TblInternals::FindFirst(*fx.t));
  EXPECT_EQ(fx.t->FieldByName("Name").AsString(), "Name2");
  fx.t->SetFilter("Name = 'Nam'");
  EXPECT_FALSE(TblInternals::FindFirst(*fx.t));  // whole-text compare without the "*"
}

// A database opened with a password is encrypted, and closing it closes its tables. A wrong
// password fails at Open. Once the database object holds the right password, opening the table
// succeeds without an explicit db.Open.
TEST(Dataset, TablesInAnEncryptedDatabaseFile) {
  Fixture fx(true);
  const std::string file = fx.dir + "/Accounts.sdb";
  {
    TTblDatabase db;
    db.SetDatabaseName("EDTest");
    db.SetDatabaseFileName(file);
    db.Password = "secret";
    db.Open();
    EXPECT_TRUE(db.Encrypted());
    fx.t->DatabaseName = "EDTest";
    fx.t->CreateTable();
    fx.t->Open();
    fx.Add("kept", 1);
    db.Close();  // closes the table too
    EXPECT_FALSE(fx.t->Active());
  }
  TTblDatabase db;
  db.SetDatabaseName("EDTest");
  db.SetDatabaseFileName(file);
  db.Password = "wrong";
  EXPECT_EQ(Message([&] { db.Open(); }), "TTblDatabase.Open - Invalid password or corrupted database file.");
  db.Password = "secret";
  fx.t->Open();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"kept"}));
}

// A session needs a name, and names must be unique without regard to case. An active session
// cannot be renamed, nor an open database. CreateDatabase needs a file name whose directory
// exists.
TEST(Dataset, SessionAndDatabaseMessages) {
  EXPECT_EQ(ETblException(1076, "").what(), std::string("Session name missing - Native error: 01076"));
  TTblSession unnamed;
  EXPECT_EQ(Message([&] { unnamed.Open(); }), "Session name missing - Native error: 01076");
  TTblSession s("Ledgerlark");
  EXPECT_EQ(Message([&] { TTblSession again("LEDGERLARK"); }),
            "Duplicate session name 'LEDGERLARK' - Native error: 01075");
  s.Open();
  EXPECT_EQ(Message([&] { s.SetSessionName("Other"); }),
            "Cannot perform this operation on an active session - Native error: 01073");
  TTblDatabase db;
  db.Name = "DB";
  db.SetDatabaseName("MEMORY");
  db.Open();
  EXPECT_EQ(Message([&] { db.SetDatabaseName("X"); }),
            "DB: Cannot perform this operation on an open database - Native error: 01080");
  EXPECT_EQ(Message([&] { db.CreateDatabase(); }), "DatabaseFileName property is blank.");
  db.SetDatabaseFileName("/no/such/dir/x.sdb");
  EXPECT_EQ(Message([&] { db.CreateDatabase(); }),
            "TTblDatabaseManager.CreateDatabase - Cannot create database file \"/no/such/dir/x.sdb\" as the "
            "directory \"/no/such/dir\" does not exist");
  s.Close();
}

// With DatabaseName empty, the table uses DatabaseFileName directly. Meanwhile a table open in
// MEMORY must stay open.
TEST(Dataset, DatabaseFileNamedByTheTableItself) {
  Fixture fx(true);
  auto other = std::make_unique<TTblTable>();  // an open table elsewhere stays open
  other->DatabaseName = "MEMORY";
  other->TableName = "Elsewhere";
  other->FieldDefs.Add("X", FieldType::ftInteger);
  other->CreateTable();
  other->Open();
  fx.t->DatabaseName.clear();
  fx.t->DatabaseFileName = fx.dir + "/Direct.sdb";
  fx.t->CreateTable();
  fx.t->Open();
  fx.Add("direct", 1);
  fx.t->Close();
  fx.t->Open();
  EXPECT_EQ(fx.Names(), (std::vector<std::string>{"direct"}));
  EXPECT_TRUE(other->Active());
}

// Each case damages one file of a closed two-row table. Three cases make Open fail with their own
// message and leave the table inactive. A cut .idx file opens fine with the rows still in
// insertion order.
TEST(Dataset, DamagedOrMissingTableFiles) {
  struct Case {
    std::function<void(const std::string& base)> damage;
    std::string message;  // with <T> for the table name
  } cases[] = {
      {[](const std::string& b) { std::filesystem::remove(b + ".idx"); },
       "TTblDataset.OpenTable - table \"<T>\" does not exist or some files of table are missed or locked."},
      {[](const std::string& b) { std::filesystem::resize_file(b + ".bif", 6); },
       "TTblDataset.OpenTable - table \"<T>\" has a corrupted blob headers."},
      {[](const std::string& b) { std::filesystem::resize_file(b + ".dat", 100); }, "TTblDataset.OpenTable - error."},
      // A lost index file only costs its orders: they are rebuilt.
      {[](const std::string& b) { std::filesystem::resize_file(b + ".idx", 3); }, ""},
  };
  for (auto& c : cases) {
    Fixture fx(true);
    fx.t->CreateTable();
    fx.t->Open();
    fx.Add("b", 2);
    fx.Add("a", 1);
    fx.t->Close();
    c.damage(fx.dir + "/" + fx.t->TableName);
    std::string want = c.message;
    // Puts the generated table name in place of <T>.
    if (auto p = want.find("<T>"); p != std::string::npos) want.replace(p, 3, fx.t->TableName);
    if (want.empty()) {
      fx.t->Open();
      EXPECT_EQ(fx.Names(), (std::vector<std::string>{"b", "a"}));
    } else {
      EXPECT_EQ(Message([&] { fx.t->Open(); }), want);
      EXPECT_FALSE(fx.t->Active());
    }
  }
}

// A read-only database makes its tables refuse changes and refuses new tables, and the file's
// modification time stays the same. Opening a missing file read-only fails without creating it.
TEST(Dataset, ReadOnlyDatabaseMakesItsTablesReadOnly) {
  Fixture fx(true);
  const std::string file = fx.dir + "/ro.sdb";
  {
    TTblDatabase db;
    db.SetDatabaseName("EDWritable");
    db.SetDatabaseFileName(file);
    db.Open();
    TTblTable t;
    t.DatabaseName = "EDWritable";
    t.TableName = "X";
    t.FieldDefs.Add("A", FieldType::ftInteger);
    t.CreateTable();
  }
  const auto before = std::filesystem::last_write_time(file);
  TTblDatabase db;
  db.SetDatabaseName("EDReadOnly");
  db.SetDatabaseFileName(file);
  db.ReadOnly = true;
  db.Open();
  TTblTable t;
  t.DatabaseName = "EDReadOnly";
  t.TableName = "X";
  t.Open();
  EXPECT_EQ(Message([&] { t.Insert(); }), "Error in TTblDataSet.InternalPost - table is read only.");
  t.Close();
  TTblTable y;
  y.DatabaseName = "EDReadOnly";
  y.TableName = "Y";
  y.FieldDefs.Add("A", FieldType::ftInteger);
  EXPECT_THROW(y.CreateTable(), std::exception);
  db.Close();
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  // A read-only database names no file to make.
  TTblDatabase missing;
  missing.SetDatabaseName("EDMissing");
  missing.SetDatabaseFileName(fx.dir + "/absent.sdb");
  missing.ReadOnly = true;
  EXPECT_EQ(Message([&] { missing.Open(); }), "File '" + fx.dir + "/absent.sdb' not found");
  EXPECT_FALSE(std::filesystem::exists(fx.dir + "/absent.sdb"));
}

namespace {

// Collations a table may be written or read under.
EngineLocale SwedishLike() {  // å, ä and ö (either case) after z
  EngineLocale l = DefaultEngineLocale();
  const unsigned char last[] = {0xE5, 0xC5, 0xE4, 0xC4, 0xF6, 0xD6};
  // Gives the six listed bytes ranks 256 to 261 in the listed order, which is what places them
  // after z.
  for (size_t i = 0; i < sizeof last; ++i) l.ranks[last[i]] = static_cast<uint16_t>(256 + i);
  return l;
}
EngineLocale TurkishLike() {  // the capital of i is not I
  EngineLocale l = DefaultEngineLocale();
  // Upper-casing leaves 'i' as it is, so a case-insensitive compare still tells i from I.
  l.upper['i'] = 'i';
  return l;
}
EngineLocale ByteOrder() {  // capitals first, accented letters last
  EngineLocale l = DefaultEngineLocale();
  // Each byte's rank is its own value.
  for (int c = 0; c < 256; ++c) l.ranks[c] = static_cast<uint16_t>(c);
  return l;
}
// Rules known only as a function (byte order, rising or falling): nothing
// tells two such collations apart.
EngineLocale FullCompare(bool falling) {
  EngineLocale l = DefaultEngineLocale();
  // With every rank 0 the rank table cannot tell texts apart, so fullCompare alone decides the
  // order. For a case-insensitive compare it upper-cases both copies through the captured table,
  // and falling flips the sign.
  l.ranks.fill(0);
  l.fullCompare = [falling, upper = l.upper](std::string_view a, std::string_view b, bool ci) {
    std::string x(a), y(b);
    if (ci)
      for (std::string* s : {&x, &y})
        for (char& c : *s) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    const int r = x.compare(y);
    return falling ? -r : r;
  };
  return l;
}

}  // namespace

// A table's index orders are read under the collation in force, whatever
// collation built them: Locate, filters and walks give that collation's
// answers at a read-only open, after the writable open that rebuilds them,
// and after reopening the rebuilt files.
TEST(DatasetCollation, OrdersFromAnotherCollationAreNotSearched) {
  struct Case {
    const char* name;
    EngineLocale writer, reader;
    // Set to cut kCollationStampSize bytes from the end of the .idx file before reading.
    bool unstamped = false;  // an index file saved before collations were recorded
  };
  const Case cases[] = {
      {"Swedish-like read in the default", SwedishLike(), DefaultEngineLocale()},
      {"default read Swedish-like", DefaultEngineLocale(), SwedishLike()},
      {"Turkish-like read in the default", TurkishLike(), DefaultEngineLocale()},
      {"default read Turkish-like", DefaultEngineLocale(), TurkishLike()},
      {"byte order read in the default", ByteOrder(), DefaultEngineLocale()},
      {"byte order, unrecorded, read in the default", ByteOrder(), DefaultEngineLocale(), true},
      {"full compares of unlike rules", FullCompare(true), FullCompare(false)},
  };
  // Mixed case and high bytes, so that the collations order these names differently.
  const std::vector<std::string> names = {"apple", "\xC4pple", "\xE4rlig", "Zebra",  "zoo",     "\xD6rn",
                                          "istanbul", "ISTANBUL", "Izmir",  "Ibiza",   "\xE9" "clair", "Eagle",
                                          "bank",     "Bank",     "\xE5ngest", "Oslo"};
  // Resets the global locale when the test ends, even when an assertion leaves the test early.
  struct Restore {
    ~Restore() { SetEngineLocale(DefaultEngineLocale()); }
  } restore;
  // Walks the case-sensitive "@Name" and the case-insensitive "@@Name" index, checking every
  // adjacent pair under the current collation. It then locates each name exactly and each
  // upper-cased name without regard to case. Last, it compares >= and < filters against sets
  // worked out directly with CollateCompare.
  auto expectReaderAnswers = [&](TTblTable& t) {
    for (const char* index : {"@Name", "@@Name"}) {
      SCOPED_TRACE(index);
      const bool ci = index[1] == '@';
      t.SetIndexName(index);
      std::vector<std::string> walked;
      for (t.First(); !t.Eof(); t.Next()) walked.push_back(t.FieldByName("Name").AsString());
      ASSERT_EQ(walked.size(), names.size());
      for (size_t k = 1; k < walked.size(); ++k)
        EXPECT_LE(CollateCompare(walked[k - 1], walked[k], ci), 0) << walked[k - 1] << " before " << walked[k];
    }
    // An empty index name goes back to insertion order.
    t.SetIndexName("");
    for (const std::string& n : names) {
      EXPECT_TRUE(t.Locate("Name", TTblValue(n))) << n;
      EXPECT_EQ(t.FieldByName("Name").AsString(), n);
      std::string shout = n;
      for (char& c : shout) c = static_cast<char>(CollateUpper(static_cast<unsigned char>(c)));
      EXPECT_TRUE(t.Locate("Name", TTblValue(shout), loCaseInsensitive)) << shout;
      EXPECT_EQ(CollateCompare(t.FieldByName("Name").AsString(), shout, true), 0) << shout;
    }
    for (const char* lit : {"b", "I", "z", "\xC4"})
      for (bool ci : {false, true})
        for (const char* op : {">=", "<"}) {
          std::vector<std::string> want;
          for (const std::string& n : names) {
            const int r = CollateCompare(n, lit, ci);
            if (op[0] == '>' ? r >= 0 : r < 0) want.push_back(n);
          }
          // foNoPartialCompare makes the literal compare as whole text rather than as a prefix.
          t.SetFilterOptions(foNoPartialCompare | (ci ? foCaseInsensitive : 0));
          t.SetFilter(std::string("Name ") + op + " '" + lit + "'");
          t.SetFiltered(true);
          std::vector<std::string> got;
          for (t.First(); !t.Eof(); t.Next()) got.push_back(t.FieldByName("Name").AsString());
          t.SetFiltered(false);
          // Both sides are sorted because the filtered walk comes in index order.
          std::sort(want.begin(), want.end());
          std::sort(got.begin(), got.end());
          EXPECT_EQ(got, want) << "Name " << op << " '" << lit << "' ci=" << ci;
        }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx(true);
    SetEngineLocale(c.writer);
    fx.t->AutoIndexes = true;
    fx.t->CreateTable();
    fx.t->Open();
    for (size_t i = 0; i < names.size(); ++i) fx.Add(names[i], static_cast<int>(i));
    fx.t->Close();
    if (c.unstamped) {
      const std::string idx = fx.dir + "/" + fx.t->TableName + ".idx";
      std::filesystem::resize_file(idx, std::filesystem::file_size(idx) - kCollationStampSize);
    }
    SetEngineLocale(c.reader);
    // Read-only first, where orders built under the writer's collation cannot be rebuilt. Then
    // writable, which rebuilds them. Then read-only again, over the rebuilt files.
    for (bool readOnly : {true, false, true}) {
      SCOPED_TRACE(readOnly ? "read-only" : "writable");
      fx.t->ReadOnly = readOnly;
      fx.t->Open();
      expectReaderAnswers(*fx.t);
      fx.t->Close();
    }
  }
}

}  // namespace dataset_dataset_test
