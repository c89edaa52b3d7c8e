// The print contract: three fields of a report slot written, the report
// program started on it.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/text.h"
#include "support/table_servers.h"
#include "table_fixture.h"
#include "tables/report_print.h"
#include "tables/table_server.h"

namespace vldx::tables {
namespace {

// Each test starts with a run-table of fifteen seeded slots in the program directory and a
// launcher that records start requests instead of running anything.
class PrintTest : public testing::TableFixture {
protected:
    PrintTest()
    {
        // Fifteen slots whose other fields hold something to keep.
        std::vector<testing::SeedRecord> slots;
        for (int n = 1; n <= 15; ++n)
            slots.push_back({{"RI_WTITLE", "Listing " + std::to_string(n)},
                             {"RI_COPIES", "1"},
                             {"RI_DISPERR", "T"},
                             {"RI_REPORT", "old report"}});
        makeTable("RRWRUNTABLE", slots, false, program.path());
        // The snapshot is taken after seeding, so the tests measure changes against the seeded
        // file.
        before = program.read("RRWRUNIN.DBF");
    }

    // Byte offset of a field of record `slot` in the run-table file.
    size_t offsetOf(int slot, const std::string& field) const
    {
        // Offset of a field = header length + (slot − 1) × record length + 1 for the leading byte
        // of each record + the lengths of the fields before it. For example, header bytes 0x61
        // 0x01 give 97 + 256 = 353.
        const TableDescription* d = findTable("RRWRUNTABLE");
        // Header length: bytes 8 and 9 of the file, little-endian.
        size_t header = static_cast<unsigned char>(before[8]) + 256u * static_cast<unsigned char>(before[9]);
        size_t off = header + static_cast<size_t>(slot - 1) * static_cast<size_t>(d->recordLength()) + 1;
        for (const FieldDescription& f : d->fields) {
            // Fields are summed in declaration order; a name the description lacks yields npos.
            if (f.dbfName == field) return off;
            off += static_cast<size_t>(f.length);
        }
        return std::string::npos;
    }

