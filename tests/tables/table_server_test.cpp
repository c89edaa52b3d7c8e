// Opening the 28 tables through the one server type.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/table_servers.h"
#include "table_fixture.h"
#include "tables/table_server.h"

namespace vldx::tables {
namespace {

using testing::SeedRecord;
using testing::TableFixture;
using ServerTest = TableFixture;

// Every table, written from its description with every index the reindex
// command builds, opens with its full layout, its indexes and its order.
TEST_F(ServerTest, EveryTableOpensWithItsLayoutIndexesAndOrder)
{
    // All tables are written before any is opened, each with every index that makeTable builds
    // from its description.
    for (const TableDescription* d : allTables()) makeTable(d->className);
    for (const TableDescription* d : allTables()) {
        SCOPED_TRACE(d->className);
        // serverOf finds the table through the fixture's search path, with the database directory
        // first.
        auto server = vldx::testing::serverOf(d->className);
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->isOpen()) << server->status().toString();
        // A table written from its own description has exactly the declared fields, which are
        // checked below by name, type, length and symbol position.
        EXPECT_EQ(server->fileFieldCount(), static_cast<int>(d->fields.size()));
        for (int i = 1; i <= server->fileFieldCount(); ++i) {
            const FieldDescription& f = d->fields[static_cast<size_t>(i - 1)];
            EXPECT_EQ(server->fileField(i).name, f.dbfName);
            EXPECT_EQ(server->fileField(i).type, f.type);
            EXPECT_EQ(server->fileField(i).length, f.length);
            EXPECT_EQ(server->fieldPos(f.symbol), i);
        }
        EXPECT_EQ(server->attachedIndexes().size(), d->indexes.size());
        // A table without indexes stands in record order, 0; otherwise the server selects the
        // class's declared order.
        EXPECT_EQ(server->order(), d->indexes.empty() ? 0 : d->order);
        EXPECT_TRUE(server->shared());
        // The file came from the database directory, the first entry on the search path.
        EXPECT_EQ(std::filesystem::path(server->path()).parent_path(), std::filesystem::path(db.path()));
    }
}

// Record 1 is ZULU and record 2 is ALPHA, so index order and record order put different records
// first.
std::vector<SeedRecord> aratmzRecords()
{
    return {{{"NM", "1 "}, {"ACCNAME", "ZULU"}, {"ARATMZ1", "3.0E-7"}},
            {{"NM", "1 "}, {"ACCNAME", "ALPHA"}, {"ARATMZ1", "1.0E-7"}}};
}

TEST_F(ServerTest, DeclaredOrderWhenTheIndexExistsRecordOrderWithout)
{
    makeTable("ARATMZ", aratmzRecords());
    {
        auto s = vldx::testing::serverOf("ARATMZ");
        EXPECT_EQ(s->order(), 1);
        // The index puts ALPHA first; ACCNAME is C12, so the value reads padded to 12 characters.
        EXPECT_EQ(s->getString("ACCNAME"), "ALPHA       ");
    }
    // Without its index the table still opens with no error in either status; it stands in record
    // order on record 1, ZULU.
    removeIndex("Aratmz.ntx");
    auto s = vldx::testing::serverOf("ARATMZ");
    ASSERT_TRUE(s->isOpen());
    EXPECT_TRUE(s->status().isOk());
    EXPECT_TRUE(s->indexStatus().isOk());
    EXPECT_TRUE(s->attachedIndexes().empty());
    EXPECT_EQ(s->order(), 0);
    EXPECT_EQ(s->recNo(), 1u);
    EXPECT_EQ(s->getString("ACCNAME"), "ZULU        ");
}

TEST_F(ServerTest, SevfrcWithOnlyItsSecondIndexTakesItAsOrderOne)
{
    // Record 1 is B and record 2 is A, so A comes first only when an index is selected.
    makeTable("SEVFRC", {{{"ACCNAME", "B"}, {"NM", "1 "}, {"NSEV", "8"}, {"NPOP", "1"}},
                         {{"ACCNAME", "A"}, {"NM", "1 "}, {"NSEV", "6"}, {"NPOP", "1"}}});
    // Only Sevfrc2.ntx remains; the server counts one order and selects it as order 1, not 2.
    removeIndex("Sevfrc.ntx");
    auto s = vldx::testing::serverOf("SEVFRC");
    ASSERT_EQ(s->attachedIndexes().size(), 1u);
    EXPECT_EQ(files::fileNameOf(s->attachedIndexes()[0]), "Sevfrc2.ntx");
    EXPECT_EQ(s->orderCount(), 1);
    EXPECT_EQ(s->order(), 1);
    EXPECT_EQ(s->getString("ACCNAME"), "A           ");
}

TEST_F(ServerTest, OlderCaseTableOpensWithTheThreeNewerFieldsUnbound)
{
    // MAIN declares 27 fields; resizing to 24 keeps TITLE through NORMNAME and drops LUSERAGG,
    // LUSERESP and LUSERAER.
    const TableDescription* main = findTable("MAIN");
    std::vector<xbase::FieldInfo> older = main->layout();
    older.resize(24);
    ASSERT_TRUE(xbase::Table::create(db / "Main.dbf", older).isOk());
    {
        auto t = xbase::Table::open(db / "Main.dbf", {false, false});
        ASSERT_TRUE(t.isOk());
        ASSERT_TRUE(t.value()->append().isOk());
        ASSERT_TRUE(t.value()->putString(1, "CASE ONE").isOk());
    }
    auto s = vldx::testing::serverOf("MAIN");
    ASSERT_TRUE(s->isOpen()) << s->status().toString();
    EXPECT_EQ(s->fileFieldCount(), 24);
    EXPECT_EQ(s->fieldPos("NORMNAME"), 24);
    for (const char* missing : {"LUSERAGG", "LUSERESP", "LUSERAER"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(s->isBound(missing));
        // An unbound field reads as blanks of its declared width, one here, and a write to it
        // fails with NotFound naming the field.
        EXPECT_EQ(s->getString(missing), " ");
        Status st = s->putString(missing, "Y");
        EXPECT_EQ(st.code(), StatusCode::NotFound);
        EXPECT_NE(st.reason().find(missing), std::string::npos);
    }
    // The bound fields still read the stored record.
    EXPECT_EQ(s->getString("TITLE").substr(0, 8), "CASE ONE");
}

TEST_F(ServerTest, UndeclaredSharedModeIsShared)
{
    // These classes declare no shared mode, yet each one opens shared.
    for (const char* cls : {"PASQTEMP", "WHATPATH", "CASETEMP", "RFRAC"}) makeTable(cls);
    for (const char* cls : {"PASQTEMP", "WHATPATH", "CASETEMP", "RFRAC"}) {
        SCOPED_TRACE(cls);
        auto s = vldx::testing::serverOf(cls);
        ASSERT_TRUE(s->isOpen()) << s->status().toString();
        EXPECT_TRUE(s->shared());
    }
    // An explicit argument wins over a declared mode.
    EXPECT_FALSE(vldx::testing::serverOf("RFRAC", {.shared = false})->shared());
}

TEST_F(ServerTest, IdispTextIsReadAndWrittenAsReftext)
{
    // IDISP's file field TEXT is bound to the symbol REFTEXT.
    makeTable("IDISP", {{{"IDISP", "3"}, {"REFTEXT", "Powder"}}});
    auto s = vldx::testing::serverOf("IDISP");
    EXPECT_EQ(s->getString("REFTEXT").substr(0, 6), "Powder");
    // The symbol is accepted in lower case.
    ASSERT_TRUE(s->putString("reftext", "Liquid").isOk());
    // The write lands in the file field TEXT, which is read back through its file position.
    EXPECT_EQ(s->getStringAt(s->filePos("TEXT")).substr(0, 6), "Liquid");
    EXPECT_EQ(s->getNumber("IDISP"), 3.0);
}

// A walk visits the records in the selected order from the top, or from
// where the server stands; a server that is not open stands at both ends, so
// that no loop over it goes on.
TEST_F(ServerTest, WalksFromTheTopOrFromHere)
{
    // Records 1 to 3 hold C, A and B, so the index order is 2, 3, 1.
    makeTable("ARATMZ",
              {{{"NM", "1 "}, {"ACCNAME", "C"}}, {{"NM", "1 "}, {"ACCNAME", "A"}}, {{"NM", "1 "}, {"ACCNAME", "B"}}});
    auto s = vldx::testing::serverOf("ARATMZ");
    ASSERT_TRUE(s->isOpen()) << s->status().toString();
    const struct {
        TableServer::WalkFrom from;
        std::vector<std::uint32_t> recnos;
    } cases[] = {{TableServer::WalkFrom::Here, {3, 1}}, {TableServer::WalkFrom::Top, {2, 3, 1}}};
    for (const auto& c : cases) {
        // Each case starts from the same place: the top, then one skip, which stands on record 3,
        // B.
        ASSERT_TRUE(s->goTop());
        ASSERT_TRUE(s->skip(1));
        std::vector<std::uint32_t> seen;
        // The lambda records each visited record number and returns true; Here yields 3 then 1,
        // while Top yields all three starting from 2.
        ASSERT_TRUE(s->walk([&] { return seen.push_back(s->recNo()), true; }, c.from));
        EXPECT_EQ(seen, c.recnos);
    }

    // PACKAGE was never written in this test, so its server is not open.
    auto missing = vldx::testing::serverOf("PACKAGE");
    ASSERT_FALSE(missing->isOpen());
    EXPECT_TRUE(missing->eof());
    EXPECT_TRUE(missing->bof());
}

TEST_F(ServerTest, MissingTableFileLeavesAStatusAndNoFields)
{
    auto s = vldx::testing::serverOf("PACKAGE");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(s->status().code(), StatusCode::NotFound);
    EXPECT_NE(s->status().toString().find("Package.dbf"), std::string::npos);
    // Even when not open, a field still reads as blanks of its declared width, 12, and a write to
    // it fails.
    EXPECT_EQ(s->getString("PACKAGE"), std::string(12, ' '));
    EXPECT_FALSE(s->putString("PACKAGE", "X").isOk());
    // An unknown class fails at makeServer itself with NotFound.
    EXPECT_EQ(makeServer("NOSUCHTABLE").status().code(), StatusCode::NotFound);

    // One way to open: the open server, or the status of either failure.
    const auto missing = openServer("PACKAGE");
    ASSERT_FALSE(missing.isOk());
    // openServer's failure carries the same status text that the unopened server holds.
    EXPECT_EQ(missing.status().toString(), s->status().toString());
    const auto unknown = openServer("NOSUCHTABLE");
    ASSERT_FALSE(unknown.isOk());
    EXPECT_EQ(unknown.status().code(), StatusCode::NotFound);
    EXPECT_EQ(unknown.status().toString(), "NOSUCHTABLE: unknown table");
    // Once the file exists, the same call returns an open server.
    makeTable("PACKAGE");
    const auto opened = openServer("PACKAGE");
    ASSERT_TRUE(opened.isOk()) << opened.status().toString();
    EXPECT_TRUE(opened.value()->isOpen());
}

TEST_F(ServerTest, IndexIsLookedForBesideTheTableOnly)
{
    // The table in the program directory, its index only in the database
    // directory: that index belongs to another copy and is not attached.
    makeTable("PACKAGE", {}, true, db.path());
    // The table moves to the program directory, which the search path still covers, while its
    // index stays in the database directory.
    std::filesystem::rename(db / "Package.dbf", program / "Package.dbf");
    auto s = vldx::testing::serverOf("PACKAGE");
    ASSERT_TRUE(s->isOpen());
    EXPECT_TRUE(s->attachedIndexes().empty());
    EXPECT_EQ(s->order(), 0);
}

TEST_F(ServerTest, FileArgumentNamingAnotherFileTakesItsDirectory)
{
    vldx::testing::TempDir other;
    // One copy holds B and A with its index in a separate directory; another holds Z in the
    // database directory, where a default open would find it.
    makeTable("COUNTRY", {{{"COUNNAME", "B"}}, {{"COUNNAME", "A"}}}, true, other.path());
    makeTable("COUNTRY", {{{"COUNNAME", "Z"}}});
    auto s = vldx::testing::serverOf("COUNTRY", {.file = other / "Country.dbf"});
    ASSERT_TRUE(s->isOpen());
    // The directory comes from the file argument and keeps a trailing slash.
    EXPECT_EQ(s->dbfPath(), other.path() + "/");
    EXPECT_EQ(s->fileName(), "Country.dbf");
    ASSERT_EQ(s->attachedIndexes().size(), 1u);
    EXPECT_EQ(files::directoryOf(s->attachedIndexes()[0]), other.path());
    // The index beside that file orders A first, so neither the default copy's Z nor record 1's B
    // is read.
    EXPECT_EQ(s->getString("COUNNAME"), "A           ");
    // A directory alone names the declared file name in it.
    auto d = vldx::testing::serverOf("COUNTRY", {.file = other.path() + "/"});
    ASSERT_TRUE(d->isOpen());
    // A path ending in a slash gets the class's file name appended.
    EXPECT_EQ(d->path(), other / "Country.dbf");
}

TEST_F(ServerTest, FileArgumentNamingTheDeclaredFileUsesTheDeclaredIndexDirectory)
{
    // ISOTOPES declares its index in the install folder, which here is the
    // program directory; it is used only when the argument names the default file.
    makeTable("ISOTOPES", {{{"ISONAM", "U238"}}, {{"ISONAM", "CS137"}}}, true, db.path());
    // The index moves to the program directory, which here stands for the install folder.
    std::filesystem::rename(*files::find(db / "Isotopes.ntx"), program / "Isotopes.ntx");
    // Opened with no file argument, the server attaches no index.
    EXPECT_TRUE(vldx::testing::serverOf("ISOTOPES")->attachedIndexes().empty());
    auto s = vldx::testing::serverOf("ISOTOPES", {.file = db / "Isotopes.dbf"});
    ASSERT_TRUE(s->isOpen());
    ASSERT_EQ(s->attachedIndexes().size(), 1u);
    EXPECT_EQ(files::directoryOf(s->attachedIndexes()[0]), program.path());
    EXPECT_EQ(s->order(), 1);
    // The attached index orders CS137 before U238, padded to ISONAM's width of 10.
    EXPECT_EQ(s->getString("ISONAM"), "CS137     ");
}

TEST_F(ServerTest, UnknownDriverIsRefused)
{
    makeTable("FORM");
    // An unknown driver name refuses the open with InvalidArgument, while dbfntx in lower case is
    // accepted.
    auto s = vldx::testing::serverOf("FORM", {.driver = "DBFCDX"});
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(s->status().code(), StatusCode::InvalidArgument);
    EXPECT_TRUE(vldx::testing::serverOf("FORM", {.driver = "dbfntx"})->isOpen());
}

// The example database written by the example-database tool, when it exists.
TEST(ExampleDatabase, EveryTableOpensFromIt)
{
    std::string example = std::string(VLDX_TEST_PROGRAM_DIR) + "/Example";
    // Skipped when the example database has not been built.
    if (!std::filesystem::exists(example)) GTEST_SKIP() << "no example database at " << example;
    // The example directory comes first on the search path, so its tables are found before the
    // program directory's.
    searchpath::set(example + ";" + VLDX_TEST_PROGRAM_DIR);
    for (const TableDescription* d : allTables()) {
        SCOPED_TRACE(d->className);
        auto s = vldx::testing::serverOf(d->className);
        if (!s->isOpen()) {
            // A table that fails to open is recorded as a failure, and the other tables are still
            // checked.
            ADD_FAILURE() << s->status().toString();
            continue;
        }
        EXPECT_EQ(s->fileFieldCount(), static_cast<int>(d->fields.size()));
        int recordLength = 1;  // the deletion flag
        for (int i = 1; i <= s->fileFieldCount(); ++i) recordLength += s->fileField(i).length;
        // The file's record length, deletion flag included, must match the description's.
        EXPECT_EQ(recordLength, d->recordLength());
        // ISOTOPES's index is one the reindex command never builds.
        if (!d->indexes.empty() && !d->indexes[0].reindexKey.empty()) {
            EXPECT_EQ(s->attachedIndexes().size(), d->indexes.size());
            EXPECT_EQ(s->order(), d->order);
        }
    }
    // The search path is cleared for later tests; a skip returns before the path was ever set.
    searchpath::set("");
}

}  // namespace
}  // namespace vldx::tables
