// The load of a dispersion-program listing into PASQUILL, on a copy of the
// example database with listings written by the tests.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/process.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "platform/runtime/text.h"
#include "support/example_sandbox.h"
#include "support/faulty_files.h"
#include "support/kept_note.h"
#include "support/kill_points.h"
#include "support/peer.h"
#include "support/progress_sink.h"
#include "support/status_check.h"
#include "support/step_files.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "tables/table_server.h"
#include "windows/weather/pasquill_loader.h"
#include "xbase/table.h"
#include "xbase/table_process_support.h"
#include "xbase/table_test_support.h"

namespace vldx::windows::weather {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr std::uint32_t kExampleRecords = 24;  // the example set "EXAMPLE"

std::string pad(const std::string& s, std::size_t width)
{
    return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

std::string heightLine(const std::string& mantissa, const std::string& power)
{
    return "RELEASE HEIGHT  = " + mantissa + "E" + power + " M";
}

// An area line: the area in columns 1 to 10, then one ten-column value per
// category after a blank; `tail` stands from column 77 on and is not read.
std::string areaLine(const std::string& area, const std::vector<std::string>& values, const std::string& tail = "")
{
    std::string line = pad(area, 10);
    for (const std::string& v : values) line += " " + pad(v, 10);
    return line + tail;
}

// The six values of area `n`: "<n>.0E-0<k>" for category k.
std::vector<std::string> values(int n)
{
    std::vector<std::string> v;
    for (int k = 1; k <= 6; ++k) v.push_back(std::to_string(n) + ".0E-0" + std::to_string(k));
    return v;
}

// A listing of one result over two areas: twelve records.
Lines twoAreas()
{
    return {"RESULTS OF DORVASK RUN", heightLine("2.5000", "+01"), "S    AREA", areaLine("1.0E+03", values(1)),
            areaLine("1.0E+04", values(2))};
}

// PASQUILL records as stored, fields joined by "|", NAREAS as its two bytes.
std::string record(const std::string& name, char cat, const std::string& height, int nareas, const std::string& area,
                   const std::string& dflev)
{
    return pad(name, 12) + "|" + std::string(1, cat) + "|" + pad(height, 5) + "|" + (nareas < 10 ? " " : "") +
           std::to_string(nareas) + "|" + pad(area, 10) + "|" + pad(dflev, 10);
}

// The six records one area line gives.
Lines recordsOf(const std::string& name, const std::string& height, int nareas, const std::string& area,
                const std::vector<std::string>& dflev)
{
    Lines out;
    for (int k = 0; k < 6; ++k) out.push_back(record(name, static_cast<char>('A' + k), height, nareas, area, dflev[k]));
    return out;
}

Lines join(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Another copy of the program, over the table search path args[0], whose
// load has emptied PASQTEMP: it opens the table as its load does and
// imports its listing args[1]. Exit code 0 when the lines went in, 2 when
// they did not.
VLDX_PEER(AnotherLoad)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    searchpath::set(args.at(0));
    auto pasqTemp = tables::openServer("PASQTEMP");
    if (!pasqTemp) return 2;
    return pasqTemp.value()->importLines(args.at(1)) && pasqTemp.value()->close() ? 0 : 2;
}

// Another copy of the program, over the table search path args[0], that
// loads the listing args[1] as the set args[2]. Exit code 0 when it loaded.
VLDX_PEER(LoadTheSameName)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    searchpath::set(args.at(0));
    return loadDispersionResult(args.at(1), args.at(2)).done ? 0 : 1;
}

// Another copy of the program, over the table search path args[0], that
// loads the listing args[1] as the set args[2] and is killed just before its
// change args[3] of a table (0: never); it tells how many changes it made.
VLDX_PEER(LoadKilledAt)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    searchpath::set(args.at(0));
    vldx::testing::stopBeforeWrite(std::stol(args.at(3)));
    const bool done = loadDispersionResult(args.at(1), args.at(2)).done;
    io.sendNumber(static_cast<std::uint32_t>(vldx::testing::writesCounted()));
    return done ? 0 : 1;
}

class PasquillLoaderTest : public ::testing::Test {
protected:
    // Writes the listing with CR LF line ends, as the dispersion program does.
    std::string listing(const Lines& lines, const std::string& name = "dorvask.out")
    {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        return db.write(name, bytes);
    }

