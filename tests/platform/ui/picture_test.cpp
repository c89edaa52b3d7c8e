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

}  // namespace
}  // namespace vldx::ui
