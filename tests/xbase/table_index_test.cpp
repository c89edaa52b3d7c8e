// Orders through Table: building an index, seeking, keeping keys in step with
// changes, and a rebuild seen by every instance of this process.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "ntx_test_support.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/search_path.h"
#include "support/progress_sink.h"
#include "support/user_locale.h"
#include "table_test_support.h"
#include "xbase/dbf_header.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;
using Names = std::vector<std::string>;

class TableIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "Items.dbf";
        ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
        table = tabletest::openOrFail(path);
        // Equal keys "pear" at 2 and 5 and "peach" at 4 exercise prefixes and ties.
        tabletest::appendNames(*table, {"plum", "pear", "apple", "peach", "pear", "fig"});
        for (std::uint32_t recno = 1; recno <= 6; ++recno) {
            ASSERT_TRUE(table->goTo(recno));
            ASSERT_TRUE(table->putString(4, std::string(1, static_cast<char>('f' - recno))));
        }
        ASSERT_TRUE(table->commit());
    }
    std::vector<std::uint32_t> walkRecnos(Table& t)
    {
        std::vector<std::uint32_t> recnos;
        EXPECT_TRUE(t.goTop());
        while (!t.eof()) {
            recnos.push_back(t.recNo());
            EXPECT_TRUE(t.skip(1));
        }
        return recnos;
    }
    Dir dir;
    std::string path;
    std::unique_ptr<Table> table;
};

TEST_F(TableIndex, CreateIndexBuildsBesideTheTableWithProgressOfReadsThenWrites)
{
    tabletest::writeBytes(dir / "ITEMS.NTX", "stale bytes of an older index");
    vldx::testing::ProgressSink progress;
    ASSERT_TRUE(table->createIndex("items", "NAME", &progress)) << table->status().toString();
    using Calls = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    EXPECT_EQ(progress.calls, (Calls{{6, 12}, {12, 12}}));
    EXPECT_TRUE(std::filesystem::exists(dir / "ITEMS.NTX")) << "the existing spelling is replaced";
    EXPECT_FALSE(std::filesystem::exists(dir / "items.ntx"));
    EXPECT_EQ(table->orderCount(), 1);
    EXPECT_EQ(table->order(), 0) << "building does not select the order";
    ASSERT_TRUE(table->setOrder(1));
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"apple", "fig", "peach", "pear", "pear", "plum"}));
    EXPECT_EQ(walkRecnos(*table), (std::vector<std::uint32_t>{3, 6, 4, 2, 5, 1}));
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_EQ(walkRecnos(*table), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(table->createIndex("bad", "NAME+").code(), StatusCode::InvalidArgument);
    EXPECT_EQ(table->setOrder(2).code(), StatusCode::InvalidArgument);
}

// The table file's writes to its header count, each told with whether the
// family's append lock was held then.
class CountWrites : public FileAccess {
public:
    std::vector<bool> underAppendLock;
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (path.ends_with(".dbf") && offset < kCountOffset + 4 && offset + size > kCountOffset)
            underAppendLock.push_back(appendLocks_ > 0);
        return FileAccess::write(fd, path, in, size, offset);
    }
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        const int err = FileAccess::lock(fd, path, lock, mode, patience);
        if (err == 0 && mode == LockMode::Write && lock.start == family::kAppend) ++appendLocks_;
        return err;
    }
    void unlock(int fd, const std::string& path, const LockSpan& lock) override
    {
        if (lock.start == family::kAppend) --appendLocks_;
        FileAccess::unlock(fd, path, lock);
    }

private:
    int appendLocks_ = 0;
};

// A header that counts fewer records than the file holds whole (a program in
// a Clipper-compatible mode left them past it) counts every record the build
// indexed once it is built, written under the family's append lock as an
// append writes it: a program that counts by the header then loses none.
// A folder that links its table and index to files kept elsewhere: a rebuild
// replaces the linked index, where every path to it sees the new one, and
// leaves the link in place.
TEST_F(TableIndex, ARebuildThroughALinkReplacesTheLinkedIndex)
{
    ASSERT_TRUE(table->createIndex("names", "name"));
    table.reset();
    Dir linked;
    const std::string linkedTable = linked / "Items.dbf";
    const std::string linkedIndex = linked / "names.ntx";
    std::filesystem::create_symlink(path, linkedTable);
    std::filesystem::create_symlink(dir / "names.ntx", linkedIndex);
    {
        auto t = tabletest::openOrFail(linkedTable);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->createIndex("NAMES", "note"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(linkedIndex));
    auto t = tabletest::openOrFail(path);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->attachIndex("names.ntx") && t->setOrder(1));
    EXPECT_EQ(walkRecnos(*t), (std::vector<std::uint32_t>{6, 5, 4, 3, 2, 1}));
}

