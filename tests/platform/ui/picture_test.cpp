#include "platform/ui/picture.h"

#include <gtest/gtest.h>

#include "platform/ui/picture_validator.h"

namespace vldx::ui {
namespace {

struct PictureCase {
    const char* picture;
    const char* typed;
    const char* shown;
    bool accepted;
};

TEST(PictureTest, ShapesAndChecksTypedText)
{
    const PictureCase cases[] = {
        {"!", "a", "A", true},
        {"!", "ab", "A", false},  // one position only
        {"!!!!!!!!!!", "1.5e-3 abc", "1.5E-3 ABC", true},
        {"!!!!!!!!!!", "12345678901", "1234567890", false},
        {"@!", "mixed Case text of any length", "MIXED CASE TEXT OF ANY LENGTH", true},
        {"99", "12", "12", true},
        {"99", "1a", "1a", false},
        {"999", "100", "100", true},
        {"999", "1000", "100", false},
        {"999", " 5", " 5", true},
        {"999", " -5", " -5", false},  // "9" takes no sign
        {"###", " -5", " -5", true},
        {"", "free text", "free text", true},
    };
    for (const auto& c : cases) {
        const Picture picture{QString::fromLatin1(c.picture)};
        EXPECT_EQ(picture.apply(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown))
            << c.picture << " " << c.typed;
        EXPECT_EQ(picture.accepts(QString::fromLatin1(c.typed)), c.accepted) << c.picture << " " << c.typed;
    }
}

TEST(PictureTest, ValidatorTurnsLettersIntoCapitalsAndRefusesMisfits)
{
    PictureValidator upper(Picture(QStringLiteral("!!!")));
    QString input = QStringLiteral("ab");
    int pos = 2;
    EXPECT_EQ(upper.validate(input, pos), QValidator::Acceptable);
    EXPECT_EQ(input, QStringLiteral("AB"));

    PictureValidator digits(Picture(QStringLiteral("99")));
    input = QStringLiteral("4x");
    pos = 2;
    EXPECT_EQ(digits.validate(input, pos), QValidator::Invalid);
}

}  // namespace
}  // namespace vldx::ui
