// A process stopped just before any one of its writes, while it appends and
// changes keys of a table with an index, leaves an index that the next open
// finds whole: exactly the entries of the operations it had finished, or of
// those and the one under way, in order, with a free list apart from the tree.
// A key moved from one page to another is two changes, the taking out first:
// stopped between them, the index lacks the record's entry, which the next
// writer gives it from the table.
// A stop writes nothing more, so one run keeps the folder as a stop before
// each write would leave it, and each is opened in turn: a process forked
// for each stop, rerunning everything before it, cost too much on a busy machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using vldx::testing::Peer;
using vldx::testing::PeerArgs;

// Long keys keep pages small (8 keys), so that a short run splits, borrows,
// merges and reuses free pages many times over.
const std::vector<FieldInfo> kFields = {{"K", FieldType::Character, 100, 0}};

struct Op {
    std::uint32_t recno = 0;  // 0 appends
    std::string key;
};

// The first kReady operations make the starting state; the test stops the rest.
constexpr std::size_t kReady = 60;

std::vector<Op> script()
{
    std::mt19937 rng(18);
    auto key = [&] { return "K" + std::to_string(rng() % 100000); };
    std::vector<Op> ops;
    std::uint32_t records = 0;
    for (std::size_t i = 0; i < kReady; ++i) ops.push_back({0, key()}), ++records;
    for (int i = 0; i < 45; ++i) {
        if (i % 3 == 2)
            ops.push_back({0, key()}), ++records;
        else
            ops.push_back({1 + static_cast<std::uint32_t>(rng() % records), key()});
    }
    return ops;
}

// The index's entries after the first `done` operations, in order.
std::vector<std::pair<std::string, std::uint32_t>> expectedAfter(const std::vector<Op>& ops, std::size_t done)
{
    std::map<std::uint32_t, std::string> keys;
    for (std::size_t i = 0; i < done; ++i)
        keys[ops[i].recno ? ops[i].recno : static_cast<std::uint32_t>(keys.size() + 1)] = ops[i].key;
    std::set<std::pair<std::string, std::uint32_t>> sorted;
    for (const auto& [recno, key] : keys) sorted.insert({key + std::string(100 - key.size(), ' '), recno});
    return {sorted.begin(), sorted.end()};
}

// Every table of these tests is opened through it, to count, fail or stop at its writes.
vldx::testing::FaultyFiles faults;
constexpr int kStopped = vldx::testing::FaultyFiles::kStopped;

// Runs ops[from, to), telling `done` the count of operations finished after each.
Status runOps(const std::string& dbf, const std::vector<Op>& ops, std::size_t from, std::size_t to,
              const std::function<void(std::size_t)>& done)
{
    auto table = Table::open(dbf, {.files = &faults});
    if (!table) return table.status();
    if (Status s = (*table)->attachIndex("items.ntx"); !s) return s;
    for (std::size_t i = from; i < to; ++i) {
        Status s = ops[i].recno ? (*table)->goTo(ops[i].recno) : (*table)->append();
        if (s) s = (*table)->putString(1, ops[i].key);
        if (s) s = (*table)->commit();
        if (!s) return s;
        done(i + 1);
    }
    return (*table)->close();
}