    std::string before;
    process::RecordingLauncher launcher;
};

TEST_F(PrintTest, WritesTheThreeFieldsOfTheSlotAndNothingElse)
{
    makeTable("LINK");
    // LINKBROWSER uses slot 6, which is why offsets below are taken from record 6 and the launch
    // passes "6".
    const ReportSlot* slot = findReportSlot("LINKBROWSER");
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(printRecords(*slot, launcher).isOk());

    std::string after = program.read("RRWRUNIN.DBF");
    // An equal size means no record was appended.
    ASSERT_EQ(after.size(), before.size());
    struct Written {
        const char* field;
        int width;
        std::string value;
    };
    const Written written[] = {
        {"RI_REPORT", 80, directories::programDirectory() + "Links"},
        // The files exist as "Link.dbf" and "Link.ntx": named as they are spelt.
        {"RI_MASTER", 80, directories::databaseDirectory() + "Link.dbf"},
        {"RI_MINDEX", 93, directories::databaseDirectory() + "Link.ntx"},
    };
    std::string expected = before;
    for (const Written& w : written) {
        size_t off = offsetOf(6, w.field);
        // Each value is padded with spaces to its field's width: a 30-character path in an 80-wide
        // field gets 50 spaces.
        std::string field = w.value + std::string(static_cast<size_t>(w.width) - w.value.size(), ' ');
        EXPECT_EQ(after.substr(off, static_cast<size_t>(w.width)), field) << w.field;
        expected.replace(off, static_cast<size_t>(w.width), field);
    }
    // Every other byte, the header's date of last change aside, is unchanged.
    for (size_t i = 1; i <= 3; ++i) expected[i] = after[i];
    EXPECT_TRUE(after == expected);

    ASSERT_EQ(launcher.calls().size(), 1u);
    const process::LaunchCall& call = launcher.calls()[0];
    EXPECT_EQ(call.program, directories::programDirectory() + "rrwrun");
    // The arguments are the run-table's path, the slot number as text, and two fixed switches.
    EXPECT_EQ(call.args, (std::vector<std::string>{program / "RRWRUNIN.DBF", "6", "/R", "/WY"}));
    EXPECT_EQ(call.workingDir, directories::programDirectory());
    EXPECT_TRUE(call.detached);
}

TEST_F(PrintTest, NamesMissingFilesAsTheSlotSpellsThem)
{
    // SEVFRC uses slot 15, the last seeded record, and names its files with the capitalisation the
    // slot gives them.
    ASSERT_TRUE(printRecords(*findReportSlot("SEVFRC"), launcher).isOk());
    auto s = vldx::testing::serverOf("RRWRUNTABLE");
    ASSERT_TRUE(s->goTo(15).isOk());
    EXPECT_EQ(text::trimRight(s->getString("RI_MASTER")), directories::databaseDirectory() + "Sevfrc.DBF");
    EXPECT_EQ(text::trimRight(s->getString("RI_MINDEX")), directories::databaseDirectory() + "Sevfrc.NTX");
    EXPECT_EQ(launcher.calls().at(0).args.at(1), "15");
}

TEST_F(PrintTest, ASharedSlotHoldsWhoeverPrintedLast)
{
    // COUNTRYBROWSER and AERSOLBROWSER share slot 1, so the second print overwrites the first
    // one's report name.
    ASSERT_TRUE(printRecords(*findReportSlot("COUNTRYBROWSER"), launcher).isOk());
    ASSERT_TRUE(printRecords(*findReportSlot("AERSOLBROWSER"), launcher).isOk());
    auto s = vldx::testing::serverOf("RRWRUNTABLE");
    ASSERT_TRUE(s->goTo(1).isOk());
    EXPECT_EQ(text::trimRight(s->getString("RI_REPORT")), directories::programDirectory() + "Aersol");
    ASSERT_EQ(launcher.calls().size(), 2u);
    EXPECT_EQ(launcher.calls()[1].args.at(1), "1");
    // Slot 3 belongs to no print command.
    for (const ReportSlot& r : reportSlots()) EXPECT_NE(r.slot, 3);
    EXPECT_EQ(reportSlots().size(), 15u);
}

TEST_F(PrintTest, FailuresAreReportedAndNothingIsWrittenOrStarted)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int slot;
        StatusCode code;
    };
    // The case that erases the run-table comes last, because the earlier cases need the file in
    // place. The program directory is reset after every case.
    const Case cases[] = {
        {"path longer than its field", [&] { directories::setProgramDirectory("/" + std::string(80, 'p')); }, 2,
         StatusCode::InvalidArgument},
        {"slot past the last record", [] {}, 16, StatusCode::NotFound},
        {"no run-table", [&] { files::erase(program / "RRWRUNIN.DBF"); }, 2, StatusCode::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        Status st = printRecords(c.slot, "Aratmz", "Aratmz.DBF", "Aratmz.NTX", launcher);
        EXPECT_EQ(st.code(), c.code) << st.toString();
        EXPECT_TRUE(launcher.calls().empty());
        // When the run-table still exists, a failed print must leave every byte as it was seeded.
        if (files::exists(program / "RRWRUNIN.DBF")) {
            EXPECT_TRUE(program.read("RRWRUNIN.DBF") == before);
        }
        directories::setProgramDirectory(program.path());
    }
}

// A run-table of another layout: a field the file lacks, holds as a number or
// holds narrower than the path refuses the print before any field is written,
// so that no slot names one table with another's index.
TEST_F(PrintTest, ARunTableOfAnotherLayoutIsLeftAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<xbase::FieldInfo>&)> alter;
    };
    const auto field = [](std::vector<xbase::FieldInfo>& fields, const char* name) -> xbase::FieldInfo& {
        return *std::find_if(fields.begin(), fields.end(), [&](const xbase::FieldInfo& f) { return f.name == name; });
    };
    const Case cases[] = {
        {"no RI_MINDEX",
         [](auto& fields) { std::erase_if(fields, [](const xbase::FieldInfo& f) { return f.name == "RI_MINDEX"; }); }},
        {"RI_MINDEX a number",
         [&](auto& fields) {
             field(fields, "RI_MINDEX") = {"RI_MINDEX", xbase::FieldType::Numeric, 9, 0};
         }},
        {"RI_MINDEX too narrow for the path", [&](auto& fields) { field(fields, "RI_MINDEX").length = 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The registry layout is altered and written over the seeded run-table, so printRecords
        // meets a file whose layout differs from the one it expects.
        std::vector<xbase::FieldInfo> fields = findTable("RRWRUNTABLE")->layout();
        c.alter(fields);
        const std::string path = program / "RRWRUNIN.DBF";
        ASSERT_TRUE(xbase::Table::create(path, fields).isOk());
        {
            auto t = xbase::Table::open(path, {false, false});
            ASSERT_TRUE(t.isOk());
            for (int n = 1; n <= 15; ++n) {
                ASSERT_TRUE(t.value()->append().isOk());
                ASSERT_TRUE(t.value()->putString(t.value()->fieldPos("RI_REPORT"), "old report").isOk());
            }
            // The table is closed before its bytes are read, so the snapshot includes the appended
            // records.
            ASSERT_TRUE(t.value()->close().isOk());
        }
        const std::string was = program.read("RRWRUNIN.DBF");

        Status st = printRecords(2, "Aratmz", "Aratmz.DBF", "Aratmz.NTX", launcher);
        EXPECT_TRUE(st.failed());
        // Every variant must be refused with a message that names RI_MINDEX.
        EXPECT_NE(st.toString().find("RI_MINDEX"), std::string::npos) << st.toString();
        EXPECT_TRUE(program.read("RRWRUNIN.DBF") == was);
        EXPECT_TRUE(launcher.calls().empty());
    }
}

TEST_F(PrintTest, AFailedStartIsReportedAfterTheSlotWasWritten)
{
    // The launcher is set to report that the start failed, with this message.
    launcher.setOutcome(process::Outcome{.starts = false, .error = "no such program"});
    Status st = printRecords(*findReportSlot("RADIST"), launcher);
    EXPECT_FALSE(st.isOk());
    EXPECT_NE(st.toString().find("no such program"), std::string::npos);
    // The slot is written before the start is tried, so a failed start still leaves the run-table
    // changed.
    EXPECT_FALSE(program.read("RRWRUNIN.DBF") == before);
}

}  // namespace
}  // namespace vldx::tables
