#include "platform/ui/picture.h"

#include <gtest/gtest.h>

namespace vldx::ui {
namespace {

struct PictureCase {
    const char* picture;
    const char* typed;
    const char* shown;
    bool accepted;
};

// Shaped text is never cut: what is too long is the check's to refuse.
TEST(PictureTest, ShapesAndChecksTypedText)
{
    const PictureCase cases[] = {
        {"!", "a", "A", true},
        {"!", "ab", "AB", false},  // one position only; past it the last one's shape
        {"!!!!!!!!!!", "1.5e-3 abc", "1.5E-3 ABC", true},
        {"!!!!!!!!!!", "12345678901e", "12345678901E", false},
        {"@!", "mixed Case text of any length", "MIXED CASE TEXT OF ANY LENGTH", true},
        {"99", "12", "12", true},
        {"99", "1a", "1a", false},
        {"999", "100", "100", true},
        {"999", "1000", "1000", false},
        {"999", " 5", " 5", true},
        {"999", " -5", " -5", false},  // "9" takes no sign
        {"###", " -5", " -5", true},
        {"", "free text", "free text", true},
    };
    for (const auto& c : cases) {
        const Picture picture{QString::fromLatin1(c.picture)};
        EXPECT_EQ(picture.shaped(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown))
            << c.picture << " " << c.typed;
        EXPECT_EQ(picture.accepts(QString::fromLatin1(c.typed)), c.accepted) << c.picture << " " << c.typed;
    }
}

// Capitals are those of the tables' code page: a letter whose Unicode capital
// lies outside it (micro sign, f with hook) stays, or it would be stored as "?".
TEST(PictureTest, CapitalsStayInTheCodePage)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"\u00e9t\u00e9", "\u00c9T\u00c9"},
        {"\u00b5sv", "\u00b5SV"},
        {"\u0192", "\u0192"},
        {"\u00df", "\u00df"},
        {"\u00ff\u0161\u0153\u017e", "\u0178\u0160\u0152\u017d"},
        {"\u20ac\u0081", "\u20ac\u0081"},
    };
    for (const Picture& picture : {Picture(QStringLiteral("!!!!!!!!!!")), Picture(QStringLiteral("@!"))})
        for (const auto& c : cases)
            EXPECT_EQ(picture.shaped(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown))
                << picture.text().toStdString() << " " << c.typed;
}

}  // namespace
}  // namespace vldx::ui
