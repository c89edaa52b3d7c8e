#pragma once
// A temporary directory with a small indexed table and a run-table naming it,
// for the tests of the report program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "xbase/table.h"

namespace vldx::rrwrun::testing {

class RrwrunFixture : public ::testing::Test {
protected:
    RrwrunFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rrwrun-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~RrwrunFixture() override
    {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // people.dbf and people.ntx (key NAME): `count` records whose names
    // ROW000.. are appended out of key order, every seventh record deleted,
    // and one named "Z<U-umlaut>RICH" in Windows-1252. Returns the names of the
    // live records in key order, as the table's bytes.
    std::vector<std::string> makePeople(int count)
    {
        using xbase::FieldType;
        EXPECT_TRUE(xbase::Table::create(
            path("people.dbf"),
            {{"NAME", FieldType::Character, 12}, {"AGE", FieldType::Numeric, 3}, {"MEMBER", FieldType::Logical, 1}}));
        auto opened = xbase::Table::open(path("people.dbf"), {false, false});
        EXPECT_TRUE(opened.isOk()) << opened.status().toString();
        xbase::Table& t = *opened.value();
        std::vector<std::string> live;
        for (int i = 0; i < count; ++i) {
            const int n = (i * 37) % count;  // 37 is prime to the counts used
            char name[16];
            std::snprintf(name, sizeof name, "ROW%03d", n);
            EXPECT_TRUE(t.append());
            EXPECT_TRUE(t.putString(1, name));
            EXPECT_TRUE(t.putNumber(2, 100 + n));
            EXPECT_TRUE(t.putLogical(3, n % 2 == 0));
            if (i % 7 == 3)
                EXPECT_TRUE(t.deleteRecord());
            else
                live.push_back(name);
        }
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.putString(1, "Z\xDCRICH"));
        live.push_back("Z\xDCRICH");
        EXPECT_TRUE(t.createIndex("people", "NAME"));
        EXPECT_TRUE(t.close());
        std::sort(live.begin(), live.end());
        return live;
    }

    // RRWRUNIN.DBF with the three fields the print command writes; one
    // record per entry (report, master, index).
    void makeRunTable(const std::vector<std::vector<std::string>>& entries)
    {
        using xbase::FieldType;
        ASSERT_TRUE(xbase::Table::create(path("RRWRUNIN.DBF"), {{"RI_REPORT", FieldType::Character, 80},
                                                                {"RI_MASTER", FieldType::Character, 80},
                                                                {"RI_MINDEX", FieldType::Character, 93}}));
        auto opened = xbase::Table::open(path("RRWRUNIN.DBF"), {false, false});
        ASSERT_TRUE(opened.isOk());
        xbase::Table& t = *opened.value();
        for (const auto& slot : entries) {
            ASSERT_TRUE(t.append());
            for (size_t f = 0; f < slot.size(); ++f) ASSERT_TRUE(t.putString(static_cast<int>(f) + 1, slot[f]));
        }
        ASSERT_TRUE(t.close());
    }

    std::string dir;
};

}  // namespace vldx::rrwrun::testing
