#pragma once
// Reading the result listing of the dispersion program: the result blocks it
// holds, each with its release height and its area lines. A pure function of
// the listing's lines; writing the Pasquill records is the loader's.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vldx::windows::weather {

constexpr int kReleaseHeightWidth = 5;  // RELHEIGH

// One result block: the release height as the records store it, the area
// lines in listing order, each as the text table holds it (140 characters),
// and where the first of them and the height stand, for a message about the
// block.
struct ResultBlock {
    std::string releaseHeight;
    std::vector<std::string> areaLines;
    std::size_t firstAreaLine = 0;      // counted from 1
    std::size_t releaseHeightLine = 0;  // counted from 1; 0 when no line gave it

    bool operator==(const ResultBlock&) const = default;
};

// Ten to the power n for a whole n from -15 to 15; 0 for anything else.
double fexp(double n);

// The release height of a "RELEASE HEIGHT" line, in metres: the mantissa in
// columns 19 to 24 times fexp() of the signed power of ten in columns 26 to 28.
double releaseHeight(std::string_view line);

// That height as a whole number without leading blanks ("2.500" and "+01"
// give "25"). A height that needs more than three characters keeps its
// digits up to the five that the field holds; a wider one gives stars.
std::string releaseHeightText(std::string_view line);

// The blocks of a listing in listing order. A block starts at a line that
// begins with "RESULTS OF DORVASK RUN"; the line right after it may give the
// release height ("RELEASE HEIGHT" in column 1), else the block keeps the
// height of the latest block that had one (one blank before any). The first
// line from there on that begins with "S" and four blanks is its header, and
// the consecutive lines after the header that begin with a digit are its
// areas. Block starts met while the header is sought are passed over. A block
// without a header or without area lines gives nothing; the search for the
// next block goes on from the first line after its area lines.
std::vector<ResultBlock> scanListing(const std::vector<std::string>& lines);

// The ten columns of an area line that a category holds: the area (columns 1
// to 10) and, for category A = 1 .. F = 6, the columns 11k + 1 to 11k + 10.
std::string areaOf(std::string_view areaLine);
std::string concentrationOf(std::string_view areaLine, int category);

}  // namespace vldx::windows::weather
