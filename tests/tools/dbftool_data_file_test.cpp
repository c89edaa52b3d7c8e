// A table's text is read whole or not at all: a read that fails part way
// must not pass for the end of the file and build a table short of records.

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "dbftool/data_file.h"

namespace {

// Serves `text`, then fails as a disk or a share does part way through a file.
class FailingAfter : public std::streambuf {
public:
    explicit FailingAfter(std::string text) : text_(std::move(text))
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text_;
};

TEST(DataFile, ReadFailingPartWayIsAnErrorNotAnEnd)
{
    FailingAfter buffer("NM|ACCNAME\n1|FIRST\n2|SEC");
    std::istream in(&buffer);
    auto data = vldx::dbftool::readData(in, "ACCIDENT.txt");
    ASSERT_FALSE(data.isOk());
    EXPECT_EQ(data.status().code(), vldx::StatusCode::IoError);
    EXPECT_NE(data.status().toString().find("ACCIDENT.txt"), std::string::npos) << data.status().toString();
}

TEST(DataFile, WholeStreamReadsEveryRow)
{
    std::istringstream in("# rates\nNM|ACCNAME\n1|FIRST\n\n2|SECOND");
    auto data = vldx::dbftool::readData(in, "ACCIDENT.txt");
    ASSERT_TRUE(data.isOk()) << data.status().toString();
    ASSERT_EQ(data->rows.size(), 2u);
    EXPECT_EQ(data->rows[1].line, 5);
    EXPECT_EQ(data->rows[1].cells[1], "SECOND");
}

}  // namespace
