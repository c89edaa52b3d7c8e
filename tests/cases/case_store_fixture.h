#pragma once
// A copy of the example database in a temporary directory, set as the table
// search path, with helpers that store and read cases without the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cases/store/case_rows.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "platform/runtime/text.h"
#include "support/example_sandbox.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "tables/directories.h"
#include "tables/table_server.h"

namespace vldx::cases::store::testing {

inline const std::string kLinkCase = "EXAMPLE LINK CASE: CS-137 AND CO-60 SOURCES BY ROAD AND RAIL";
inline const std::string kAggregateCase = "EXAMPLE AGGREGATE CASE: AM-241 AND CS-137 BY ROAD, RAIL AND FERRY";

// A case's visible child rows: elements by child class; MAINNORM as "NM|DISTKM".
using CaseRows = std::map<std::string, std::vector<std::string>>;

class CaseStoreFixture : public ::testing::Test {
public:
    static std::unique_ptr<tables::TableServer> open(const char* cls)
    {
        auto s = vldx::testing::serverOf(cls);
        EXPECT_TRUE(s && s->isOpen()) << cls;
        return s;
    }

    // Appends a MAIN record and child rows under `title` as given (no padding
    // or upper-casing beyond the field's own).
    static void seedCase(const std::string& title, const std::vector<std::string>& packages,
                         const std::vector<std::string>& links,
                         const std::vector<std::pair<std::string, std::string>>& modes = {})
    {
        auto add = [&](const char* cls, std::vector<std::pair<const char*, std::string>> fields) {
            auto s = open(cls);
            ASSERT_TRUE(s->append());
            ASSERT_TRUE(s->putString("TITLE", title));
            for (const auto& [f, v] : fields) ASSERT_TRUE(s->putString(f, v)) << f;
            ASSERT_TRUE(s->close());
        };
        add("MAIN", {{"NORMLINK", modes.empty() ? "L" : "A"}});
        for (const auto& p : packages) add("MAINPACK", {{"PACKAGE", p}});
        for (const auto& l : links) add("MAINLINK", {{"LINKNAME", l}});
        for (const auto& [nm, km] : modes) add("MAINNORM", {{"NM", nm}, {"DISTKM", km}});
    }

    // The visible child rows whose TITLE is `title` padded to 80, trimmed.
    static CaseRows rowsOf(const std::string& title)
    {
        const std::string key = text::padRight(title, kTitleWidth);
        CaseRows rows;
        for (const char* cls : {"MAINPACK", "MAINLINK", "MAINNORM"}) {
            auto s = open(cls);
            rows[cls];
            for (vldx::testing::expectOk(s->goTop()); !s->eof(); vldx::testing::expectOk(s->skip(1))) {
                if (s->getString("TITLE") != key) continue;
                std::string v = std::string(cls) == "MAINPACK" ? s->getString("PACKAGE")
                                : std::string(cls) == "MAINLINK"
                                    ? s->getString("LINKNAME")
                                    : text::trim(s->getString("NM")) + "|" + s->getString("DISTKM");
                rows[cls].push_back(text::trimRight(v));
            }
        }
        return rows;
    }

    // Record number of the visible MAIN record of `title`; 0 when there is none.
    static std::uint32_t recnoOf(const std::string& title)
    {
        auto s = open("MAIN");
        const std::string key = text::padRight(title, kTitleWidth);
        for (vldx::testing::expectOk(s->goTop()); !s->eof(); vldx::testing::expectOk(s->skip(1)))
            if (s->getString("TITLE") == key) return s->recNo();
        return 0;
    }

    // Every field of the MAIN record of `title`, as stored.
    static std::vector<std::string> mainRecord(const std::string& title)
    {
        auto s = open("MAIN");
        std::vector<std::string> fields;
        if (!s->goTo(recnoOf(title))) return fields;
        for (int pos = 1; pos <= s->fileFieldCount(); ++pos) fields.push_back(s->getStringAt(pos));
        return fields;
    }

    static int visibleCount(const char* cls)
    {
        auto s = open(cls);
        int n = 0;
        for (vldx::testing::expectOk(s->goTop()); !s->eof(); vldx::testing::expectOk(s->skip(1))) ++n;
        return n;
    }

    vldx::testing::ExampleSandbox db;
};

}  // namespace vldx::cases::store::testing
