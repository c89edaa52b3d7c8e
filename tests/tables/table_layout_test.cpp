// A table whose file has another layout than its class declares: another
// program's copy with a field of another width or type, or an index built on
// another key. The open says which file and which field or key, and changes
// nothing, rather than cutting values or finding the wrong records.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "table_fixture.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "xbase/table.h"

namespace vldx::tables {
namespace {

using testing::TableFixture;
using LayoutTest = TableFixture;
using xbase::FieldInfo;
using xbase::FieldType;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// LINK's layout with its field `name` as `other`, or without it.
std::vector<FieldInfo> linkLayoutWith(const std::string& name, const std::optional<FieldInfo>& other)
{
    std::vector<FieldInfo> layout;
    for (const FieldInfo& f : findTable("LINK")->layout()) {
        if (f.name != name)
            layout.push_back(f);
        else if (other)
            layout.push_back(*other);
    }
    return layout;
}

// A text field of another width would have values cut or keys misread; a
// number is read as such at any width (other programs widen them) and one
// that does not fit is refused at the write; a field the file lacks stays
// unbound, as the older case table's three newer fields do.
TEST_F(LayoutTest, ATextFieldOfAnotherWidthOrTypeRefusesTheOpenNamingFileAndField)
{
    struct Case {
        const char* what;
        const char* name;
        std::optional<FieldInfo> other;
        bool refused;
    };
    const Case cases[] = {
        {"narrower", "LDIST", FieldInfo{"LDIST", FieldType::Character, 6, 0}, true},
        {"wider", "LINKNAME", FieldInfo{"LINKNAME", FieldType::Character, 14, 0}, true},
        {"another type", "LMODE", FieldInfo{"LMODE", FieldType::Numeric, 2, 0}, true},
        {"missing", "LDIST", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = db.path() + "/Link.dbf";
        ASSERT_TRUE(xbase::Table::create(path, linkLayoutWith(c.name, c.other)));
        {
            auto t = xbase::Table::open(path, {.shared = false});
            ASSERT_TRUE(t);
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->putString(1, "ROAD"));
            ASSERT_TRUE((*t)->createIndex("Link", "linkname"));
        }
        const std::string before = readFile(path);
        auto server = makeServer("LINK");
        ASSERT_TRUE(server);
        EXPECT_EQ((*server)->isOpen(), !c.refused) << (*server)->status().toString();
        EXPECT_TRUE((*server)->putString("LDIST", "1.2345E+03").failed());
        (void)(*server)->close();
        EXPECT_EQ(readFile(path), before);
        if (!c.refused) continue;
        const std::string told = (*server)->status().toString();
        EXPECT_NE(told.find("Link.dbf"), std::string::npos) << told;
        EXPECT_NE(told.find(c.name), std::string::npos) << told;
    }
}

TEST_F(LayoutTest, AnIndexOnAnotherKeyIsRefusedNamingTheIndex)
{
    struct Case {
        const char* cls;
        const char* key;
        bool refused;
    };
    const Case cases[] = {
        {"LINK", "descrip", true},
        {"LINK", "linkname+lmode", true},
        {"SEVFRC", "accname+nm+Str(Nsev,3,0)+npop", true},
        // The same key written otherwise, as other programs may write it.
        {"LINK", "LINKNAME", false},
        {"RADIST", "STR(NORAD,2,0) + NPOP", false},
        {"SEVFRC", "ACCNAME+NM+STR(NSEV,2)+NPOP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.key);
        makeTable(c.cls, {}, true);
        const IndexEntry& last = findTable(c.cls)->indexes.back();
        {
            auto t = xbase::Table::open(db.path() + "/" + findTable(c.cls)->fileName, {.shared = false});
            ASSERT_TRUE(t);
            ASSERT_TRUE((*t)->createIndex(last.reindexBaseName, c.key));
        }
        auto server = makeServer(c.cls);
        ASSERT_TRUE(server);
        EXPECT_EQ((*server)->isOpen(), !c.refused) << (*server)->status().toString();
        if (!c.refused) continue;
        const std::string told = (*server)->status().toString();
        EXPECT_NE(told.find(last.fileName), std::string::npos) << told;
        EXPECT_EQ((*server)->status().code(), StatusCode::Corrupt) << told;
        // A window that can show the table in record order still can.
        ServerOptions recordOrder;
        recordOrder.recordOrderIfRefused = true;
        auto shown = makeServer(c.cls, recordOrder);
        ASSERT_TRUE(shown);
        EXPECT_TRUE((*shown)->isOpen());
        EXPECT_EQ((*shown)->order(), 0);
    }
}

}  // namespace
}  // namespace vldx::tables