TEST(NtxCrash, StoppedBeforeAnyWriteLeavesTheIndexWhole)
{
    testing::ScratchDir dir("crash");
    const std::string dbf = dir.file("items.dbf");
    const std::string ntx = dir.file("items.ntx");
    ASSERT_TRUE(Table::create(dbf, kFields));
    {
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        ASSERT_TRUE((*table)->createIndex("items", "k"));
    }
    const std::vector<Op> ops = script();
    ASSERT_TRUE(runOps(dbf, ops, 0, kReady, [](std::size_t) {}));

    // A run to the end, here: how many writes it makes, that it splits,
    // merges and takes pages back from the free list on the way, and the
    // folder as a process stopped before each write leaves it, with the
    // operations finished by then.
    std::vector<std::pair<testing::FolderState, std::size_t>> stops;
    std::size_t finished = kReady;
    faults.reset();
    faults.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        if (c.change != 0) stops.emplace_back(testing::FolderState(dir.file("")), finished);
        return vldx::testing::FaultyFiles::Fault{};
    };
    std::size_t deepest = 0, mostFree = 0, freeReused = 0, lastFree = 0;
    ASSERT_TRUE(runOps(dbf, ops, kReady, ops.size(), [&](std::size_t done) {
        finished = done;
        const testing::TreeShape shape = testing::checkTree(ntx);
        deepest = std::max(deepest, shape.depth);
        mostFree = std::max(mostFree, shape.freePages);
        if (shape.freePages < lastFree) ++freeReused;
        lastFree = shape.freePages;
    }));
    const long total = faults.changes;
    faults.reset();
    stops.emplace_back(testing::FolderState(dir.file("")), ops.size());  // and none
    RecordProperty("writes", static_cast<int>(total));
    ASSERT_EQ(stops.size(), static_cast<std::size_t>(total) + 1);
    EXPECT_GE(deepest, 3u);
    EXPECT_GE(mostFree, 2u);
    EXPECT_GE(freeReused, 2u);
    ASSERT_EQ(testing::walk(**NtxIndex::open(ntx, kFields, true))->size(), expectedAfter(ops, ops.size()).size());

    for (long n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(total));
        const auto& [folder, done] = stops[static_cast<std::size_t>(n - 1)];
        folder.restore();
        ntx::PageBytes headerPage{};
        const std::string headerBytes = testing::readBytes(ntx).substr(0, headerPage.size());
        std::copy(headerBytes.begin(), headerBytes.end(), headerPage.begin());

        // A reader puts back a change left half made as a writer would.
        auto index = NtxIndex::open(ntx, kFields, n % 2 == 0);
        ASSERT_TRUE(index) << index.status().toString();
        EXPECT_FALSE(std::filesystem::exists(dir.file(".items.ntx.undo")));
        auto entries = testing::walk(**index);
        ASSERT_TRUE(entries) << entries.status().toString();
        std::vector<std::pair<std::string, std::uint32_t>> got;
        for (const NtxEntry& e : *entries) got.push_back({e.key, e.recno});
        const auto before = expectedAfter(ops, done);
        auto takenOut = before;
        const std::uint32_t moved = done < ops.size() ? ops[done].recno : 0;
        if (moved != 0) std::erase_if(takenOut, [moved](const auto& entry) { return entry.second == moved; });
        const bool whole =
            got == before || (done < ops.size() && (got == expectedAfter(ops, done + 1) || got == takenOut));
        ASSERT_TRUE(whole) << got.size() << " entries after " << done << " operations";
        if (moved != 0 && got == takenOut && got != before) {
            // Its mark names the record, which the next writer gives the key the table holds.
            ntx::Header header;
            std::string reason;
            ASSERT_TRUE(ntx::decodeHeader(headerPage, header, reason)) << reason;
            EXPECT_EQ(header.unitRecno, moved);
        }
        const testing::TreeShape shape = testing::checkTree(ntx);
        ASSERT_EQ(shape.problem, "");
        // And it takes changes again.
        auto writer = NtxIndex::open(ntx, kFields, false);
        ASSERT_TRUE(writer && (*writer)->insert({std::string(100, 'Z'), 999}));
        ASSERT_EQ(testing::checkTree(ntx).problem, "");
    }
}

}  // namespace
}  // namespace vldx::xbase