    // PASQUILL in record order from record `from` on, deleted records left out.
    Lines pasquill(std::uint32_t from = kExampleRecords + 1)
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        EXPECT_TRUE(server->isOpen());
        Lines out;
        vldx::testing::expectOk(server->setOrder(0));
        // goTo() stands on a deleted record too; skip() passes them over.
        for (vldx::testing::expectOk(server->goTo(from)); !server->eof(); vldx::testing::expectOk(server->skip())) {
            if (server->isDeleted()) continue;
            std::string r;
            for (const char* f : {"PASQNAME", "PASQKAT", "RELHEIGH", "NAREAS", "AREADA", "DFLEV"})
                r += (r.empty() ? "" : "|") + server->getString(f);
            out.push_back(r);
        }
        return out;
    }

    std::uint32_t pasquillRecords() { return vldx::testing::serverOf("PASQUILL")->recCount(); }

    Lines pasqTemp()
    {
        auto server = vldx::testing::serverOf("PASQTEMP");
        Lines out;
        for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip()))
            out.push_back(server->getString("TEXTFLD"));
        return out;
    }

    // The PASQUILL rows of the set `name`, wherever they stand.
    Lines setOf(const std::string& name)
    {
        Lines out;
        for (const std::string& r : pasquill(1))
            if (r.starts_with(pad(name, 12) + "|")) out.push_back(r);
        return out;
    }

    // The writes a load of the listing at `path` as `name` makes, by a copy
    // of the program that runs it whole.
    std::uint32_t wholeLoadsWrites(const std::string& path, const std::string& name)
    {
        std::uint32_t writes = 0;
        vldx::testing::Peer whole("LoadKilledAt", {db.path(), path, name, "0"});
        EXPECT_TRUE(whole.readNumber(&writes));
        EXPECT_EQ(whole.wait(), 0);
        return writes;
    }

    static LoadOutcome refused(const std::string& text, std::string_view title = LoaderTexts::title)
    {
        return {0, {std::string(title), text, BoxKind::Error}, false, false};
    }

    vldx::testing::ExampleSandbox db;
};

TEST_F(PasquillLoaderTest, SmallListingBecomesSixRecordsPerAreaLine)
{
    const Lines lines = {
        "DORVASK  " + std::string(141, '-'),
        "RESULTS OF DORVASK RUN",
        heightLine("2.5000", "+01"),
        "S    AREA(M2)   A          B          C          D          E          F",
        areaLine("1.0E+03", values(1), "   NOT READ"),
        areaLine("1.0E+04", values(2)),
        "END OF RUN",
    };
    vldx::testing::ProgressSink progress;
    LoadOutcome outcome = loadDispersionResult(listing(lines), "SITE 1", &progress);

    EXPECT_EQ(outcome, (LoadOutcome{12, {"Load DORVASK file", " 12 Records loaded!", BoxKind::Plain}, true, true}));
    EXPECT_EQ(pasquill(), join({recordsOf("SITE 1", "25", 2, "1.0E+03", values(1)),
                                recordsOf("SITE 1", "25", 2, "1.0E+04", values(2))}));
    Lines stored;
    for (const std::string& l : lines) stored.push_back(pad(l.substr(0, 140), 140));
    EXPECT_EQ(pasqTemp(), stored) << "one record per line, cut at 140, no line ends";
    // Every line once, then every record appended, as twice the lines.
    const std::uint64_t n = lines.size();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    for (std::uint64_t line = 1; line <= n; ++line) told.emplace_back(line, 2 * n);
    for (std::uint64_t added = 1; added <= 12; ++added) told.emplace_back(n + added * n / 12, 2 * n);
    EXPECT_EQ(progress.calls, told);
    EXPECT_EQ(pasquill(1).size(), kExampleRecords + 12) << "the example set stays";
}

