#pragma once
// Helpers of the table tests: scratch directories, writable copies of the
// reference tables and a small table layout to write into.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/temp_dir.h"
#include "xbase/field.h"
#include "xbase/table.h"

namespace vldx::xbase::tabletest {

using Dir = vldx::testing::TempDir;

inline std::string fixturePath(const std::string& name) { return std::string(VLDX_FIXTURES_DIR) + "/" + name; }

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A writable copy of a reference file inside `dir`, under the same name.
inline std::string copyFixture(const Dir& dir, const std::string& name)
{
    const std::string target = dir / name;
    writeBytes(target, readBytes(fixturePath(name)));
    return target;
}

// NAME C10, QTY N6.2, OK L1, NOTE C5: one field of each kind the engine writes.
inline std::vector<FieldInfo> smallLayout()
{
    return {{"NAME", FieldType::Character, 10, 0},
            {"QTY", FieldType::Numeric, 6, 2},
            {"OK", FieldType::Logical, 1, 0},
            {"NOTE", FieldType::Character, 5, 0}};
}

inline std::unique_ptr<Table> openOrFail(const std::string& path, OpenOptions options = {})
{
    auto table = Table::open(path, options);
    if (!table) {
        ADD_FAILURE() << table.status().toString();
        return nullptr;
    }
    return std::move(*table);
}

// A test on a new, empty table of the small layout, open in `table`.
class SmallTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "items.dbf";
        ASSERT_TRUE(Table::create(path, smallLayout()));
        table = openOrFail(path);
        ASSERT_TRUE(table);
    }
    Dir dir;
    std::string path;
    std::unique_ptr<Table> table;
};

// Appends one record per name into NAME, committing each.
inline void appendNames(Table& table, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        ASSERT_TRUE(table.append()) << table.status().toString();
        ASSERT_TRUE(table.putString(1, name)) << table.status().toString();
        ASSERT_TRUE(table.commit()) << table.status().toString();
    }
}

// The NAME values of the records the table visits from the top, trailing blanks removed.
inline std::vector<std::string> walkNames(Table& table)
{
    std::vector<std::string> names;
    EXPECT_TRUE(table.goTop());
    while (!table.eof()) {
        std::string name = table.getString(1);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
        EXPECT_TRUE(table.skip(1));
    }
    return names;
}

}  // namespace vldx::xbase::tabletest