namespace vldx::xbase {
namespace {

// A record change is one unit across the table and both its indexes: after a
// stop before any write, or a failed write, the next open finds the table as
// before the change (an append may leave its record blank) or after it, and
// each index holds exactly the keys of the records the table holds.

const std::vector<FieldInfo> kUnitFields = {{"K", FieldType::Character, 100, 0}, {"V", FieldType::Character, 60, 0}};

struct Change {
    char what;            // 'a' append, 'k' key K only, 'b' both keys, 'd' delete mark and key V
    std::uint32_t recno;  // the record changed (0 for an append)
    std::string k, v;
};

constexpr std::size_t kUnitReady = 40;

std::vector<Change> unitScript()
{
    std::mt19937 rng(25);
    auto key = [&] { return "K" + std::to_string(rng() % 100000); };
    std::vector<Change> ops;
    std::uint32_t records = 0;
    for (std::size_t i = 0; i < kUnitReady; ++i) ops.push_back({'a', 0, key(), key()}), ++records;
    const char kinds[] = {'a', 'k', 'b', 'd'};
    for (int i = 0; i < 32; ++i) {
        const char what = kinds[i % 4];
        if (what == 'a') ++records;
        ops.push_back({what, what == 'a' ? 0 : 1 + static_cast<std::uint32_t>(rng() % records), key(), key()});
    }
    return ops;
}

std::string padded(std::string s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// The records after the first `done` changes, deletion flag first.
std::vector<std::string> recordsAfter(const std::vector<Change>& ops, std::size_t done)
{
    std::vector<std::string> records;
    for (std::size_t i = 0; i < done; ++i) {
        const Change& c = ops[i];
        if (c.what == 'a') records.push_back(" " + padded(c.k, 100) + padded(c.v, 60));
        std::string& r = c.what == 'a' ? records.back() : records.at(c.recno - 1);
        if (c.what != 'd') r.replace(1, 100, padded(c.k, 100));
        if (c.what != 'k') r.replace(101, 60, padded(c.v, 60));
        if (c.what == 'd') r[0] = '*';
    }
    return records;
}

Status runChanges(const std::string& dbf, const std::vector<Change>& ops, std::size_t from, std::size_t to,
                  OpenOptions options, const std::function<void(std::size_t)>& done)
{
    auto table = Table::open(dbf, options);
    if (!table) return table.status();
    Table& t = **table;
    if (Status s = t.attachIndex("keys.ntx"); !s) return s;
    if (Status s = t.attachIndex("values.ntx"); !s) return s;
    for (std::size_t i = from; i < to; ++i) {
        const Change& c = ops[i];
        Status s = c.what == 'a' ? t.append() : t.goTo(c.recno);
        if (s && c.what != 'd') s = t.putString(1, c.k);
        if (s && c.what != 'k') s = t.putString(2, c.v);
        if (s && c.what == 'd') s = t.deleteRecord();
        if (s) s = t.commit();
        if (!s) return s;
        done(i + 1);
    }
    return t.close();
}

// How the records and the index files disagree as they lie, nothing set right ("" when they agree).
std::string filesDisagree(const std::string& dbf, const std::string& dir)
{
    const testing::DbfFile file = testing::readDbf(dbf);
    for (const auto& [name, offset, width] : {std::tuple{"keys.ntx", 1, 100}, std::tuple{"values.ntx", 101, 60}}) {
        auto index = NtxIndex::open(dir + "/" + name, kUnitFields, true);
        if (!index) return index.status().toString();
        auto entries = testing::walk(**index);
        if (!entries) return entries.status().toString();
        std::set<std::pair<std::string, std::uint32_t>> got, want;
        for (const NtxEntry& e : *entries) got.insert({e.key, e.recno});
        for (std::uint32_t r = 1; r <= file.records.size(); ++r)
            want.insert({file.records[r - 1].substr(offset, width), r});
        if (got != want || got.size() != entries->size())
            return std::string(name) + " holds " + std::to_string(entries->size()) + " entries for " +
                   std::to_string(file.records.size()) + " records, or other keys";
    }
    return "";
}

// Opens the table with both indexes as the program does, which settles what a
// stopped process left, and tells how its records and indexes disagree ("" when they agree).
std::string unitProblem(const std::string& dbf, const std::string& dir, bool shared)
{
    {
        auto table = Table::open(dbf, {.shared = shared, .readOnly = false});
        if (!table) return "open: " + table.status().toString();
        if (Status s = (*table)->attachIndex("keys.ntx"); !s) return s.toString();
        if (Status s = (*table)->attachIndex("values.ntx"); !s) return s.toString();
    }
    return filesDisagree(dbf, dir);
}

// A table with both indexes after the first kUnitReady changes, kept to start again from.
class UnitTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, kUnitFields));
        {
            auto table = Table::open(dbf);
            ASSERT_TRUE(table);
            ASSERT_TRUE((*table)->createIndex("keys", "k"));
            ASSERT_TRUE((*table)->createIndex("values", "v"));
        }
        ASSERT_TRUE(runChanges(dbf, ops, 0, kUnitReady, {}, [](std::size_t) {}));
        ready = testing::KeptFiles({dbf, dir.file("keys.ntx"), dir.file("values.ntx")});
    }
    void restore() { ready.restore(); }
    // Another process changes the keys of record `recno` (V only when `v` is
    // given) and is stopped before its `n`-th change of a file from then on:
    // kStopped, or 0 when it finished first.
    int changeStoppedBefore(long n, std::uint32_t recno, const std::string& k, const std::string& v = "") const
    {
        PeerArgs args{dbf,
                      "open",
                      "index:keys.ntx",
                      "index:values.ntx",
                      "goto:" + std::to_string(recno),
                      "stop:" + std::to_string(n),
                      "put:1=" + k};
        if (!v.empty()) args.push_back("put:2=" + v);
        args.push_back("commit");
        Peer other("Script", args);
        return other.started() ? other.wait() : -1;
    }
    testing::ScratchDir dir{"unit"};
    const std::string dbf = dir.file("items.dbf");
    const std::vector<Change> ops = unitScript();
    testing::KeptFiles ready;
};

class RecordUnit : public UnitTable, public ::testing::WithParamInterface<bool> {
protected:
    OpenOptions options() const { return {.shared = GetParam(), .readOnly = false, .files = &faults}; }
    // After a refused commit: the table file as it was before it (`before`,
    // read after an append `appended`), but for the record appended, which
    // its refusal `why` says it left marked deleted, or else leaves blank;
    // an exclusive open holds that record until the close, which writes it.
    void expectFileAfterRefusal(const std::string& before, bool appended, const Status& why) const
    {
        const bool leftDeleted = why.reason().find("is left marked deleted") != std::string::npos;
        EXPECT_TRUE(appended || !leftDeleted) << why.toString();
        const std::string blank(161, ' ');
        if (!appended) {
            EXPECT_EQ(testing::readBytes(dbf), before);
        } else if (!GetParam()) {
            EXPECT_EQ(testing::readDbf(dbf).records.back(), leftDeleted ? "*" + blank.substr(1) : blank);
        } else {
            std::string expected = before;
            if (leftDeleted) expected[expected.size() - 1 - blank.size()] = '*';  // the last record's flag
            EXPECT_EQ(testing::readBytes(dbf), expected);
        }
    }
};