// Stopped while it reads the listing or while it appends the set: nothing
// is loaded, what it appended is marked deleted, the name stays free, and
// the dialog stays open with a word of the stop.
TEST_F(PasquillLoaderTest, AStopLoadsNothing)
{
    const Lines lines = twoAreas();
    std::size_t records = pasquillRecords();
    for (const std::size_t stopAt : {std::size_t{2}, lines.size() + 1, lines.size() + 7}) {
        SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
        vldx::testing::ProgressSink progress;
        progress.stopAt = stopAt;
        EXPECT_EQ(
            loadDispersionResult(listing(lines), "STOPPED", &progress),
            (LoadOutcome{
                0, {"Load DORVASK file", "Stopped: no records were loaded.", BoxKind::Information}, false, false}));
        EXPECT_EQ(pasquill(), Lines{}) << "what it appended is marked deleted";
        records += stopAt > lines.size() ? stopAt - lines.size() : 0;
        EXPECT_EQ(pasquillRecords(), records);
    }
    LoadOutcome outcome = loadDispersionResult(listing(lines), "STOPPED");
    EXPECT_EQ(outcome.recordsLoaded, 12u) << "the name is still free";
}

// A stop whose records cannot be marked deleted (the disk refuses every write
// from the stop on) does not say that nothing was loaded: it is the failed
// write, and the browsers hear of records that may show.
TEST_F(PasquillLoaderTest, AStopThatCannotWithdrawItsRecordsIsToldAsAFailedWrite)
{
    vldx::testing::FaultyFiles files;
    tables::setFileAccess(&files);  // before the load's opens: the first open of a file decides
    const struct Reset {
        ~Reset() { tables::setFileAccess(nullptr); }
    } reset;
    const Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))};
    struct FullDiskAtStop : Progress {
        vldx::testing::FaultyFiles& files;
        std::uint64_t stopAt;
        explicit FullDiskAtStop(vldx::testing::FaultyFiles& f, std::uint64_t at) : files(f), stopAt(at) {}
        bool advance(std::uint64_t done, std::uint64_t) override
        {
            if (done < stopAt) return true;
            files.failChange(1, true);
            return false;
        }
    } progress(files, lines.size() + 1);

    const LoadOutcome outcome = loadDispersionResult(listing(lines), "STOPPED", &progress);
    files.reset();
    EXPECT_EQ(outcome.recordsLoaded, 0u);
    EXPECT_EQ(outcome.message.title, "Database Error!");
    EXPECT_EQ(outcome.message.text.rfind("The File: PASQUILL can NOT be written! (", 0), 0u) << outcome.message.text;
    EXPECT_TRUE(outcome.broadcastPasquill);
    EXPECT_FALSE(outcome.done);
}

TEST_F(PasquillLoaderTest, CommasAndQuotesStayInTheirColumns)
{
    const std::vector<std::string> quoted = {"\"3.0E-04\"", "3,0E-04", "'1,2'", "\"a\",\"b\"", "1.0E-05,", ",\"\","};
    const Lines lines = {
        "TITLE \"Site, north\", \"run 2\"",
        "RESULTS OF DORVASK RUN, \"CASE, 1\"",
        heightLine("1.0000", "+02") + ", \"m\"",
        "S    \"AREA\",A,B,C",
        areaLine("1,0E+03", quoted),
    };
    LoadOutcome outcome = loadDispersionResult(listing(lines), "QUOTED");

    EXPECT_EQ(outcome.message.text, "  6 Records loaded!");
    EXPECT_EQ(pasquill(), recordsOf("QUOTED", "100", 1, "1,0E+03", quoted));
    EXPECT_EQ(pasqTemp().front(), pad(lines.front(), 140));
}

// A set holds one block's areas: the case generator reads every record of
// a set and category as one list of NAREAS areas, so a set of two blocks
// could never be used. Such a listing is refused, naming the file and the
// second block's first area line, and nothing is appended.
TEST_F(PasquillLoaderTest, TwoBlocksAreRefusedAndNothingIsLoaded)
{
    const Lines lines = {
        "RESULTS OF DORVASK RUN",
        heightLine("2.5000", "+01"),
        "S    AREA",
        areaLine("1.0E+03", values(1)),
        areaLine("1.0E+04", values(2)),
        "",
        "RESULTS OF DORVASK RUN",
        heightLine("1.0000", "+02"),
        "PAGE 2",
        "S    AREA",
        areaLine("2.0E+03", values(3)),
        areaLine("2.0E+04", values(4)),
        areaLine("2.0E+05", values(5)),
    };
    EXPECT_EQ(loadDispersionResult(listing(lines), "TWICE"),
              refused("File: " + db / "dorvask.out" +
                      ", line 11: the listing holds 2 result blocks; a data set takes the areas of one. Load each "
                      "block from a file of its own."));
    EXPECT_EQ(pasquillRecords(), kExampleRecords);
}

