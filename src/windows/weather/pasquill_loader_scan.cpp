/*
 * Splits a dispersion program's text listing into result blocks and cuts fixed-width fields out of
 * its lines. scanListing walks the lines once, using startsWith and isAreaLine to find each block
 * start, its optional height line, its header and the run of area lines that follows.
 * releaseHeightText turns a height line into stored text through releaseHeight and fexp. All reads
 * but isAreaLine go through columns(), so a short line reads as if padded with blanks.
 */
#include "windows/weather/pasquill_loader_scan.h"

#include <cmath>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::windows::weather {

namespace {

constexpr std::string_view kBlockStart = "RESULTS OF DORVASK RUN";
constexpr std::string_view kReleaseHeight = "RELEASE HEIGHT";
constexpr std::string_view kHeader = "S    ";

// Columns `from`..`from + width - 1` (1-based); blanks past the line's end,
// as the text table's blank-padded field reads.
std::string columns(std::string_view line, std::size_t from, std::size_t width)
{
    std::string out(width, ' ');
    // A start past the line's end (from 10 on a 3-character line) leaves all blanks; "ABC" with
    // from 2 and width 4 gives "BC  ".
    if (from - 1 < line.size()) {
        std::string_view part = line.substr(from - 1, width);
        out.replace(0, part.size(), part);
    }
    return out;
}

// The line is padded before the compare, so a line holding just "S" still matches the header "S"
// and four blanks.
bool startsWith(std::string_view line, std::string_view head) { return columns(line, 1, head.size()) == head; }

bool isAreaLine(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

}  // namespace

double fexp(double n)
{
    // A fractional power such as 2.5 gives 0, so the whole height then reads 0.
    if (n != std::floor(n) || n < -15 || n > 15) return 0.0;
    return std::pow(10.0, n);
}

double releaseHeight(std::string_view line)
{
    return numbers::val(columns(line, 19, 6)) * fexp(numbers::val(columns(line, 26, 3)));
}

std::string releaseHeightText(std::string_view line)
{
    // Three characters hold every height below 999.5 m; a wider one is
    // written in full as far as the field allows rather than as "***".
    return text::trimLeft(numbers::str(releaseHeight(line), kReleaseHeightWidth, 0));
}

std::vector<ResultBlock> scanListing(const std::vector<std::string>& lines)
{
    std::vector<ResultBlock> blocks;
    // height and heightLine are not reset per block, so a block without its own height line also
    // keeps the line number of the height it inherits.
    std::string height = " ";
    std::size_t heightLine = 0;
    const std::size_t end = lines.size();
    std::size_t at = 0;
    while (at < end) {
        if (!startsWith(lines[at], kBlockStart)) {
            ++at;
            continue;
        }
        ++at;
        if (at < end && startsWith(lines[at], kReleaseHeight)) {
            height = releaseHeightText(lines[at]);
            heightLine = at + 1;
        }
        while (at < end && !startsWith(lines[at], kHeader)) ++at;
        // A block start with no header after it ends the whole scan, not just that block.
        if (at == end) break;
        ++at;
        // at now stands on the first line after the header, so at + 1 is that line counted from 1.
        ResultBlock block{height, {}, at + 1, heightLine};
        while (at < end && isAreaLine(lines[at])) block.areaLines.push_back(lines[at++]);
        if (!block.areaLines.empty()) blocks.push_back(std::move(block));
    }
    return blocks;
}

std::string areaOf(std::string_view areaLine) { return columns(areaLine, 1, 10); }

std::string concentrationOf(std::string_view areaLine, int category)
{
    // Category 3, for example, reads columns 34 to 43.
    return columns(areaLine, 11 * static_cast<std::size_t>(category) + 1, 10);
}

}  // namespace vldx::windows::weather