TEST_P(RecordUnit, StoppedBeforeAnyWriteLeavesTableAndIndexesAgreeing)
{
    // One run to the end, keeping the folder as a process stopped before
    // each write leaves it, with the changes finished by then.
    std::vector<std::pair<testing::FolderState, std::size_t>> stops;
    std::size_t finished = kUnitReady;
    faults.reset();
    faults.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        if (c.change != 0) stops.emplace_back(testing::FolderState(dir.file("")), finished);
        return vldx::testing::FaultyFiles::Fault{};
    };
    ASSERT_TRUE(runChanges(dbf, ops, kUnitReady, ops.size(), options(), [&](std::size_t done) { finished = done; }));
    const long total = faults.changes;
    faults.reset();
    ASSERT_EQ(stops.size(), static_cast<std::size_t>(total));
    ASSERT_EQ(unitProblem(dbf, dir.file(""), true), "");

    for (long n = 1; n <= total; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(total));
        const auto& [folder, done] = stops[static_cast<std::size_t>(n - 1)];
        folder.restore();

        ASSERT_EQ(unitProblem(dbf, dir.file(""), n % 2 == 0), "");
        const std::vector<std::string> records = testing::readDbf(dbf).records;
        std::vector<std::vector<std::string>> whole = {recordsAfter(ops, done)};
        if (done < ops.size()) {
            whole.push_back(recordsAfter(ops, done + 1));
            if (ops[done].what == 'a') {
                whole.push_back(whole[0]);
                whole.back().push_back(std::string(161, ' '));
            }
        }
        ASSERT_NE(std::find(whole.begin(), whole.end(), records), whole.end()) << "after " << done << " changes";
    }
}

TEST_P(RecordUnit, FailedWriteOfACommitLeavesFilesAndRecordAsBefore)
{
    // Each kind of change, failed at each write its commit makes, or at every one from there.
    for (std::size_t i = 0; i < 8; ++i) {
        const Change& c = ops[kUnitReady + i % 4];
        const bool failFromThere = i >= 4;  // every write from there on fails, as on a full disk
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string("change ") + c.what + ", write " + std::to_string(n) + " failed" +
                         (failFromThere ? " and every one after" : ""));
            restore();
            auto table = Table::open(dbf, options());
            ASSERT_TRUE(table);
            Table& t = **table;
            ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
            ASSERT_TRUE(c.what == 'a' ? t.append() : t.goTo(c.recno));
            const std::string before = t.getString(1) + t.getString(2);
            const bool deletedBefore = t.isDeleted();
            const std::string fileBefore = testing::readBytes(dbf);
            Status changed = Status::ok();
            if (c.what != 'd') changed = t.putString(1, c.k);
            if (changed && c.what != 'k') changed = t.putString(2, c.v);
            if (changed && c.what == 'd') changed = t.deleteRecord();
            ASSERT_TRUE(changed);

            faults.failChange(n, failFromThere);
            const Status committed = t.commit();
            faults.reset();
            if (committed) {
                ASSERT_GT(n, 2) << "a commit makes writes";
                break;
            }
            EXPECT_EQ(committed.code(), StatusCode::IoError);
            EXPECT_NE(committed.reason().find(std::strerror(ENOSPC)), std::string::npos) << committed.toString();
            EXPECT_EQ(t.getString(1) + t.getString(2), before);
            // A record appended blank is given up with its first write, where a write still can.
            const bool leftDeleted = committed.reason().find("is left marked deleted") != std::string::npos;
            if (c.what == 'a' && !failFromThere) {
                EXPECT_TRUE(leftDeleted) << committed.toString();
            }
            EXPECT_EQ(t.isDeleted(), deletedBefore || leftDeleted);
            ASSERT_TRUE(t.close());
            expectFileAfterRefusal(fileBefore, c.what == 'a', committed);
            EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
        }
    }
}

// Refuses every exclusive lock of the file named `refused`, as when another
// program holds it past the patience.
class IndexLockRefused : public FileAccess {
public:
    std::string refused;
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        if (mode == LockMode::Write && !refused.empty() && files::fileNameOf(path) == refused) return EAGAIN;
        return FileAccess::lock(fd, path, lock, mode, patience);
    }
};