TEST_F(TableIndex, ABuildCountsEveryRecordInTheHeader)
{
    ASSERT_TRUE(table->close());
    table.reset();
    std::string bytes = tabletest::readBytes(path);
    putLittle32(bytes.data() + kCountOffset, 4);
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        tabletest::writeBytes(path, bytes);
        CountWrites files;
        {
            auto t = tabletest::openOrFail(path, {.shared = shared, .readOnly = false, .files = &files});
            ASSERT_TRUE(t && t->createIndex("items", "name")) << t->status().toString();
            EXPECT_EQ(t->recCount(), 6U);
        }
        EXPECT_EQ(testing::readDbf(path).stated, 6U);
        EXPECT_EQ(files.underAppendLock, std::vector<bool>{true});
    }
}

// A build stopped while it reads the records or while it writes the pages
// leaves the index file as it was, and attached as it was, with nothing
// beside it.
TEST_F(TableIndex, AStoppedBuildLeavesTheIndexAsItWas)
{
    ASSERT_TRUE(table->createIndex("items", "NOTE"));
    const std::string before = tabletest::readBytes(dir / "items.ntx");
    ASSERT_TRUE(table->goTo(1) && table->putString(4, "z") && table->commit());
    const std::string kept = tabletest::readBytes(dir / "items.ntx");
    ASSERT_NE(kept, before);
    const auto folder = [&] {
        Names files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    };
    const Names files = folder();
    for (std::size_t at : {1, 2}) {
        SCOPED_TRACE(at == 1 ? "while reading" : "while writing");
        vldx::testing::ProgressSink progress;
        progress.stopAt = at;
        const Status stopped = table->createIndex("items", "NAME", &progress);
        EXPECT_EQ(stopped.code(), StatusCode::Stopped) << stopped.toString();
        EXPECT_EQ(stopped.file(), "items.ntx");
        EXPECT_EQ(tabletest::readBytes(dir / "items.ntx"), kept);
        EXPECT_EQ(folder(), files);
        ASSERT_TRUE(table->setOrder(1));
        EXPECT_EQ(walkRecnos(*table), (std::vector<std::uint32_t>{6, 5, 4, 3, 2, 1}));
    }
}

TEST_F(TableIndex, EmptyTableGetsAnEmptyIndex)
{
    const std::string empty = dir / "empty.dbf";
    ASSERT_TRUE(Table::create(empty, tabletest::smallLayout()));
    auto t = tabletest::openOrFail(empty);
    vldx::testing::ProgressSink progress;
    ASSERT_TRUE(t->createIndex("empty", "name", &progress));
    EXPECT_EQ(progress.calls, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}}));
    ASSERT_TRUE(t->setOrder(1));
    EXPECT_TRUE(t->goTop());
    EXPECT_TRUE(t->eof());
    ASSERT_TRUE(t->seek("a"));
    EXPECT_FALSE(t->found());
}

struct SeekCase {
    const char* value;
    bool found;
    std::uint32_t recno;  // 0: end of file
};

TEST_F(TableIndex, SeekFindsTheFirstKeyThatBeginsWithTheValue)
{
    ASSERT_TRUE(table->createIndex("items", "name"));
    ASSERT_TRUE(table->setOrder(1));
    const SeekCase cases[] = {
        {"pear", true, 2},        {"pea", true, 4},    {"p", true, 4},  {"plum", true, 1}, {"pl", true, 1},
        {"f", true, 6},           {"", true, 3},       {"b", false, 0}, {"zz", false, 0},  {"PEAR", false, 0},
        {"pear      x", true, 2}, {"pearl", false, 0},
    };
    for (const SeekCase& c : cases) {
        ASSERT_TRUE(table->seek(c.value)) << c.value;
        EXPECT_EQ(table->found(), c.found) << c.value;
        if (c.recno) {
            EXPECT_EQ(table->recNo(), c.recno) << c.value;
        } else {
            EXPECT_TRUE(table->eof()) << c.value << ": no soft seek";
        }
    }
    ASSERT_TRUE(table->seek("pear"));
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 5u) << "equal keys follow in record order";
}

