// A process killed at any moment while it appends leaves a table that opens
// and holds every record it had committed, whether it shared the table or
// held it alone (and so wrote its records in batches).

#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "ntx_test_support.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "table_test_support.h"
#include "xbase/dbf_header.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;
using vldx::testing::Peer;

std::string nameFor(std::uint32_t recno) { return "r" + std::to_string(recno); }

struct Appender {
    const char* name;
    OpenOptions options;
    std::uint32_t perCommit;  // records appended between two commits
};

class Crash : public ::testing::TestWithParam<Appender> {};

// Appends records to TABLE (opened "shared" or else exclusive) without end,
// PER_COMMIT between two commits, each named after its number, and sends
// the record number after each commit.
VLDX_PEER(AppendForever)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const bool shared = args.at(1) == "shared";
    const auto perCommit = static_cast<std::uint32_t>(std::stoul(args.at(2)));
    auto table = Table::open(args.at(0), {.shared = shared, .readOnly = false});
    if (!table) return 1;
    for (;;) {
        for (std::uint32_t i = 0; i < perCommit; ++i) {
            if (!(*table)->append()) return 2;
            const std::uint32_t recno = (*table)->recNo();
            (void)(*table)->putString(1, nameFor(recno));
            (void)(*table)->putNumber(2, recno % 1000);
        }
        if (!(*table)->commit()) return 3;
        io.sendNumber((*table)->recNo());
    }
}