TEST_F(PasquillLoaderTest, PasqTempHeldByAnotherInstanceLoadsNothing)
{
    const std::string first = listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))});
    ASSERT_TRUE(loadDispersionResult(first, "FIRST").done);
    const Lines before = pasqTemp();
    const std::uint32_t records = pasquillRecords();

    auto held = vldx::testing::serverOf("PASQTEMP");
    ASSERT_TRUE(held->isOpen());
    const std::string second =
        listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("9.0E+03", values(9)), areaLine("9.0E+04", values(9))},
                "second.out");
    EXPECT_EQ(loadDispersionResult(second, "SECOND"),
              refused(std::string(LoaderTexts::pasqTempInUse), LoaderTexts::databaseTitle));
    held.reset();

    EXPECT_EQ(pasquillRecords(), records);
    EXPECT_EQ(pasqTemp(), before) << "the previous listing's lines stay";
}

// Another analyst's load fills PASQTEMP once this load has emptied it, as
// this one starts to read its listing: this set takes in none of the other
// listing's lines, and the other load is refused as while PASQTEMP is held.
TEST_F(PasquillLoaderTest, AnotherLoadMeanwhileDoesNotMixIntoThisSet)
{
    const std::string theirs =
        listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("9.0E+03", values(9))}, "theirs.out");
    const std::string mine = listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))});
    vldx::testing::StepFiles files;
    tables::setFileAccess(&files);
    const struct Reset {
        ~Reset() { tables::setFileAccess(nullptr); }
    } reset;
    int other = -1;
    files.atRead("DORVASK.OUT", [&] { other = vldx::testing::Peer("AnotherLoad", {db.path(), theirs}).wait(); });

    EXPECT_EQ(loadDispersionResult(mine, "MINE").message.text, "  6 Records loaded!");
    EXPECT_EQ(pasquill(), recordsOf("MINE", "", 1, "1.0E+03", values(1)));
    EXPECT_EQ(other, 2);
}

// Another analyst loads a set of the same name while this load reads its
// listing, after this one found the name free: this load does not add its
// records to theirs, which would make one set of two listings.
TEST_F(PasquillLoaderTest, ANameTakenMeanwhileByAnotherLoadIsRefused)
{
    const std::string theirs =
        listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("9.0E+03", values(9))}, "theirs.out");
    const std::string mine = listing({"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))});
    // Their load runs once this one has read its listing, before it takes
    // its first lock on PASQUILL to add its records.
    struct TheirLoadBeforeMyLock : vldx::testing::FaultyFiles {
        std::function<void()> step;
        bool listingRead = false;
        int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
                 std::size_t* got) override
        {
            if (files::fileNameOf(path) == "dorvask.out") listingRead = true;
            return FaultyFiles::read(fd, path, out, size, offset, got);
        }
        int lock(int fd, const std::string& path, const xbase::LockSpan& span, xbase::LockMode mode,
                 std::chrono::milliseconds patience) override
        {
            if (listingRead && step && text::upper1252(files::fileNameOf(path)) == "PASQUILL.DBF")
                std::exchange(step, nullptr)();
            return FaultyFiles::lock(fd, path, span, mode, patience);
        }
    } files;
    int other = -1;
    files.step = [&] { other = vldx::testing::Peer("LoadTheSameName", {db.path(), theirs, "SITE"}).wait(); };
    tables::setFileAccess(&files);
    const struct Reset {
        ~Reset() { tables::setFileAccess(nullptr); }
    } reset;

    EXPECT_EQ(loadDispersionResult(mine, "SITE"), refused("Name: SITE already exist! Choose another name!"));
    EXPECT_EQ(other, 0);
    EXPECT_EQ(pasquill(), recordsOf("SITE", "", 1, "9.0E+03", values(9))) << "their set alone";
}