TEST_F(TableIndex, SeekSkipsHiddenRecordsAndRespectsTheFilter)
{
    ASSERT_TRUE(table->createIndex("items", "name"));
    ASSERT_TRUE(table->setOrder(1));
    ASSERT_TRUE(table->goTo(2));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->seek("pear"));
    EXPECT_TRUE(table->found());
    EXPECT_EQ(table->recNo(), 5u);
    ASSERT_TRUE(table->goTo(5));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->seek("pear"));
    EXPECT_FALSE(table->found());
    EXPECT_TRUE(table->eof());

    ASSERT_TRUE(table->setFilter([](const Table& t) { return t.getString(4)[0] != 'b'; }));  // drops "peach" (4)
    ASSERT_TRUE(table->seek("pe"));
    EXPECT_FALSE(table->found());
    ASSERT_TRUE(table->seek("p"));
    EXPECT_EQ(table->recNo(), 1u);
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"apple", "fig", "plum"}));
}

TEST_F(TableIndex, SeekWithoutAnOrderReportsNoIndex)
{
    EXPECT_EQ(table->seek("pear").code(), StatusCode::NoIndex);
    EXPECT_EQ(table->attachIndex("items.ntx").code(), StatusCode::NotFound);
    EXPECT_EQ(table->seek("pear").code(), StatusCode::NoIndex);
    EXPECT_EQ(table->status().code(), StatusCode::NoIndex);
}

TEST_F(TableIndex, ChangesAndAppendsMoveTheKeys)
{
    ASSERT_TRUE(table->createIndex("items", "name"));
    ASSERT_TRUE(table->setOrder(1));
    ASSERT_TRUE(table->seek("plum"));
    ASSERT_TRUE(table->putString(1, "banana"));
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->getString(1).substr(0, 3), "fig") << "the record moved to its new key before the skip";
    tabletest::appendNames(*table, {"cherry"});
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"apple", "banana", "cherry", "fig", "peach", "pear", "pear"}));
    ASSERT_TRUE(table->seek("cherry"));
    EXPECT_EQ(table->recNo(), 7u);

    // Another instance without the index attached still keeps it in step.
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other->goTo(3));
    ASSERT_TRUE(other->putString(1, "zucchini"));
    ASSERT_TRUE(other->commit());
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"banana", "cherry", "fig", "peach", "pear", "pear", "zucchini"}));
}

// Under the user's locale, as the window layer sets it, with a decimal comma:
// STR() keys, built and inserted, keep the point that every xBase program
// reads them with.
TEST_F(TableIndex, StrKeysHaveAPointWhateverTheLocale)
{
    vldx::testing::CommaLocale comma;
    for (std::uint32_t recno = 1; recno <= 3; ++recno) {
        ASSERT_TRUE(table->goTo(recno));
        ASSERT_TRUE(table->putNumber(2, 1.5 * recno));
    }
    ASSERT_TRUE(table->commit());
    ASSERT_TRUE(table->createIndex("qty", "STR(QTY,8,2)")) << table->status().toString();
    ASSERT_TRUE(table->setOrder(1));
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->putNumber(2, 12.25));
    ASSERT_TRUE(table->commit());
    const std::pair<const char*, std::uint32_t> keys[] = {
        {"    1.50", 1}, {"    3.00", 2}, {"    4.50", 3}, {"   12.25", 7}};
    for (const auto& [key, recno] : keys) {
        ASSERT_TRUE(table->seek(key)) << key;
        EXPECT_TRUE(table->found()) << key;
        EXPECT_EQ(table->recNo(), recno) << key;
    }
    EXPECT_EQ(table->getString(2), " 12.25");
}