// A change that moves keys in both indexes, refused the lock of either (the
// one taken first or the one taken second, as their files' order has it):
// the moves made go back and the table and both indexes end as before, a
// key change's without waiting for the next open (an append's blank keys in
// the refused index come from its mark).
TEST_P(RecordUnit, AnIndexThatCannotBeLockedLeavesFilesAndRecordAsBefore)
{
    IndexLockRefused locks;
    for (const std::size_t i : {0, 2}) {
        const Change& c = ops[kUnitReady + i];
        ASSERT_TRUE(c.what == 'a' || c.what == 'b');
        for (const char* index : {"keys.ntx", "values.ntx"}) {
            SCOPED_TRACE(std::string("change ") + c.what + ", " + index + " locked");
            restore();
            auto table = Table::open(dbf, {.shared = GetParam(), .readOnly = false, .files = &locks});
            ASSERT_TRUE(table);
            Table& t = **table;
            ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
            ASSERT_TRUE(c.what == 'a' ? t.append() : t.goTo(c.recno));
            const std::string before = t.getString(1) + t.getString(2);
            const std::string fileBefore = testing::readBytes(dbf);
            ASSERT_TRUE(t.putString(1, c.k) && t.putString(2, c.v));

            locks.refused = index;
            const Status committed = t.commit();
            EXPECT_EQ(committed.code(), StatusCode::InUse);
            locks.refused.clear();
            EXPECT_EQ(t.getString(1) + t.getString(2), before);
            if (c.what == 'b') {
                EXPECT_EQ(filesDisagree(dbf, dir.file("")), "");
            }
            EXPECT_EQ(t.isDeleted(), c.what == 'a');
            ASSERT_TRUE(t.close());
            expectFileAfterRefusal(fileBefore, c.what == 'a', committed);
            EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
        }
    }
}

// A write cut short, then every later one failing (a disk that fills or goes
// away mid-write), on indexes whose every change is one page written in
// place: the next open finds the table and both indexes agreeing, or refuses
// the index left half written, naming it; never an index with keys out of
// order or another record's key lost.
TEST(TornPage, AWriteCutShortThenNoMoreNeverPassesAnOpenWrong)
{
    // Short keys: the forty records fit in one leaf of each index.
    const std::vector<FieldInfo> fields = {{"K", FieldType::Character, 10, 0}, {"V", FieldType::Character, 10, 0}};
    testing::ScratchDir dir("torn");
    const std::string dbf = dir.file("items.dbf");
    ASSERT_TRUE(Table::create(dbf, fields));
    {
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE((*table)->append() && (*table)->putString(1, "K" + std::to_string(i * 10)) &&
                        (*table)->putString(2, "V" + std::to_string(i * 10)) && (*table)->commit());
        ASSERT_TRUE((*table)->createIndex("keys", "k") && (*table)->createIndex("values", "v"));
    }
    const testing::KeptFiles ready({dbf, dir.file("keys.ntx"), dir.file("values.ntx")});
    // What the table and its indexes disagree on, "" when nothing.
    const auto problem = [&] {
        const std::vector<std::string> records = testing::readDbf(dbf).records;
        for (const auto& [name, offset] : {std::pair{"keys.ntx", 1}, std::pair{"values.ntx", 11}}) {
            auto index = NtxIndex::open(dir.file(name), fields, true);
            if (!index) return index.status().toString();
            auto entries = testing::walk(**index);
            if (!entries) return entries.status().toString();
            std::vector<std::pair<std::string, std::uint32_t>> got, want;
            for (const NtxEntry& e : *entries) got.push_back({e.key, e.recno});
            for (std::uint32_t r = 1; r <= records.size(); ++r) want.push_back({records[r - 1].substr(offset, 10), r});
            std::sort(want.begin(), want.end());
            if (got != want) return std::string(name) + ": keys out of order, lost or left behind";
        }
        return std::string();
    };

    struct Change {
        const char* what;
        std::uint32_t recno;  // 0 appends
        const char *k, *v;    // null: left
    };
    // Each moves a key across the middle of its page, where a write cut short
    // leaves the first half of the page new and the rest old.
    const Change changes[] = {
        {"a key moved to the end", 1, "K999", nullptr},
        {"both keys moved to the front", 40, "K000", "V000"},
        {"an append", 0, "K105", "V105"},
    };
    int refused = 0;
    for (const Change& c : changes) {
        for (const std::size_t keep : {std::size_t{200}, std::size_t{500}, std::size_t{800}}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(n) + " cut after " +
                             std::to_string(keep) + " bytes");
                ready.restore();
                {
                    auto table = Table::open(dbf, {.files = &faults});
                    ASSERT_TRUE(table);
                    Table& t = **table;
                    ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
                    ASSERT_TRUE(c.recno ? t.goTo(c.recno) : t.append());
                    ASSERT_TRUE(!c.k || t.putString(1, c.k));
                    ASSERT_TRUE(!c.v || t.putString(2, c.v));
                    faults.decide = [n, keep](const vldx::testing::FaultyFiles::Call& call) {
                        vldx::testing::FaultyFiles::Fault f;
                        if (call.change >= n) f.error = ENOSPC;
                        if (call.change == n) f.keep = keep;
                        return f;
                    };
                    const Status committed = t.commit();
                    (void)t.close();
                    faults.reset();
                    if (committed) break;
                }
                auto table = Table::open(dbf);
                ASSERT_TRUE(table);
                Status attached = (*table)->attachIndex("keys.ntx");
                if (attached) attached = (*table)->attachIndex("values.ntx");
                table->reset();
                if (attached) {
                    EXPECT_EQ(problem(), "");
                    continue;
                }
                EXPECT_EQ(attached.code(), StatusCode::Corrupt) << attached.toString();
                EXPECT_TRUE(attached.file() == "keys.ntx" || attached.file() == "values.ntx") << attached.toString();
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0) << "no page was left half written";
}