// The disk refuses PASQTEMP's writes from any one on, as the listing goes in
// (a full disk): the box names PASQTEMP and why, not the listing, which is
// whole, and PASQUILL takes nothing.
TEST_F(PasquillLoaderTest, AFailedWriteOfPasqTempIsNotBlamedOnTheListing)
{
    Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA"};
    for (int i = 1; i <= 3; ++i) lines.push_back(areaLine(std::to_string(i) + ".0E+03", values(i)));
    const std::string path = listing(lines);
    vldx::testing::FaultyFiles files;
    tables::setFileAccess(&files);
    const struct Reset {
        ~Reset() { tables::setFileAccess(nullptr); }
    } reset;
    const auto isPasqTemp = [](const vldx::testing::FaultyFiles::Call& c) {
        return c.change != 0 && text::upper1252(files::fileNameOf(c.path)) == "PASQTEMP.DBF";
    };
    long writes = 0;  // of PASQTEMP by a whole load
    files.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        writes += isPasqTemp(c) ? 1 : 0;
        return vldx::testing::FaultyFiles::Fault{};
    };
    ASSERT_TRUE(loadDispersionResult(path, "COUNTED").done);
    ASSERT_GT(writes, 2);
    const std::uint32_t records = pasquillRecords();

    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("PASQTEMP refused from its change " + std::to_string(n));
        long seen = 0;
        files.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            const bool hit = isPasqTemp(c) && ++seen >= n;
            return vldx::testing::FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
        };
        const LoadOutcome outcome = loadDispersionResult(path, "FULL");
        files.reset();
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message.title, LoaderTexts::databaseTitle) << outcome.message.text;
        EXPECT_TRUE(outcome.message.text.starts_with("The File: PASQTEMP can NOT be ")) << outcome.message.text;
        EXPECT_EQ(pasquillRecords(), records);
    }
}

// A damaged PASQTEMP is never told as in use: the load empties it anyway, so
// it is made anew and the listing goes in. One that cannot be made anew (its
// folder takes no new file) is told with its reason, and nothing is loaded.
TEST_F(PasquillLoaderTest, DamagedPasqTempIsReportedWithItsReasonNotAsInUse)
{
    const Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))};
    const std::string path = listing(lines);
    for (const bool folderLocked : {false, true}) {
        SCOPED_TRACE(folderLocked ? "folder locked" : "folder writable");
        const std::uint32_t records = pasquillRecords();
        db.damage("PASQTEMP.DBF", 8, 4);  // header and record lengths
        std::optional<xbase::tabletest::Unwritable> locked;
        if (folderLocked) {
            locked.emplace(db.path());
            if (!*locked) GTEST_SKIP() << "this user can write in any folder";
        }
        const LoadOutcome outcome = loadDispersionResult(path, folderLocked ? "LOCKED" : "DAMAGED");
        locked.reset();
        EXPECT_NE(outcome.message.text, LoaderTexts::pasqTempInUse);
        if (!folderLocked) {
            EXPECT_TRUE(outcome.done) << outcome.message.text;
            EXPECT_FALSE(setOf("DAMAGED").empty());
            EXPECT_EQ(pasqTemp().size(), lines.size());
            continue;
        }
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message.title, LoaderTexts::databaseTitle);
        EXPECT_EQ(outcome.message.kind, BoxKind::Error);
        EXPECT_TRUE(outcome.message.text.starts_with("The File: PASQTEMP can NOT be emptied! ("))
            << outcome.message.text;
        EXPECT_EQ(pasquillRecords(), records);
    }
}

