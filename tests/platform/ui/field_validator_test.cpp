// Edits bound to table fields, typed into key by key and pasted into as a
// user does: what the edit then shows, whether that can be stored, and what
// is stored for it.

#include "platform/ui/field_validator.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/table_text.h"
#include "support/typing.h"

namespace vldx::ui {
namespace {

using vldx::testing::pasteKeys;
using vldx::testing::typeKeys;

struct TypingCase {
    const char* what;
    FieldShape shape;
    const char* picture;
    const char* typed;   // key by key
    const char* shown;   // what the edit then shows
    const char* stored;  // what the field gets for it; "" when the check refuses it
};

// A key the field never takes is refused; one that only makes the value too
// long or too large is kept as typed, never cut, for the check on leaving
// the edit to refuse, naming the field and what it holds.
TEST(FieldValidatorTest, TypedKeysAreRefusedOrKeptForTheCheck)
{
    const FieldShape whole2{true, 2, 0};
    const FieldShape number8_2{true, 8, 2};
    const FieldShape text25{false, 25, 0};
    const TypingCase cases[] = {
        {"letters in a number", whole2, "", "ab", "", ""},
        {"letters among digits", whole2, "", "ab12", "12", "12"},
        {"one point only", number8_2, "", "1..5", "1.5", "    1.50"},
        {"a plus sign", number8_2, "", "+7", "+7", "    7.00"},
        {"no sign where the picture has digits only", FieldShape{true, 4, 0}, "999", "-5", "5", "   5"},
        {"a picture's capitals", FieldShape{false, 12, 0}, "@!", "winter set", "WINTER SET", "WINTER SET"},
        {"letters outside the code page", FieldShape{false, 10, 0}, "", "Kiew \xd0\x9a\xd0\xb8", "Kiew ", "Kiew "},
        {"code page letters pass", FieldShape{false, 10, 0}, "", "K\xc3\xb6ln \xe2\x82\xac", "K\xc3\xb6ln \xe2\x82\xac",
         "K\xf6ln \x80"},
        // Kept whole, refused by the check.
        {"more digits than the width", whole2, "", "123", "123", ""},
        {"a sign takes a place", whole2, "", "-12", "-12", ""},
        {"more decimals than the field has", number8_2, "", "-12.345", "-12.345", ""},
        {"whole digits leave room for the decimals", number8_2, "", "123456.5", "123456.5", ""},
        {"a picture's digits in a wider field", FieldShape{true, 4, 0}, "99", "123", "123", ""},
        {"character width", text25, "", "This description is far too long for it",
         "This description is far too long for it", ""},
        {"a number as text past its width", FieldShape{false, 10, 0}, "!!!!!!!!!!", "1.23456789E-05", "1.23456789E-05",
         ""},
        {"no width known: only the picture limits", FieldShape{false, 0, 0}, "!!!", "abcd", "ABCD", ""},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        QLineEdit edit;
        limitToField(&edit, c.shape, QString::fromLatin1(c.picture));
        typeKeys(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.shown);
        const Picture picture(QString::fromLatin1(c.picture));
        const auto reason = unstorableReason(QStringLiteral("F"), c.shape, edit.text(), picture);
        EXPECT_EQ(reason.has_value(), *c.stored == '\0' && *c.shown != '\0');
        if (!reason) {
            EXPECT_EQ(storedText(c.shape, toTable(edit.text())), c.stored);
        }
    }
}

// Text the program sets (a stored value) is shown as it stands, whatever
// the picture; once the user types into it, all of it is as the picture
// wants, not the typed letters alone.
TEST(FieldValidatorTest, APictureShapesWhatIsTypedNotWhatTheProgramSets)
{
    const struct {
        const char* picture;
        const char* set;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"@!", "winter set", "", "winter set"},
        {"!!!!!!!!!!", "1.5e-3", "", "1.5e-3"},
        {"!!!!!!!!!!", "1.5e-3", "x", "1.5E-3X"},
        {"@!", "", "winter", "WINTER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.set + " " + c.typed);
        ScriptedDialogs dialogs;
        QLineEdit edit;
        limitToField(&edit, FieldShape{false, 12, 0}, QString::fromLatin1(c.picture));
        edit.setText(QString::fromLatin1(c.set));
        edit.end(false);
        typeKeys(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
}

// A point typed into a whole-number field stays in view, digits after it
// too, and the check before writing refuses the value: a refused point would
// have made 2.5 into 25.
TEST(FieldValidatorTest, APointInAWholeNumberStaysForTheCheckToRefuse)
{
    const FieldShape whole2{true, 2, 0};
    const struct {
        FieldShape shape;
        const char* picture;
        const char* typed;
    } cases[] = {{whole2, "", "2.5"},  {whole2, "", "0.5"},  {whole2, "", ".5"},
                 {whole2, "", "-1.5"}, {whole2, "", "12.5"}, {FieldShape{true, 4, 0}, "999", "3.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        limitToField(&edit, c.shape, QString::fromLatin1(c.picture));
        typeKeys(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(unstorableReason(QStringLiteral("F"), c.shape, edit.text()).has_value());
    }
}

// Whichever way they come, over a selected value or pasted, letters never
// reach a numeric edit.
TEST(FieldValidatorTest, ANumericEditNeverShowsALetter)
{
    const struct {
        const char* what;
        const char* picture;
        const char* typed;
        const char* pasted;
    } cases[] = {{"typed over the selection", "", "q", ""},
                 {"typed over the selection of a picture's digits", "999", "q", ""},
                 {"pasted over the selection", "", "", "ab"},
                 {"pasted with digits", "", "", "1a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit edit;
        limitToField(&edit, {true, 4, 0}, QString::fromLatin1(c.picture));
        edit.setText(QStringLiteral("20"));
        edit.selectAll();
        typeKeys(&edit, QString::fromLatin1(c.typed));
        if (*c.pasted) pasteKeys(&edit, QString::fromLatin1(c.pasted));
        EXPECT_EQ(edit.text(), QStringLiteral("20"));
    }
}

// The check names the field by the words of its label where the edit has them.
TEST(FieldValidatorTest, TheCheckNamesTheFieldByItsLabel)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    limitToField(edit, {true, 2, 0}, {}, QStringLiteral("NAREAS"));
    pasteKeys(edit, QStringLiteral("123"));
    EXPECT_EQ(firstUnstorable(&form)->reason,
              QStringLiteral("The field NAREAS takes a whole number of at most 2 characters; \"123\" is not one."));
    edit->setAccessibleName(QStringLiteral("Number of areas"));
    EXPECT_EQ(
        firstUnstorable(&form)->reason,
        QStringLiteral("The field Number of areas takes a whole number of at most 2 characters; \"123\" is not one."));
}

struct PasteCase {
    const char* what;
    FieldShape shape;
    const char* pasted;
    const char* reason;  // "" when the value can be stored
};

TEST(FieldValidatorTest, PastedTextStaysInFullAndTheCheckNamesTheField)
{
    const PasteCase cases[] = {
        {"too long for the characters",
         {false, 5, 0},
         "ABCDEFG",
         "The field DESCRIP takes at most 5 characters; the value has 7."},
        {"too large a number",
         {true, 2, 0},
         "123",
         "The field DESCRIP takes a whole number of at most 2 characters; \"123\" is not one."},
        {"a fraction in a whole number",
         {true, 1, 0},
         "1.5",
         "The field DESCRIP takes a whole number of at most 1 character; \"1.5\" is not one."},
        {"too many decimals",
         {true, 8, 2},
         "1.125",
         "The field DESCRIP takes a number of at most 8 characters with 2 decimals; \"1.125\" is not one."},
        {"a sign without digits",
         {true, 4, 0},
         "-",
         "The field DESCRIP takes a whole number of at most 4 characters; \"-\" is not one."},
        {"a fitting number", {true, 8, 2}, "-1.5", ""},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit edit;
        limitToField(&edit, c.shape);
        pasteKeys(&edit, QString::fromLatin1(c.pasted));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.pasted));
        EXPECT_EQ(unstorableReason(QStringLiteral("DESCRIP"), c.shape, edit.text()).value_or(QString()),
                  QString::fromLatin1(c.reason));
    }
}

// Nothing is refused without a word: each refused key or paste gives one
// "Validation Error!" box with the reason, keys refused in a row one box, and
// a value the program sets none. A value that is only too long or too large
// gives no box while the user types.
TEST(FieldValidatorTest, ARefusalSaysWhy)
{
    const FieldShape whole2{true, 2, 0};
    const FieldShape percent{true, 4, 0};
    const FieldShape text10{false, 10, 0};
    const struct {
        const char* what;
        FieldShape shape;
        const char* picture;
        const char* typed;
        const char* pasted;
        const char* shown;
        const char* box;  // "" for none
    } cases[] = {
        {"typed past the width", text10, "!!!!!!!!!!", "1.23456789E-05", "", "1.23456789E-05", ""},
        {"a minus sign typed", percent, "999", "-5", "", "5",
         "The field F takes a whole number of at most 3 digits without a sign; \"-\" is not one."},
        {"a minus sign pasted", percent, "999", "", "-5", "",
         "The field F takes a whole number of at most 3 digits without a sign; \"-5\" is not one."},
        {"a digit past the picture", percent, "999", "1000", "", "1000", ""},
        {"a comma pasted", whole2, "", "", "1,5", "",
         "The field F takes a whole number of at most 2 characters; \"1,5\" is not one."},
        {"an exponent pasted", whole2, "", "", "1e2", "",
         "The field F takes a whole number of at most 2 characters; \"1e2\" is not one."},
        {"letters pasted after digits", whole2, "", "", "12abc", "",
         "The field F takes a whole number of at most 2 characters; \"12abc\" is not one."},
        {"letters typed in a row", whole2, "", "abc", "", "",
         "The field F takes a whole number of at most 2 characters; \"c\" is not one."},
        {"a tab pasted into text", text10, "!!!!!!!!!!", "", "7\t0", "", "The field F cannot hold a tab."},
        {"a line break pasted into text", text10, "", "", "1.5\r\n2", "", "The field F cannot hold a line break."},
        {"another control character pasted", text10, "", "", "A\x1b", "",
         "The field F cannot hold the control character with code 27."},
        {"a tab pasted inside a number", whole2, "", "", "1\t2", "", "The field F cannot hold a tab."},
        {"a fitting value", whole2, "", "12", "", "12", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        QLineEdit edit;
        limitToField(&edit, c.shape, QString::fromLatin1(c.picture), QStringLiteral("F"));
        typeKeys(&edit, QString::fromLatin1(c.typed));
        if (*c.pasted) pasteKeys(&edit, QString::fromLatin1(c.pasted));
        QApplication::processEvents();
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        if (!*c.box) {
            EXPECT_TRUE(dialogs.boxes().empty());
            continue;
        }
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(dialogs.boxes()[0].text, QString::fromLatin1(c.box));
    }

    ScriptedDialogs dialogs;
    QLineEdit edit;
    limitToField(&edit, percent, QStringLiteral("999"));
    edit.setText(QStringLiteral("-5"));  // as another program may have stored it
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(
        unstorableReason(QStringLiteral("F"), percent, edit.text(), Picture(QStringLiteral("999"))),
        QStringLiteral("The field F takes a whole number of at most 3 digits without a sign; \"-5\" is not one."));
}

// A copied spreadsheet cell ends in a line break, a copied line of a table
// in a tab: pasted into any kind of field, text loses the tabs and line
// breaks at either end, and its blanks follow the field's own trimming;
// inside the text they are refused. What the program sets stays as stored.
TEST(FieldValidatorTest, PastedTabsAndLineBreaksGoAtEitherEndOnly)
{
    const FieldShape text10{false, 10, 0};  // a number held as text
    const FieldShape percent{true, 4, 0};
    const FieldShape number8_2{true, 8, 2};
    const struct {
        const char* what;
        FieldShape shape;
        const char* picture;
        const char* typed;
        const char* pasted;
        const char* shown;
        const char* box;  // "" for none
    } cases[] = {
        {"a cell's line break", text10, "!!!!!!!!!!", "", "12\n", "12", ""},
        {"a cell's tab", text10, "!!!!!!!!!!", "", "1.0e-07\t", "1.0E-07", ""},
        {"a line break of two characters", text10, "", "", "1.5\r\n", "1.5", ""},
        {"breaks at both ends", text10, "", "", "\r\n\t70\t\r\n", "70", ""},
        {"blanks among the breaks stay", text10, "", "", "\t 70 \n", " 70 ", ""},
        {"after typed text", text10, "", "AB", "C\r\n", "ABC", ""},
        {"a line break alone", text10, "", "AB", "\n", "AB", ""},
        {"a percentage", percent, "999", "", "10\t", "10", ""},
        {"a number with decimals", number8_2, "", "", "\n2.5\n", "2.5", ""},
        {"a line break inside", text10, "", "", "12\n34", "", "The field F cannot hold a line break."},
        {"two cells of a row", text10, "", "", "12\t34\n", "", "The field F cannot hold a tab."},
        {"a tab inside a number", percent, "999", "", "1\t0", "", "The field F cannot hold a tab."},
        {"another control character at the end", text10, "", "", "12\x1b\n", "",
         "The field F cannot hold the control character with code 27."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        QLineEdit edit;
        limitToField(&edit, c.shape, QString::fromLatin1(c.picture), QStringLiteral("F"));
        typeKeys(&edit, QString::fromLatin1(c.typed));
        pasteKeys(&edit, QString::fromLatin1(c.pasted));
        QApplication::processEvents();
        EXPECT_EQ(edit.text(), QString::fromLatin1(*c.box ? c.typed : c.shown));
        if (!*c.box) {
            EXPECT_TRUE(dialogs.boxes().empty());
            EXPECT_FALSE(
                unstorableReason(QStringLiteral("F"), c.shape, edit.text(), Picture(QString::fromLatin1(c.picture)))
                    .has_value());
            continue;
        }
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, QString::fromLatin1(c.box));
    }

    QLineEdit edit;
    limitToField(&edit, text10);
    edit.setText(QStringLiteral("70\t"));
    EXPECT_EQ(edit.text(), QStringLiteral("70\t"));
}

// The tabs and line breaks a paste loses are those at the ends of the pasted
// text itself, wherever it goes and whatever the field holds: pasted over a
// value that shares its first or last character, a break inside it is still
// refused, never dropped to join two values.
TEST(FieldValidatorTest, PastedBreaksAreReadFromThePastedTextAlone)
{
    const FieldShape text10{false, 10, 0};
    const FieldShape percent{true, 4, 0};
    constexpr int kOverAll = -1;  // the whole value selected
    const struct {
        const char* what;
        FieldShape shape;
        const char* picture;
        const char* held;
        int at;  // the cursor, or kOverAll
        const char* pasted;
        const char* shown;
        const char* box;  // "" for none
    } cases[] = {
        {"a line break inside, the value's end alike", text10, "!!!!!!!!!!", "200", kOverAll, "7\n200", "200",
         "The field F cannot hold a line break."},
        {"a tab inside, the value's start alike", text10, "!!!!!!!!!!", "15", kOverAll, "1\t2", "15",
         "The field F cannot hold a tab."},
        {"a tab inside a number, its end alike", percent, "", "12", kOverAll, "3\t2", "12",
         "The field F cannot hold a tab."},
        {"a tab inside, pasted amid its like", text10, "", "12", 1, "2\t1", "12", "The field F cannot hold a tab."},
        {"a line break inside, pasted before its like", text10, "", "2", 0, "1\r\n2", "2",
         "The field F cannot hold a line break."},
        {"the same value with a line break", text10, "!!!!!!!!!!", "200", kOverAll, "200\n", "200", ""},
        {"the same value after a tab", percent, "", "15", kOverAll, "\t15", "15", ""},
        {"a cell pasted before its like", text10, "", "2", 0, "2\r\n", "22", ""},
        {"a cell pasted after its like", percent, "999", "1", 1, "\t1\n", "11", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        QLineEdit edit;
        limitToField(&edit, c.shape, QString::fromLatin1(c.picture), QStringLiteral("F"));
        edit.setText(QString::fromLatin1(c.held));
        if (c.at == kOverAll)
            edit.selectAll();
        else
            edit.setCursorPosition(c.at);
        pasteKeys(&edit, QString::fromLatin1(c.pasted));
        QApplication::processEvents();
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        if (!*c.box) {
            EXPECT_TRUE(dialogs.boxes().empty());
            continue;
        }
        EXPECT_EQ(dialogs.boxes().size(), 1u);
        if (!dialogs.boxes().empty()) {
            EXPECT_EQ(dialogs.boxes()[0].text, QString::fromLatin1(c.box));
        }
    }
}

// The check reads a number as the field stores it, without the white space
// around it, and its message quotes exactly what it read.
TEST(FieldValidatorTest, ACheckAndItsMessageReadTheSameText)
{
    const FieldShape percent{true, 4, 0};
    const Picture digits(QStringLiteral("999"));
    EXPECT_EQ(unstorableReason(QStringLiteral("F"), percent, QStringLiteral("\t7"), digits), std::nullopt);
    EXPECT_EQ(storedText(percent, "\t7"), "   7");
    EXPECT_EQ(
        unstorableReason(QStringLiteral("F"), percent, QStringLiteral("\t-7 "), digits),
        QStringLiteral("The field F takes a whole number of at most 3 digits without a sign; \"-7\" is not one."));
    EXPECT_EQ(unstorableReason(QStringLiteral("F"), {true, 2, 0}, QStringLiteral("\n1.5\t")),
              QStringLiteral("The field F takes a whole number of at most 2 characters; \"1.5\" is not one."));
    // Text is read as it stands: its blanks are its own.
    EXPECT_EQ(unstorableReason(QStringLiteral("F"), {false, 3, 0}, QStringLiteral(" ABC")),
              QStringLiteral("The field F takes at most 3 characters; the value has 4."));
}

// A number pasted with white space around it, as other programs copy it, is
// taken, and the field stores the number the check accepted.
TEST(FieldValidatorTest, WhiteSpaceAroundAPastedNumberIsTakenAndStored)
{
    const FieldShape whole2{true, 2, 0};
    for (const QString& picture : {QString(), QStringLiteral("99")}) {
        for (const QString& pasted :
             {QStringLiteral("\t7"), QStringLiteral("\n7"), QStringLiteral("\u00a07"), QStringLiteral(" 7 ")}) {
            SCOPED_TRACE(picture.toStdString() + " " + pasted.toStdString());
            ScriptedDialogs dialogs;
            QLineEdit edit;
            limitToField(&edit, whole2, picture);
            pasteKeys(&edit, pasted);
            QApplication::processEvents();
            EXPECT_TRUE(dialogs.boxes().empty());
            EXPECT_FALSE(unstorableReason(QStringLiteral("F"), whole2, edit.text(), Picture(picture)).has_value());
            EXPECT_EQ(storedText(whole2, toTable(edit.text())), " 7");
        }
    }
}

// A character outside the code page is named in the box as the user sees it,
// an emoji too, which Qt holds as two halves: never as the "?" the field
// would store in its place. Typed as one key it is refused as any other
// single character is.
TEST(FieldValidatorTest, ACharacterTheCodePageLacksIsNamedWhole)
{
    const FieldShape text10{false, 10, 0};
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const QString arrow = QString::fromUtf8("\xe2\x86\x92");
    const struct {
        const char* what;
        QString typed;  // as one key
        QString pasted;
        QString shown;
        QString reason;  // of the box, or of the check before writing
    } cases[] = {
        {"an emoji typed", emoji, {}, {}, QStringLiteral("The field F cannot hold the character \"%1\".").arg(emoji)},
        {"an emoji pasted",
         {},
         QStringLiteral("Go ") + emoji,
         QStringLiteral("Go ") + emoji,
         QStringLiteral("The field F cannot hold the character \"%1\".").arg(emoji)},
        {"an arrow pasted",
         {},
         QStringLiteral("A") + arrow + QStringLiteral("B"),
         QStringLiteral("A") + arrow + QStringLiteral("B"),
         QStringLiteral("The field F cannot hold the character \"%1\".").arg(arrow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        QWidget form;
        auto* edit = new QLineEdit(&form);
        limitToField(edit, text10, {}, QStringLiteral("F"));
        if (!c.typed.isEmpty()) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, c.typed, Qt::NoModifier);
        if (!c.pasted.isEmpty()) pasteKeys(edit, c.pasted);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), c.shown);
        const QString reason =
            dialogs.boxes().empty() ? firstUnstorable(&form).value_or(Unstorable{}).reason : dialogs.boxes()[0].text;
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(FieldValidatorTest, AnUnstorableValueCanBeMendedKeyByKey)
{
    QLineEdit edit;
    limitToField(&edit, {true, 2, 0});
    pasteKeys(&edit, QStringLiteral("123"));
    typeKeys(&edit, QStringLiteral("4"));  // still too long: kept for the check
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_FALSE(unstorableReason(QStringLiteral("NSEV"), {true, 2, 0}, edit.text()).has_value());
}

}  // namespace
}  // namespace vldx::ui