// The checks are kept in index headers: every way of working them out gives
// the values files already hold.
TEST(TornPage, PageChecksAreTheOnesFilesHold)
{
    ntx::PageBytes page;
    for (std::size_t i = 0; i < ntx::kPageSize; ++i) page[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const ntx::PartChecks parts = {55480, 38647, 45123, 43190, 31676, 48259, 46436, 14115,
                                   53905, 12871, 28662, 64222, 18054, 60070, 35876, 17227};
    EXPECT_EQ(ntx::pageCheck(page), 1982519031u);
    EXPECT_EQ(ntx::partChecks(page), parts);
    const ntx::PageChecks both = ntx::pageChecks(page);
    EXPECT_EQ(both.whole, 1982519031u);
    EXPECT_EQ(both.parts, parts);
    ntx::PageBytes other = page;
    other[700] ^= 1;
    const auto two = ntx::pageChecks(other, page);
    EXPECT_EQ(two[1].whole, 1982519031u);
    EXPECT_EQ(two[1].parts, parts);
    EXPECT_EQ(two[0].whole, ntx::pageCheck(other));
    EXPECT_EQ(two[0].parts, ntx::partChecks(other));
}

// Whatever part of a page of ours reached the disk, cut anywhere or in
// sectors out of order, it is never taken for another program's change of
// the page; a page changed in two parts besides is.
TEST(TornPage, OurPageInPartsIsNeverTakenForAnotherProgramsChange)
{
    ntx::PageBytes before, after;
    for (std::size_t i = 0; i < ntx::kPageSize; ++i) {
        before[i] = static_cast<unsigned char>(i * 7);
        after[i] = static_cast<unsigned char>(i * 13 + 1);
    }
    ntx::Header header;
    header.lastPartsKnown = true;
    header.lastPartsNew = ntx::partChecks(after);
    header.lastPartsOld = ntx::partChecks(before);
    const auto mix = [&](std::size_t from, std::size_t to) {  // new bytes in [from, to)
        ntx::PageBytes page = before;
        std::copy(after.begin() + static_cast<std::ptrdiff_t>(from), after.begin() + static_cast<std::ptrdiff_t>(to),
                  page.begin() + static_cast<std::ptrdiff_t>(from));
        return page;
    };
    for (const std::size_t cut : {std::size_t{1}, std::size_t{64}, std::size_t{200}, std::size_t{511}, std::size_t{512},
                                  std::size_t{800}, std::size_t{1023}}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_TRUE(ntx::mayBeCutShort(mix(0, cut), header));
        EXPECT_TRUE(ntx::mayBeCutShort(mix(cut, ntx::kPageSize), header));
    }
    ntx::PageBytes changed = after;
    changed[3] ^= 1;
    EXPECT_TRUE(ntx::mayBeCutShort(changed, header));
    changed[700] ^= 1;
    EXPECT_FALSE(ntx::mayBeCutShort(changed, header));
}

// A record whose first keys failed on a full disk, and their undo too, gets
// them at the next append of the same process.
TEST_F(UnitTable, AppendAfterAFailedFirstCommitKeysTheRecordLeftBlank)
{
    auto table = Table::open(dbf, {.files = &faults});
    ASSERT_TRUE(table);
    Table& t = **table;
    ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
    ASSERT_TRUE(t.append() && t.putString(1, "KFAILED"));
    faults.failChange(1, true);
    const Status committed = t.commit();
    faults.reset();
    ASSERT_FALSE(committed);
    ASSERT_TRUE(t.append() && t.putString(1, "KLATER") && t.commit() && t.close());
    EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
}

// An append whose count cannot be written after its record was (a disk gone
// bad between the two writes): the record is one to every program that
// counts the file's size, so it is left marked deleted, which the refusal
// says; the count stays, and the table and its indexes agree.
TEST_F(UnitTable, AnAppendWhoseCountFailsLeavesItsRecordMarkedDeleted)
{
    const testing::DbfFile before = testing::readDbf(dbf);
    {
        auto table = Table::open(dbf, {.files = &faults});
        ASSERT_TRUE(table);
        Table& t = **table;
        ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
        faults.failChange(2, false, 0, EIO);  // the record is the first write, the count the second
        const Status appended = t.append();
        faults.reset();
        EXPECT_EQ(appended.code(), StatusCode::IoError);
        const std::string said =
            "record " + std::to_string(before.records.size() + 1) + ", added for it, is left marked deleted";
        EXPECT_NE(appended.reason().find(said), std::string::npos) << appended.toString();
    }
    const testing::DbfFile after = testing::readDbf(dbf);
    ASSERT_EQ(after.records.size(), before.records.size() + 1);
    EXPECT_EQ(after.stated, before.stated);
    EXPECT_EQ(after.records.back(), "*" + std::string(after.records.back().size() - 1, ' '));
    EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
}

// Another process gives a record appended here its blank keys (at its own
// append); a change this process makes in between does not hide them from
// the commit that fills the record.
TEST_F(UnitTable, FillingARecordAnotherProcessKeyedBlankTakesTheBlankKeysOut)
{
    std::vector<std::unique_ptr<Table>> tables;
    for (int i = 0; i < 2; ++i) {
        auto t = Table::open(dbf);
        ASSERT_TRUE(t && (*t)->attachIndex("keys.ntx") && (*t)->attachIndex("values.ntx"));
        tables.push_back(std::move(*t));
    }
    ASSERT_TRUE(tables[0]->append());
    Peer other("Script", {dbf, "open", "index:keys.ntx", "index:values.ntx", "append", "put:1=KOTHER", "commit"});
    ASSERT_TRUE(other.started());
    ASSERT_EQ(other.wait(), 0);
    ASSERT_TRUE(tables[1]->goTo(1) && tables[1]->putString(1, "KCHANGED") && tables[1]->putString(2, "VCHANGED") &&
                tables[1]->commit());
    ASSERT_TRUE(tables[0]->putString(1, "KFILLED") && tables[0]->putString(2, "VFILLED") && tables[0]->commit());
    tables.clear();
    EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
}

// Runs `steps` on the table in another process (see table_peers.cpp), killed
// once they sent a number, which it gives (0: they failed first).
std::uint32_t killedAfter(const std::string& dbf, const PeerArgs& steps)
{
    PeerArgs args{dbf};
    args.insert(args.end(), steps.begin(), steps.end());
    args.push_back("pause");
    Peer other("Script", args);
    std::uint32_t n = 0;
    if (!other.started() || !other.readNumber(&n)) n = 0;
    return n;  // the other process is killed as it goes
}

// A process killed between its append and the commit leaves a blank record
// without keys and without a lock. Another process that has had the table
// open, indexes attached, all along gives it its keys at its own next write
// that meets it: an append, or a change of that record, which finds no entry
// of it under its key. Nothing is refused, and every record ends keyed once.
TEST_F(UnitTable, AProcessOpenAllAlongKeysTheBlankRecordOfAKilledOne)
{
    const struct {
        const char* what;
        bool append;  // else a change of the killed one's record
    } writes[] = {{"its next append", true}, {"a change of that record", false}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        restore();
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        Table& t = **table;
        ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
        const std::uint32_t blank = killedAfter(dbf, {"open", "index:keys.ntx", "index:values.ntx", "append", "recno"});
        ASSERT_NE(blank, 0u);
        if (w.append) {
            ASSERT_TRUE(t.append() && t.putString(1, "KLATER") && t.putString(2, "VLATER") && t.commit())
                << t.status().toString();
            EXPECT_EQ(t.recNo(), blank + 1);
        } else {
            ASSERT_TRUE(t.goTo(blank) && t.putString(1, "KFILLED") && t.putString(2, "VFILLED") && t.commit())
                << t.status().toString();
        }
        for (const char* name : {"keys.ntx", "values.ntx"}) {
            SCOPED_TRACE(name);
            auto index = NtxIndex::open(dir.file(name), kUnitFields, true);
            ASSERT_TRUE(index);
            auto entries = testing::walk(**index);
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->size(), w.append ? blank + 1 : blank);
        }
        ASSERT_TRUE(t.close());
        EXPECT_EQ(filesDisagree(dbf, dir.file("")), "");
    }
}