TEST_F(PasquillLoaderTest, RefusalsAppendNothing)
{
    Lines block = {"RESULTS OF DORVASK RUN", "S    AREA"};
    Lines tooMany = block;
    for (int i = 1; i <= 31; ++i) tooMany.push_back(areaLine(std::to_string(i) + ".0E+03", values(i)));
    tooMany.push_back("RESULTS OF DORVASK RUN");
    struct Case {
        const char* what;
        std::string name;
        std::optional<Lines> lines;  // none: the file does not exist
        LoadOutcome expected;
    };
    const std::string missing = db / "missing.out";
    const Case cases[] = {
        {"blank name", "            ", block, refused("Yot MUST choose a name for the data set!")},
        {"empty name", "", block, refused("Yot MUST choose a name for the data set!")},
        {"leading blank", " SITE", block, refused(std::string(LoaderTexts::leadingBlank))},
        {"taken name", "EXAMPLE", block, refused("Name: EXAMPLE already exist! Choose another name!")},
        {"unreadable file", "NEW", std::nullopt, refused("Loading of file: " + missing + "failed! Check the file!")},
        {"31 area lines", "NEW", tooMany,
         refused("File: " + db / "dorvask.out" + ", line 3: the result block holds 31 area lines. Max. 30")},
        {"release height too wide", "NEW",
         Lines{"RESULTS OF DORVASK RUN", heightLine("1.5000", "+05"), "S    AREA", areaLine("1.0E+03", values(1))},
         refused("File: " + db / "dorvask.out" +
                 ", line 2: the release height 150000 m does not fit the 5 characters of the field RELHEIGH.")},
        {"negative release height too wide", "NEW",
         Lines{"RESULTS OF DORVASK RUN", heightLine("-1.000", "+04"), "S    AREA", areaLine("1.0E+03", values(1))},
         refused("File: " + db / "dorvask.out" +
                 ", line 2: the release height -10000 m does not fit the 5 characters of the field RELHEIGH.")},
        {"no block", "NEW", Lines{"S    AREA", areaLine("1.0E+03", values(1))},
         refused(std::string(LoaderTexts::noRecords))},
        {"no area line", "NEW", block, refused(std::string(LoaderTexts::noRecords))},
    };
    for (const Case& c : cases) {
        const std::string path = c.lines ? listing(*c.lines) : missing;
        EXPECT_EQ(loadDispersionResult(path, c.name), c.expected) << c.what;
        EXPECT_EQ(pasquillRecords(), kExampleRecords) << c.what;
    }
}

TEST_F(PasquillLoaderTest, NameOfDeletedRecordsIsFreeAndThirtyAreasLoad)
{
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        for (std::uint32_t r = 1; r <= kExampleRecords; ++r) {
            vldx::testing::expectOk(server->goTo(r));
            vldx::testing::expectOk(server->deleteRecord());
        }
    }
    Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA"};
    Lines expected;
    for (int i = 1; i <= 30; ++i) {
        std::string area = std::to_string(i) + ".0E+03";
        lines.push_back(areaLine(area, values(i)));
        expected = join({expected, recordsOf("EXAMPLE", "", 30, area, values(i))});
    }
    EXPECT_EQ(loadDispersionResult(listing(lines), "EXAMPLE").message.text, "180 Records loaded!");
    EXPECT_EQ(pasquill(), expected) << "no height line: five blanks";
}

// Another xBase program pads the names of its sets with NUL bytes, which the
// windows show as the name before them: that name is taken, as a name
// padded with blanks is.
TEST_F(PasquillLoaderTest, ANamePaddedWithNulBytesIsTaken)
{
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        ASSERT_TRUE(server->isOpen());
        vldx::testing::expectOk(server->append());
        vldx::testing::expectOk(server->putString("PASQNAME", std::string("WINTER") + std::string(6, '\0')));
        vldx::testing::expectOk(server->putString("PASQKAT", "A"));
        vldx::testing::expectOk(server->commit());
    }
    const Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA", areaLine("1.0E+03", values(1))};
    EXPECT_EQ(loadDispersionResult(listing(lines), "WINTER"),
              refused("Name: WINTER already exist! Choose another name!"));
    EXPECT_EQ(pasquillRecords(), kExampleRecords + 1);
    EXPECT_EQ(loadDispersionResult(listing(lines), "WINTERS").recordsLoaded, 6u) << "a longer name is another";
}