// Numbers written and read, a NAME+STR() index built beside the table and
// kept, and seeks through it give under every user's locale what they give
// under "C": names with 'i' (no ASCII letter in Turkish upper case) and bytes
// above 127 (letters in a single-byte locale).
TEST_F(TableIndex, NumbersKeysAndSeeksAreTheSameUnderEveryLocale)
{
    tabletest::appendNames(*table, {"quince", "\351clair", "\311clair", "Iris"});
    const auto observe = [&] {
        std::vector<std::string> seen;
        for (std::uint32_t recno = 1; recno <= 10; ++recno) {
            EXPECT_TRUE(table->goTo(recno));
            EXPECT_TRUE(table->putNumber(2, 0.25 * recno - 1.125));
            EXPECT_TRUE(table->commit());
            seen.push_back(table->getString(2));
            seen.push_back(numbers::shortest(table->getNumber(2)));
        }
        EXPECT_TRUE(table->createIndex("items", "name+str(qty,6,2)")) << table->status().toString();
        EXPECT_TRUE(table->setOrder(1));
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        seen.insert(seen.end(), files.begin(), files.end());
        EXPECT_TRUE(table->goTo(8));
        EXPECT_TRUE(table->putString(1, "fig"));
        EXPECT_TRUE(table->commit());
        EXPECT_TRUE(table->goTop());
        while (!table->eof()) {
            seen.push_back(table->getString(1) + table->getString(2));
            EXPECT_TRUE(table->skip(1));
        }
        for (const char* key : {"fig", "fig         0.88", "Iris", "IRIS", "quince", "\311clair", "\311clair      1.13",
                                "\351CLAIR", "plum       -0.88"}) {
            EXPECT_TRUE(table->seek(key));
            seen.push_back(std::string(key) + " " + std::to_string(table->recNo()) + (table->found() ? " found" : "") +
                           (table->eof() ? " eof" : ""));
        }
        EXPECT_TRUE(table->setOrder(0));
        return seen;
    };
    const std::vector<std::string> plain = observe();
    for (const vldx::testing::LocaleName& l : vldx::testing::userLocales()) {
        vldx::testing::UserLocale user(l.name, l.charmap);
        EXPECT_EQ(observe(), plain) << l.name << "." << l.charmap;
    }
}

// A scan steps through whole runs of leaves at once: forward and backward it
// must still give every entry once, in order, over a built tree (leaves side
// by side in the file), after splits put new leaves at its end, and while
// another instance changes keys in the middle of the scan.
TEST_F(TableIndex, ScansInBothDirectionsGiveEveryEntryInOrderAcrossManyPages)
{
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    std::uint32_t state = 7;
    auto name = [&] {
        std::string n(4, ' ');
        for (char& c : n) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>('a' + (state >> 16) % 26);
        }
        return n;
    };
    auto walk = [&](Table& t, bool forward) {
        std::vector<std::pair<std::string, std::uint32_t>> got;
        EXPECT_TRUE(forward ? t.goTop() : t.goBottom());
        while (!t.eof() && !(!forward && t.bof())) {
            got.emplace_back(t.getString(1).substr(0, 4), t.recNo());
            if (!t.skip(forward ? 1 : -1)) break;
        }
        EXPECT_TRUE(t.status()) << t.status().toString();
        if (!forward) std::reverse(got.begin(), got.end());
        return got;
    };
    auto sortedEntries = [&](Table& t) {
        std::vector<std::pair<std::string, std::uint32_t>> all;
        EXPECT_TRUE(t.setOrder(0));
        EXPECT_TRUE(t.goTop());
        while (!t.eof()) {
            all.emplace_back(t.getString(1).substr(0, 4), t.recNo());
            if (!t.skip(1)) break;
        }
        std::sort(all.begin(), all.end());
        EXPECT_TRUE(t.setOrder(1));
        return all;
    };
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->putString(1, name()));
    }
    ASSERT_TRUE(table->commit());
    ASSERT_TRUE(table->createIndex("items", "name"));
    expected = sortedEntries(*table);
    ASSERT_EQ(expected.size(), 6006u);
    EXPECT_EQ(walk(*table, true), expected);
    EXPECT_EQ(walk(*table, false), expected);

    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->putString(1, name()));
    }
    ASSERT_TRUE(table->commit());
    expected = sortedEntries(*table);
    EXPECT_EQ(walk(*table, true), expected);
    EXPECT_EQ(walk(*table, false), expected);

    // Another instance moves keys while this one is half-way.
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other);
    ASSERT_TRUE(table->goTop());
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    for (int i = 0; i < 4000; ++i) {
        seen.emplace_back(table->getString(1).substr(0, 4), table->recNo());
        ASSERT_TRUE(table->skip(1));
    }
    for (std::uint32_t recno = 1; recno <= 9006; recno += 97) {
        ASSERT_TRUE(other->goTo(recno));
        ASSERT_TRUE(other->putString(1, name()));
    }
    ASSERT_TRUE(other->commit());
    while (!table->eof()) {
        const std::pair<std::string, std::uint32_t> at{table->getString(1).substr(0, 4), table->recNo()};
        ASSERT_LT(seen.back(), at) << "the scan goes on in order from where it stood";
        seen.push_back(at);
        ASSERT_TRUE(table->skip(1));
    }
    expected = sortedEntries(*table);
    EXPECT_EQ(walk(*table, true), expected);
    EXPECT_EQ(walk(*table, false), expected);

    // With the pages at hand from seeks, runs are copied from the cache.
    for (std::size_t i = 0; i < expected.size(); i += 5) ASSERT_TRUE(table->seek(expected[i].first));
    EXPECT_EQ(walk(*table, true), expected);
    EXPECT_EQ(walk(*table, false), expected);
}

