// A process killed at any moment while it appends leaves a table that opens
// and holds every record it had committed, whether it shared the table or
// held it alone (and so wrote its records in batches).

#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "table_process_support.h"
#include "table_test_support.h"

namespace vldx::xbase {
namespace {

using tabletest::Child;
using tabletest::Dir;

std::string nameFor(std::uint32_t recno) { return "r" + std::to_string(recno); }

struct Appender {
    const char* name;
    OpenOptions options;
    std::uint32_t perCommit;  // records appended between two commits
};

class Crash : public ::testing::TestWithParam<Appender> {};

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
        Child child([&](int out) {
            auto table = Table::open(path, mode.options);
            if (!table) return 1;
            for (;;) {
                for (std::uint32_t i = 0; i < mode.perCommit; ++i) {
                    if (!(*table)->append()) return 2;
                    const std::uint32_t recno = (*table)->recNo();
                    (void)(*table)->putString(1, nameFor(recno));
                    (void)(*table)->putNumber(2, recno % 1000);
                }
                if (!(*table)->commit()) return 3;
                tabletest::sendNumber(out, (*table)->recNo());
            }
        });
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

}  // namespace
}  // namespace vldx::xbase