// Another process appends a record and is killed before its first write;
// the next attach here gives the record its keys, whether this process opens
// the table then or has had it open, indexes attached, all along.
TEST_F(UnitTable, AnAttachKeysARecordAnotherProcessAppendedBefore)
{
    for (const bool openAllAlong : {false, true}) {
        SCOPED_TRACE(openAllAlong ? "open all along" : "opened after");
        restore();
        std::unique_ptr<Table> along;
        if (openAllAlong) {
            auto t = Table::open(dbf);
            ASSERT_TRUE(t && (*t)->attachIndex("keys.ntx") && (*t)->attachIndex("values.ntx"));
            along = std::move(*t);
        }
        const std::uint32_t blank = killedAfter(dbf, {"open", "index:keys.ntx", "index:values.ntx", "append", "recno"});
        ASSERT_NE(blank, 0u);
        auto t = Table::open(dbf);
        ASSERT_TRUE(t && (*t)->attachIndex("keys.ntx") && (*t)->attachIndex("values.ntx"));
        for (const int order : {1, 2}) {
            ASSERT_TRUE((*t)->setOrder(order) && (*t)->goTop());
            EXPECT_EQ((*t)->recNo(), blank) << "order " << order << ": the blank key sorts first";
        }
        t->reset();
        along.reset();
        EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
    }
}