TEST_F(TableIndex, RebuildIsSeenByOtherInstancesAtTheirNextMove)
{
    ASSERT_TRUE(table->createIndex("items", "name"));
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other->attachIndex("ITEMS"));
    ASSERT_TRUE(other->setOrder(1));
    EXPECT_EQ(tabletest::walkNames(*other), (Names{"apple", "fig", "peach", "pear", "pear", "plum"}));

    // Same file, new key: NOTE holds e, d, c, b, a, ` for records 1..6.
    ASSERT_TRUE(table->createIndex("Items", "note"));
    EXPECT_EQ(table->orderCount(), 1);
    EXPECT_EQ(walkRecnos(*other), (std::vector<std::uint32_t>{6, 5, 4, 3, 2, 1}));
    ASSERT_TRUE(other->append());
    ASSERT_TRUE(other->putString(4, "c"));
    ASSERT_TRUE(other->commit());
    EXPECT_EQ(walkRecnos(*other), (std::vector<std::uint32_t>{6, 5, 4, 3, 7, 2, 1})) << "the old copy is not updated";
}

TEST_F(TableIndex, AScanSeesAnotherInstancesChangesAtItsNextStep)
{
    // All six keys share one leaf page, which a scan steps through from a copy.
    ASSERT_TRUE(table->createIndex("items", "name"));
    ASSERT_TRUE(table->setOrder(1));
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other->attachIndex("items"));
    ASSERT_TRUE(table->goTop());
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 6u);  // fig

    tabletest::appendNames(*other, {"grape"});
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 7u) << "a key added after the current one";

    ASSERT_TRUE(other->goTo(4));  // peach, next in order
    ASSERT_TRUE(other->deleteRecord());
    ASSERT_TRUE(other->commit());
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 2u) << "a record deleted meanwhile is passed over";

    ASSERT_TRUE(other->goTo(3));  // apple, behind
    ASSERT_TRUE(other->putString(1, "pepper"));
    ASSERT_TRUE(other->commit());
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 5u);  // the second pear
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(table->recNo(), 3u) << "a key moved ahead of the current one";
    ASSERT_TRUE(table->skip(-1));
    EXPECT_EQ(table->recNo(), 5u);
}

TEST_F(TableIndex, IndexIsLookedForBesideTheOpenedTableOnly)
{
    Dir elsewhere;
    ASSERT_TRUE(table->createIndex("items", "name"));
    std::filesystem::rename(dir / "items.ntx", elsewhere / "items.ntx");
    searchpath::set(elsewhere.path() + ";" + dir.path());
    EXPECT_EQ(table->attachIndex("items.ntx").code(), StatusCode::NotFound);
    searchpath::set("");
    ASSERT_TRUE(table->attachIndex(elsewhere / "items.ntx")) << "an explicit folder is taken as given";
}

TEST_F(TableIndex, DamagedIndexIsRefusedAndTheTableStaysUsable)
{
    ASSERT_TRUE(table->createIndex("items", "name"));
    ASSERT_TRUE(table->close());
    std::string bytes = tabletest::readBytes(dir / "items.ntx");
    bytes.resize(700);
    tabletest::writeBytes(dir / "items.ntx", bytes);
    auto again = tabletest::openOrFail(path);
    const Status s = again->attachIndex("items.ntx");
    EXPECT_EQ(s.code(), StatusCode::Corrupt) << s.toString();
    EXPECT_EQ(again->orderCount(), 0);
    EXPECT_EQ(tabletest::walkNames(*again), (Names{"plum", "pear", "apple", "peach", "pear", "fig"}));
    EXPECT_EQ(again->seek("pear").code(), StatusCode::NoIndex);
}

// From one end towards the other, a step at a time, until a step fails or
// the far end is reached: the last status and the steps taken.
std::pair<Status, int> walkToFailure(Table& table, bool forward)
{
    int steps = 0;
    Status last = forward ? table.goTop() : table.goBottom();
    while (last && !(forward ? table.eof() : table.bof()) && steps < 1000) {
        last = table.skip(forward ? 1 : -1);
        ++steps;
    }
    return {last, steps};
}

