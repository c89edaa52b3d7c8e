// A table changed by a program that does not keep its index: a change that
// meets what the index lacks is refused, naming it, and leaves it as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/script_changes.h"
#include "xbase/ntx_test_support.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using vldx::testing::ScriptedTable;

constexpr std::size_t kName = 12;
constexpr std::size_t kNote = 10;
const std::vector<FieldInfo> kFields = {{"NAME", FieldType::Character, kName, 0},
                                        {"NOTE", FieldType::Character, kNote, 0}};
const std::vector<std::string> kNames = {"RAIL-MAIN",  "FERRY-CROSS", "ROAD-NORTH", "ROAD-SOUTH",
                                         "CANAL-WEST", "PORT-EAST",   "AIR-CARGO"};

std::string pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

class StaleIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, kFields));
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        for (const std::string& name : kNames)
            ASSERT_TRUE((*table)->append() && (*table)->putString(1, name) && (*table)->commit());
        ASSERT_TRUE((*table)->createIndex("links", "name"));
    }

    // A refusal of the index: Corrupt, naming it.
    static void expectRefusal(const Status& s, const char* when)
    {
        EXPECT_EQ(s.code(), StatusCode::Corrupt) << when << ": " << s.toString();
        EXPECT_EQ(s.file(), "links.ntx") << when << ": " << s.toString();
    }

    testing::ScratchDir dir{"stale"};
    const std::string dbf = dir.file("links.dbf");
    const std::string ntx = dir.file("links.ntx");
};

// A key change refused on such an index leaves it as it was: no entry of the
// record's old or new key is put in on the way back.
TEST_F(StaleIndex, ARefusedKeyChangeLeavesTheIndexAsItFoundIt)
{
    ScriptedTable scripted(dbf);
    scripted.put(3, 1, pad("RAIL-SOUTH", kName));
    scripted.save();
    const std::string indexBefore = testing::readBytes(ntx);

    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& t = **opened;
    ASSERT_TRUE(t.attachIndex("links.ntx") && t.goTo(3));
    ASSERT_TRUE(t.putString(1, "RAIL-WEST"));
    expectRefusal(t.commit(), "commit");
    EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "the refused change left the index changed";
}

}  // namespace
}  // namespace vldx::xbase