// Two instances of one process append a blank record each: the first one's
// keys come at the second append, whether the process then dies or fills both.
TEST_F(UnitTable, TwoInstancesOfOneProcessLeaveEachAppendedRecordItsKeys)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "filled");
        restore();
        // Both instances stay open until the process ends or they are filled.
        std::vector<std::unique_ptr<Table>> tables;
        const auto appendTwo = [&](bool fill) {
            for (int i = 0; i < 2; ++i) {
                auto t = Table::open(dbf);
                if (!t || !(*t)->attachIndex("keys.ntx") || !(*t)->attachIndex("values.ntx") || !(*t)->append())
                    return false;
                tables.push_back(std::move(*t));
            }
            if (!fill) return true;
            for (auto& t : tables)
                if (!t->putString(1, "KFILLED") || !t->commit()) return false;
            return true;
        };
        if (killed) {
            const PeerArgs one{"open", "index:keys.ntx", "index:values.ntx", "append"};
            PeerArgs two = one;
            two.insert(two.end(), one.begin(), one.end());
            two.push_back("recno");
            ASSERT_NE(killedAfter(dbf, two), 0u);
        } else {
            ASSERT_TRUE(appendTwo(true));
        }
        EXPECT_EQ(unitProblem(dbf, dir.file(""), true), "");
    }
}

// A process open all along sets right what a writer killed within a key
// change left as soon as it opens the table again, before any change of its own.
TEST_F(UnitTable, AnotherOpenOfAProcessOpenAllAlongSeesTheKilledChangeWholeOrNotAtAll)
{
    auto table = Table::open(dbf);
    ASSERT_TRUE(table);
    ASSERT_TRUE((*table)->attachIndex("keys.ntx") && (*table)->attachIndex("values.ntx"));
    bool finished = false;
    for (long n = 1; !finished; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n));
        const std::string k = "KNEW" + std::to_string(n), v = "VNEW" + std::to_string(n);
        const int code = changeStoppedBefore(n, 1, k, v);
        ASSERT_TRUE(code == kStopped || code == 0) << code;
        finished = code == 0;

        auto again = Table::open(dbf);
        ASSERT_TRUE(again);
        Table& u = **again;
        ASSERT_TRUE(u.attachIndex("keys.ntx") && u.attachIndex("values.ntx") && u.goTo(1));
        const std::string held[] = {u.getString(1), u.getString(2)};
        for (int order : {1, 2}) {
            ASSERT_TRUE(u.setOrder(order));
            ASSERT_TRUE(u.seek(held[order - 1]));
            EXPECT_TRUE(u.found() && u.recNo() == 1) << "index " << order << " lacks the record's key";
            const std::string other = order == 1 ? k : v;
            if (held[order - 1] != text::padRight(other, order == 1 ? 100 : 60)) {
                ASSERT_TRUE(u.seek(other));
                EXPECT_FALSE(u.found() && u.recNo() == 1) << "index " << order << " keeps the change the record lacks";
            }
        }
    }
}

// A process open all along sets right, at its next change, what a writer
// stopped within a key change left, wherever it stopped: a key moved from one
// page to another is two changes, and stopped between them the record lacks
// its entry until then.
TEST_F(UnitTable, TheNextChangeOfAProcessOpenAllAlongSetsRightAKeyChangeStoppedHalfWay)
{
    auto table = Table::open(dbf);
    ASSERT_TRUE(table);
    Table& t = **table;
    ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
    const std::string keys = dir.file("keys.ntx");
    bool lacked = false;
    bool finished = false;
    for (long n = 1; !finished; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n));
        const std::string k = "KMOVED" + std::to_string(n), v = "VMOVED" + std::to_string(n);
        // Record 3's key moves between two leaves, neither split. Its other
        // key stays: the indexes are written in the order of their inodes,
        // and a change of it could come first and take the stops.
        const int code = changeStoppedBefore(n, 3, k);
        ASSERT_TRUE(code == kStopped || code == 0) << code;
        finished = code == 0;
        auto index = NtxIndex::open(keys, kUnitFields, true);
        ASSERT_TRUE(index) << index.status().toString();
        auto entries = testing::walk(**index);
        ASSERT_TRUE(entries) << entries.status().toString();
        lacked = lacked || entries->size() < kUnitReady;
        index->reset();

        ASSERT_TRUE(t.goTo(2) && t.putString(1, "A" + k) && t.putString(2, "A" + v) && t.commit());
        EXPECT_EQ(filesDisagree(dbf, dir.file("")), "");
    }
    EXPECT_TRUE(lacked) << "no stop fell between the two changes of a key moved between pages";
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordUnit, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "shared" : "exclusive"); });

}  // namespace
}  // namespace vldx::xbase