// A PASQUILL whose NAREAS holds one digit refuses a block's count of ten:
// the record already appended is withdrawn.
TEST_F(PasquillLoaderTest, FailedWriteWithdrawsTheRecordsOfTheLoad)
{
    const tables::TableDescription& d = *tables::findTable("PASQUILL");
    std::vector<xbase::FieldInfo> layout = d.layout();
    for (xbase::FieldInfo& f : layout)
        if (f.name == "NAREAS") f.length = 1;
    ASSERT_TRUE(files::erase(db / "Pasquill.ntx"));
    ASSERT_TRUE(xbase::Table::create(*files::find(db / "Pasquill.dbf"), layout).isOk());

    Lines lines = {"RESULTS OF DORVASK RUN", "S    AREA"};
    for (int i = 1; i <= 10; ++i) lines.push_back(areaLine(std::to_string(i), values(i)));
    LoadOutcome outcome = loadDispersionResult(listing(lines), "BROKEN");

    EXPECT_EQ(outcome.recordsLoaded, 0u);
    EXPECT_EQ(outcome.message.title, "Database Error!");
    EXPECT_EQ(outcome.message.text.rfind("The File: PASQUILL can NOT be written! (", 0), 0u) << outcome.message.text;
    EXPECT_FALSE(outcome.broadcastPasquill);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(pasquillRecords(), 1u) << "the refused first record";
    EXPECT_EQ(pasquill(1), Lines{}) << "all of them marked deleted";
}

// A load that ended well but whose note could not be removed (kept here by a
// second name the test puts back) keeps its set at the next start.
TEST_F(PasquillLoaderTest, ALoadWhoseNoteStaysKeepsItsSetAtTheNextStart)
{
    vldx::testing::KeptNote note(files::directoryOf(*files::find(db / "Pasquill.dbf")), ".pasqload-");
    vldx::testing::FaultyFiles faulty;
    faulty.decide = [&](const vldx::testing::FaultyFiles::Call&) {
        note.look();
        return vldx::testing::FaultyFiles::Fault{};
    };
    tables::setFileAccess(&faulty);
    const Lines lines = {"RESULTS OF DORVASK RUN", heightLine("2.5000", "+01"), "S    AREA",
                         areaLine("1.0E+03", values(1)), areaLine("1.0E+04", values(2))};
    const LoadOutcome outcome = loadDispersionResult(listing(lines), "KEPT");
    tables::setFileAccess(nullptr);
    ASSERT_EQ(outcome.recordsLoaded, 12u);
    ASSERT_TRUE(note.seen());
    note.putBack();

    EXPECT_EQ(withdrawInterruptedLoads(), std::nullopt);
    EXPECT_EQ(pasquill().size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(note.note()));
}

// A load killed at any of its writes leaves no part of its set for the case
// windows to offer as whole: the next start takes out what it appended, says
// so, and the name is free again; the sets loaded before stay.
TEST_F(PasquillLoaderTest, ALoadKilledAtAnyWriteLeavesNoPartOfItsSetAfterTheNextStart)
{
    const std::string path = listing(twoAreas());
    // Loads the set `name` in a child killed before write `n` (0: none); how many writes it made.
    const auto loadKilledAt = [&](const std::string& name, long n) {
        xbase::tabletest::Child child([&](int out) {
            vldx::testing::stopBeforeWrite(n);
            const LoadOutcome outcome = loadDispersionResult(path, name);
            xbase::tabletest::sendNumber(out, static_cast<std::uint32_t>(vldx::testing::writesCounted()));
            return outcome.done ? 0 : 1;
        });
        std::uint32_t writes = 0;
        const bool ran = child.readNumber(&writes);
        EXPECT_EQ(child.wait(), ran ? 0 : vldx::testing::kStoppedBeforeWrite) << "killed before write " << n;
        return static_cast<long>(writes);
    };
    const long writes = loadKilledAt("WHOLE", 0);
    const Lines whole = setOf("WHOLE");
    ASSERT_EQ(whole.size(), 12u);
    ASSERT_GT(writes, 12);
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        loadKilledAt("KILLED", n);
        // The start's check.
        const std::optional<Message> told = withdrawInterruptedLoads();
        EXPECT_EQ(setOf("KILLED"), Lines{});
        if (told) {
            EXPECT_EQ(told->text, "The loading of these Pasquill data sets was cut short; what they had loaded is "
                                  "taken out again, load them once more:\r\nKILLED");
        }
        EXPECT_EQ(withdrawInterruptedLoads(), std::nullopt) << "told twice";
        EXPECT_EQ(setOf("WHOLE"), whole);
        EXPECT_EQ(setOf("EXAMPLE").size(), kExampleRecords);
        Lines others;
        for (const std::string& r : pasquill(1))
            if (!r.starts_with("EXAMPLE ") && !r.starts_with("WHOLE ")) others.push_back(r);
        EXPECT_EQ(others, Lines{}) << "no blank record either";
    }
    EXPECT_EQ(loadDispersionResult(path, "KILLED").recordsLoaded, 12u) << "the name is free again";
}

