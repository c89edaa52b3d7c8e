// The built program, run as the print command runs it plus --pdf: the text of
// the PDF it writes, and its messages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/dates.h"
#include "platform/runtime/text.h"
#include "rrwrun_fixture.h"

namespace vldx::rrwrun {
namespace {

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

CommandResult runCommand(const std::string& command)
{
    CommandResult run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PdfTest : public testing::RrwrunFixture {
protected:
    CommandResult rrwrun(int slot, const std::string& pdf)
    {
        return runCommand(quoted(VLDX_RRWRUN) + " " + quoted(path("RRWRUNIN.DBF")) + " " + std::to_string(slot) +
                          " /R /WY --pdf " + quoted(pdf));
    }

    std::string pdfText(const std::string& pdf)
    {
        CommandResult text = runCommand("pdftotext -layout -enc UTF-8 " + quoted(pdf) + " -");
        EXPECT_EQ(text.exitCode, 0) << text.output;
        return text.output;
    }
};

TEST_F(PdfTest, ListsTheLiveRecordsInIndexOrderOnNumberedPages)
{
    const std::vector<std::string> live = makePeople(90);
    // Names as the print command writes them: upper-case extensions, whatever
    // the case of the files.
    makeRunTable({{dir + "/Other", dir + "/OTHER.DBF", dir + "/OTHER.NTX"},
                  {dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"}});

    const CommandResult run = rrwrun(2, path("staff.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = pdfText(path("staff.pdf"));

    EXPECT_NE(text.find("Staff"), std::string::npos);
    EXPECT_NE(text.find(dates::ansiToday()), std::string::npos);
    for (const char* heading : {"NAME", "AGE", "MEMBER"}) EXPECT_NE(text.find(heading), std::string::npos);
    // 78 live records take more than one page.
    EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2 of 2"), std::string::npos);

    size_t last = 0;
    for (const std::string& name : live) {
        const size_t at = text.find(text::cp1252ToUtf8(name), last);
        ASSERT_NE(at, std::string::npos) << name << " missing or out of order";
        last = at;
    }
    // Every seventh record appended (i % 7 == 3) is deleted: i = 3 is ROW021.
    EXPECT_EQ(text.find("ROW021"), std::string::npos);

    // A row keeps its fields together: ROW005 is 105 years old and a member (odd: F).
    const size_t row = text.find("ROW005");
    const std::string line = text.substr(row, text.find('\n', row) - row);
    EXPECT_NE(line.find("105"), std::string::npos) << line;
    EXPECT_NE(line.find('F'), std::string::npos) << line;
}

TEST_F(PdfTest, ExplainsASlotThatNamesNothingOrAMissingFile)
{
    makePeople(10);
    makeRunTable({{"", "", ""},
                  {dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/NOSUCH.NTX"},
                  {dir + "/Staff", dir + "/NOSUCH.DBF", dir + "/PEOPLE.NTX"}});

    struct Case {
        int slot;
        std::string says;
    } cases[] = {
        {1, "report slot 1 names no table"},
        {4, "report slot 4 is not in the run-table"},
        {2, "NOSUCH.NTX: no such index file"},
        {3, "NOSUCH.DBF: no such table file"},
    };
    for (const Case& c : cases) {
        const CommandResult run = rrwrun(c.slot, path("out.pdf"));
        EXPECT_NE(run.exitCode, 0) << "slot " << c.slot;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(path("out.pdf"))) << "slot " << c.slot;
    }
}

// A column as wide as its name: the name is printed whole, in the heading's
// own font.
TEST_F(PdfTest, NamesNarrowColumnsInFull)
{
    using xbase::FieldType;
    const std::vector<std::string> names = {"NSEV", "ISEN", "NRAD", "NAREAS", "IDISP", "LMODE", "ECONF", "WWWW", "MM"};
    std::vector<xbase::FieldInfo> fields;
    for (const std::string& name : names) fields.push_back({name, FieldType::Numeric, 1, 0});
    ASSERT_TRUE(xbase::Table::create(path("narrow.dbf"), fields).isOk());
    {
        auto t = xbase::Table::open(path("narrow.dbf"), {false, false});
        ASSERT_TRUE(t.isOk());
        ASSERT_TRUE(t.value()->append().isOk());
        for (int pos = 1; pos <= static_cast<int>(names.size()); ++pos) ASSERT_TRUE(t.value()->putNumber(pos, 8));
        ASSERT_TRUE(t.value()->close().isOk());
    }
    makeRunTable({{dir + "/Narrow", dir + "/NARROW.DBF", ""}});

    const CommandResult run = rrwrun(1, path("narrow.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = pdfText(path("narrow.pdf"));
    for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos) << text;  // an ellipsis
}

// A disk that fills while the listing is written (a file size limit, under
// which a write fails as on a full disk): the program says so, naming the
// file, and the listing saved before stays whole in its place.
TEST_F(PdfTest, AListingCutShortByAFullDiskIsToldAndKeepsTheEarlierFile)
{
    makePeople(90);
    makeRunTable({{dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"}});
    const std::string earlier = "the listing saved before";
    std::ofstream(path("staff.pdf"), std::ios::binary) << earlier;

    const CommandResult run = runCommand("trap '' XFSZ; ulimit -f 4; exec " + quoted(VLDX_RRWRUN) + " " +
                                         quoted(path("RRWRUNIN.DBF")) + " 1 /R /WY --pdf " + quoted(path("staff.pdf")));
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot write the PDF file " + path("staff.pdf")), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(path("staff.pdf"), run.output.find(path("staff.pdf")) + 1), std::string::npos)
        << "named once: " << run.output;
    std::ifstream in(path("staff.pdf"), std::ios::binary);
    const std::string now(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(now == earlier) << "replaced by " << now.size() << " bytes";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".staff.pdf"), std::string::npos) << entry.path();
}

// A file name that is Latin-1 rather than UTF-8, or UTF-8: the PDF is written
// under that name, byte for byte, and under no other.
TEST_F(PdfTest, WritesThePdfUnderTheNameGivenWhateverItsBytes)
{
    makePeople(10);
    makeRunTable({{dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"}});
    for (const char* name : {"Donn\xe9\x65s.pdf", "Donn\xc3\xa9\x65s.pdf"}) {
        const CommandResult run = rrwrun(1, path(name));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(std::filesystem::exists(path(name))) << name;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() == ".pdf") {
                EXPECT_EQ(entry.path().string(), path(name));
            }
        }
        std::filesystem::remove(path(name));
    }
}

// An index that opens but fails where the listing walks it: the program names
// the index and what is wrong with it, not the PDF file, which it never began.
TEST_F(PdfTest, AnIndexDamagedWithinIsToldAsSuch)
{
    makePeople(300);
    makeRunTable({{dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"}});
    {
        std::fstream ntx(path("people.ntx"), std::ios::in | std::ios::out | std::ios::binary);
        ntx.seekp(1024);
        ntx << std::string(600, '\xFF');
    }
    const CommandResult run = rrwrun(1, path("staff.pdf"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("people.ntx: page 1024"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("cannot write the PDF file"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(path("staff.pdf")));
}

}  // namespace
}  // namespace vldx::rrwrun