// A leaf of Pasquill.ntx overwritten, as a disk fault leaves it: a move or seek
// that meets it stands at end of file (and beginning for a move backwards) with
// the reason in the status, so that even a walk looking only at the flags ends.
TEST(TableDamagedIndex, FailedMovesAndSeeksStandAtEndWithTheReason)
{
    Dir dir;
    const std::string path = tabletest::copyFixture(dir, "PASQUILL.DBF");
    const std::string ntx = tabletest::copyFixture(dir, "Pasquill.ntx");
    {
        // A change of ours first, which keeps the count of entries in the
        // header: the later open then reads no page of the tree.
        auto whole = tabletest::openOrFail(path);
        ASSERT_TRUE(whole->attachIndex("Pasquill.ntx") && whole->goTo(361));
        ASSERT_TRUE(whole->putString(2, "B") && whole->commit() && whole->putString(2, "A") && whole->commit());
    }
    std::string bytes = tabletest::readBytes(ntx);
    std::fill_n(bytes.begin() + 6 * 1024, 1024, '\xFF');  // the leaf from "SET2 B" to "SET2 C"
    tabletest::writeBytes(ntx, bytes);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table->attachIndex("Pasquill.ntx"));
    ASSERT_TRUE(table->setOrder(1));

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        auto [last, steps] = walkToFailure(*table, forward);
        EXPECT_LT(steps, 540);
        EXPECT_EQ(last.code(), StatusCode::Corrupt) << last.toString();
        EXPECT_EQ(table->status().code(), StatusCode::Corrupt);
        EXPECT_NE(last.toString().find("Pasquill.ntx"), std::string::npos) << last.toString();
        EXPECT_TRUE(table->eof());
        EXPECT_EQ(table->bof(), !forward);

        steps = 0;
        for ((void)(forward ? table->goTop() : table->goBottom());
             !(forward ? table->eof() : table->bof()) && steps < 1000; (void)table->skip(forward ? 1 : -1))
            ++steps;
        EXPECT_LT(steps, 540) << "a walk that ignores the status ends all the same";
    }

    const Status sought = table->seek("SET2        C");
    EXPECT_EQ(sought.code(), StatusCode::Corrupt) << sought.toString();
    EXPECT_TRUE(table->eof());
    EXPECT_FALSE(table->found());
    // Once refused, the index answers no more, from an undamaged part neither;
    // record order reads on.
    const Status again = table->seek("SET1        A");
    EXPECT_EQ(again.code(), StatusCode::Corrupt) << again.toString();
    EXPECT_FALSE(table->found());
    ASSERT_TRUE(table->setOrder(0) && table->goTo(361));
    EXPECT_EQ(table->recNo(), 361u);
}

// Two neighbours of one leaf in each other's places ("SET1 B" of record 362
// before "SET1 A" of record 535), as a disk fault may leave them: a walk
// that passes them is told, whichever way it goes, and not led on in the
// wrong order.
TEST(TableDamagedIndex, KeysOutOfOrderWithinALeafEndAWalk)
{
    Dir dir;
    const std::string path = tabletest::copyFixture(dir, "PASQUILL.DBF");
    const std::string ntx = tabletest::copyFixture(dir, "Pasquill.ntx");
    std::string bytes = tabletest::readBytes(ntx);
    constexpr std::size_t kOffsets = 1024 + 2 + 2 * 29;  // the first leaf's slots 29 and 30
    std::swap_ranges(bytes.begin() + kOffsets, bytes.begin() + kOffsets + 2, bytes.begin() + kOffsets + 2);
    tabletest::writeBytes(ntx, bytes);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table->attachIndex("Pasquill.ntx"));
    ASSERT_TRUE(table->setOrder(1));

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        const auto [last, steps] = walkToFailure(*table, forward);
        EXPECT_LT(steps, 539);
        EXPECT_EQ(last.code(), StatusCode::Corrupt) << last.toString();
        EXPECT_NE(last.toString().find("Pasquill.ntx"), std::string::npos) << last.toString();
    }
}

TEST_F(TableIndex, SearchPathFindsTheTableWithoutRegardToCase)
{
    Dir first;
    searchpath::set(first.path() + ";" + dir.path());
    auto found = Table::openOnSearchPath("ITEMS.DBF");
    searchpath::set("");
    ASSERT_TRUE(found) << found.status().toString();
    EXPECT_EQ((*found)->path(), path);
    EXPECT_EQ(Table::openOnSearchPath("nothere.dbf").status().code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace vldx::xbase