// A load killed before its set showed under its name leaves the name free to
// another analyst, whose program runs on: the killed program's next start
// takes out only what the killed load appended, never the other analyst's
// set of that name. Either their load is refused, and the name is free once
// the start has tidied up, or their set stays.
TEST_F(PasquillLoaderTest, ANextStartKeepsTheSetAnotherAnalystLoadedUnderAKilledLoadsName)
{
    const std::string path = listing(twoAreas());
    const Lines expected =
        join({recordsOf("SITE", "25", 2, "1.0E+03", values(1)), recordsOf("SITE", "25", 2, "1.0E+04", values(2))});
    const std::uint32_t writes = wholeLoadsWrites(path, "COUNTED");
    for (long n = 1; n <= static_cast<long>(writes); ++n) {
        SCOPED_TRACE("killed before change " + std::to_string(n));
        vldx::testing::Peer killed("LoadKilledAt", {db.path(), path, "SITE", std::to_string(n)});
        ASSERT_EQ(killed.wait(), vldx::testing::kStoppedBeforeWrite);
        const bool nameFree = setOf("SITE").empty();
        const LoadOutcome theirs = loadDispersionResult(path, "SITE");
        if (nameFree && !theirs.done) {
            EXPECT_EQ(theirs, refused("Name: SITE was being loaded when the program was cut short! Start the program "
                                      "again, which takes out what that load added, or choose another name!"));
        }

        (void)withdrawInterruptedLoads();
        if (theirs.done) {
            EXPECT_EQ(setOf("SITE"), expected) << "their set stays whole";
        } else {
            EXPECT_EQ(setOf("SITE"), Lines{});
            EXPECT_EQ(loadDispersionResult(path, "SITE").recordsLoaded, 12u) << "the name is free again";
        }
        auto server = vldx::testing::serverOf("PASQUILL");
        for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip()))
            if (text::unpadded(server->getString("PASQNAME")) == "SITE")
                vldx::testing::expectOk(server->deleteRecord());
        vldx::testing::expectOk(server->commit());
    }
}

// Another xBase program packs PASQUILL between a load killed on the way and
// the next start: the set's records, moved up over the records packed away,
// are taken out all the same, not left in part under a report that they went.
TEST_F(PasquillLoaderTest, ALoadKilledBeforeAnotherProgramPacksLeavesNoPartOfItsSet)
{
    const std::string path = listing(twoAreas());
    const std::uint32_t writes = wholeLoadsWrites(path, "WHOLE");
    const Lines wholeSet = setOf("WHOLE");
    for (long n = 1; n <= static_cast<long>(writes); ++n) {
        SCOPED_TRACE("killed before change " + std::to_string(n));
        {
            // Records packed away ahead of the load's.
            auto server = vldx::testing::serverOf("PASQUILL");
            for (int i = 0; i < 8; ++i) {
                vldx::testing::expectOk(server->append());
                vldx::testing::expectOk(server->putString("PASQNAME", "OLD"));
                vldx::testing::expectOk(server->deleteRecord());
            }
            vldx::testing::expectOk(server->commit());
        }
        vldx::testing::Peer killed("LoadKilledAt", {db.path(), path, "KILLED", std::to_string(n)});
        ASSERT_EQ(killed.wait(), vldx::testing::kStoppedBeforeWrite);
        ASSERT_TRUE(process::PosixLauncher()
                        .run(VLDX_OTHER_PROGRAM, {"Pasquill.dbf", "-i", "Pasquill.ntx", "pack"}, db.path())
                        .ok());

        (void)withdrawInterruptedLoads();
        EXPECT_EQ(setOf("KILLED"), Lines{});
        EXPECT_EQ(setOf("WHOLE"), wholeSet);
        EXPECT_EQ(setOf("EXAMPLE").size(), kExampleRecords);
    }
    EXPECT_EQ(loadDispersionResult(path, "KILLED").recordsLoaded, 12u) << "the name is free again";
}

}  // namespace
}  // namespace vldx::windows::weather