TEST_P(Crash, KilledAppenderLeavesEveryCommittedRecord)
{
    const Appender mode = GetParam();
    Dir dir;
    const std::string path = dir / "items.dbf";
    ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));

    // Several rounds, each killing the child at a different moment of its loop.
    std::uint32_t before = 0;
    std::set<std::uint32_t> unfinished;  // appended, killed before the commit: may stay blank or be lost
    for (int round = 0; round < 6; ++round) {
        Peer child("AppendForever",
                   {path, mode.options.shared ? "shared" : "exclusive", std::to_string(mode.perCommit)});
        ASSERT_TRUE(child.started());
        std::uint32_t committed = 0;
        // Let it reach a steady pace, then kill it after a few microseconds more.
        while (committed < before + 50 && child.readNumber(&committed)) {}
        std::this_thread::sleep_for(std::chrono::microseconds(37 * round));
        child.kill();
        std::uint32_t late = 0;
        while (child.readNumber(&late)) committed = late;
        child.wait();
        ASSERT_GT(committed, before) << "round " << round;

        auto table = tabletest::openOrFail(path, {.hideDeleted = false});
        ASSERT_TRUE(table) << "round " << round;
        ASSERT_GE(table->recCount(), committed) << "round " << round;
        ASSERT_LE(table->recCount(), committed + mode.perCommit) << "at most the records being appended are extra";
        for (std::uint32_t recno = committed + 1; recno <= table->recCount(); ++recno) unfinished.insert(recno);
        for (std::uint32_t recno = 1; recno <= committed; ++recno) {
            if (unfinished.count(recno)) continue;
            ASSERT_TRUE(table->goTo(recno));
            std::string name = table->getString(1);
            name.erase(name.find_last_not_of(' ') + 1);
            ASSERT_EQ(name, nameFor(recno)) << "round " << round;
            ASSERT_EQ(table->getNumber(2), recno % 1000) << "round " << round;
        }
        const std::string bytes = tabletest::readBytes(path);
        EXPECT_GE(bytes.size(), 32u + 4 * 32 + 2 + std::size_t{table->recCount()} * 23) << "round " << round;
        before = table->recCount();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Crash,
                         ::testing::Values(Appender{"shared", {.shared = true, .readOnly = false}, 1},
                                           Appender{"exclusive", {.shared = false, .readOnly = false}, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program that counts records by the file's size appends `name` after
// the last whole record, keys it in the index as another engine would, and
// writes the count, leaving the rest of the header as it found it.
void appendAsAnotherProgram(const std::string& dbf, const std::string& ntx, const std::string& name)
{
    std::string bytes = tabletest::readBytes(dbf);
    constexpr std::size_t kHeader = 32 + 4 * 32 + 2, kRecord = 23;
    const auto count = static_cast<std::uint32_t>((bytes.size() - kHeader) / kRecord);
    std::string record(kRecord, ' ');
    record.replace(1, name.size(), name);
    bytes.resize(kHeader + std::size_t{count} * kRecord);
    bytes += record + '\x1A';
    putLittle32(bytes.data() + 4, count + 1);
    tabletest::writeBytes(dbf, bytes);
    auto index = NtxIndex::open(ntx, tabletest::smallLayout(), false);
    ASSERT_TRUE(index) << index.status().toString();
    ASSERT_TRUE((*index)->insert({record.substr(1, 10), count + 1}));
}

// Each record the header counts has exactly one entry, of its own key, and no
// entry leads past the count.
void expectEveryRecordKeyedOnce(const std::string& dbf, const std::string& ntx)
{
    const testing::DbfFile file = testing::readDbf(dbf);
    auto index = NtxIndex::open(ntx, file.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    auto entries = testing::walk(**index);
    ASSERT_TRUE(entries) << entries.status().toString();
    std::vector<int> seen(file.records.size() + 1, 0);
    for (const NtxEntry& e : *entries) {
        ASSERT_GE(e.recno, 1u);
        ASSERT_LE(e.recno, file.records.size()) << "an entry past the count, key " << e.key;
        EXPECT_EQ(e.key, file.records[e.recno - 1].substr(1, 10)) << "record " << e.recno;
        ++seen[e.recno];
    }
    for (std::size_t r = 1; r < seen.size(); ++r) EXPECT_EQ(seen[r], 1) << "record " << r;
}

// An append cut before any one of its writes, then the files opened first by
// another program that counts records by the file's size, or first here: either
// way every record ends keyed exactly once after the next open here.
TEST(CutAppend, EveryRecordEndsKeyedOnceWhicheverProgramOpensNext)
{
    Dir dir;
    const std::string dbf = dir / "items.dbf", ntx = dir / "items.ntx";
    ASSERT_TRUE(Table::create(dbf, tabletest::smallLayout()));
    {
        auto table = tabletest::openOrFail(dbf);
        tabletest::appendNames(*table, {"a", "b", "c"});
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    const std::string readyDbf = tabletest::readBytes(dbf), readyNtx = tabletest::readBytes(ntx);
    long writes = 0;
    {
        vldx::testing::FaultyFiles files;
        auto table = Table::open(dbf, {.files = &files});
        ASSERT_TRUE(table && (*table)->attachIndex("items.ntx"));
        ASSERT_TRUE((*table)->append() && (*table)->putString(1, "d") && (*table)->commit());
        writes = files.changes;
        ASSERT_GT(writes, 2);
    }
    for (long n = 1; n <= writes; ++n) {
        for (const bool otherFirst : {true, false}) {
            SCOPED_TRACE("stopped before write " + std::to_string(n) + (otherFirst ? ", other first" : ", ours first"));
            tabletest::writeBytes(dbf, readyDbf);
            tabletest::writeBytes(ntx, readyNtx);
            std::filesystem::remove(dir / ".items.ntx.undo");
            Peer cut("Script",
                     {dbf, "stop:" + std::to_string(n), "open", "index:items.ntx", "append", "put:1=d", "commit"});
            ASSERT_EQ(cut.wait(), vldx::testing::FaultyFiles::kStopped);
            const auto openHere = [&] {
                auto table = tabletest::openOrFail(dbf);
                ASSERT_TRUE(table);
                ASSERT_TRUE(table->attachIndex("items.ntx"));
            };
            if (!otherFirst) openHere();
            appendAsAnotherProgram(dbf, ntx, "e");
            openHere();
            expectEveryRecordKeyedOnce(dbf, ntx);
        }
    }
}

}  // namespace
}  // namespace vldx::xbase
