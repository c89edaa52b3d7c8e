#pragma once
// A database directory made from the table descriptions in a fresh temporary
// directory, set as the table search path for the test's lifetime.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "xbase/table.h"

namespace vldx::tables::testing {

// Values by field symbol, as text: numbers in digits, logicals "T" or "F".
using SeedRecord = std::vector<std::pair<std::string, std::string>>;

// Creates `path` with the layout of `table` and appends `records`.
inline Status writeTable(const TableDescription& table, const std::string& path, const std::vector<SeedRecord>& records)
{
    if (Status st = xbase::Table::create(path, table.layout()); !st) return st;
    auto opened = xbase::Table::open(path, {false, false});
    if (!opened) return opened.status();
    xbase::Table& t = *opened.value();
    for (const SeedRecord& r : records) {
        if (Status st = t.append(); !st) return st;
        for (const auto& [symbol, value] : r) {
            const FieldDescription* f = table.findField(symbol);
            if (!f) return Status::error(StatusCode::InvalidArgument, path, symbol);
            int pos = t.fieldPos(f->dbfName);
            Status st = f->type == xbase::FieldType::Numeric   ? t.putNumber(pos, std::stod(value))
                        : f->type == xbase::FieldType::Logical ? t.putLogical(pos, value == "T")
                                                               : t.putString(pos, value);
            if (!st) return st;
        }
    }
    return t.close();
}

class TableFixture : public ::testing::Test {
protected:
    TableFixture()
    {
        std::filesystem::create_directories(db.path());
        std::filesystem::create_directories(program.path());
        searchpath::set(db.path() + ";" + program.path());
        directories::setDatabaseDirectory(db.path());
        directories::setProgramDirectory(program.path());
    }
    ~TableFixture() override { searchpath::set(""); }

    // Writes `cls`'s table into `dir` with its own file name and builds every
    // index the reindex command builds (ISOTOPES's from its tag and key).
    void makeTable(const std::string& cls, const std::vector<SeedRecord>& records = {}, bool withIndexes = true,
                   const std::string& dir = {})
    {
        const TableDescription* d = findTable(cls);
        ASSERT_NE(d, nullptr);
        std::string path = (dir.empty() ? db.path() : dir) + "/" + d->fileName;
        ASSERT_TRUE(writeTable(*d, path, records).isOk()) << cls;
        if (!withIndexes || d->indexes.empty()) return;
        auto t = xbase::Table::open(path, {false, false});
        ASSERT_TRUE(t.isOk()) << t.status().toString();
        for (const IndexEntry& e : d->indexes) {
            std::string base = e.reindexBaseName.empty() ? e.tag : e.reindexBaseName;
            std::string key = e.reindexKey.empty() ? e.keyText : e.reindexKey;
            Status st = t.value()->createIndex(base, key);
            ASSERT_TRUE(st.isOk()) << cls << ": " << st.toString();
        }
    }

    void removeIndex(const std::string& file, const std::string& dir = {})
    {
        ASSERT_TRUE(files::erase((dir.empty() ? db.path() : dir) + "/" + file)) << file;
    }

    vldx::testing::TempDir db;
    vldx::testing::TempDir program;
};

}  // namespace vldx::tables::testing
