#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "memory_cursor.h"
#include "platform/ui/data_form.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/table_text.h"
#include "support/typing.h"

namespace vldx::ui {
namespace {

using vldx::testing::MemoryCursor;
using vldx::testing::typeKeys;

MemoryCursor smallTable()
{
    return MemoryCursor(
        {"NAME", "NSEV"},
        {{{"FIRST     ", " 1"}}, {{"GONE      ", " 2"}, true}, {{"THIRD     ", " 3"}}, {{"FOURTH    ", "12"}}}, 2);
}

class DataFormTest : public ::testing::Test {
protected:
    DataFormTest() : cursor_(smallTable()), form_(cursor_, &window_)
    {
        name_ = new QLineEdit(&window_);
        nsev_ = new QLineEdit(&window_);
        cursor_.specify("SET_NAME", "!!!!!!!!!!", [](std::string_view v) -> std::optional<std::string> {
            if (v.find_first_not_of(' ') == std::string_view::npos) return std::string("NAME must be entered");
            return std::nullopt;
        });
        cursor_.specify("SET_NSEV", "99", [](std::string_view v) -> std::optional<std::string> {
            const int n = std::atoi(std::string(v).c_str());
            if (n < 1 || n > 20) return std::string("NSEV must be between 1 and 20");
            return std::nullopt;
        });
        form_.bind(name_, "NAME", "SET_NAME");
        form_.bind(nsev_, "NSEV", "SET_NSEV");
        form_.showRecord();
    }

    QWidget window_;
    MemoryCursor cursor_;
    DataForm form_;
    QLineEdit* name_;
    QLineEdit* nsev_;
    ScriptedDialogs dialogs_;
};

TEST_F(DataFormTest, ShowsTheRecordWithoutPaddingAndCarriesThePictures)
{
    EXPECT_EQ(name_->text(), QStringLiteral("FIRST"));
    EXPECT_EQ(nsev_->text(), QStringLiteral("1"));
    nsev_->clear();
    typeKeys(nsev_, QStringLiteral("12x"));
    EXPECT_EQ(nsev_->text(), QStringLiteral("12"));
    name_->clear();
    typeKeys(name_, QStringLiteral("low"));
    EXPECT_EQ(name_->text(), QStringLiteral("LOW"));
}

TEST_F(DataFormTest, AFailingCheckShowsItsMessageKeepsTheValueAndWritesNothing)
{
    nsev_->setText(QStringLiteral("40"));
    EXPECT_FALSE(form_.checkField(nsev_));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("NSEV must be between 1 and 20"));
    EXPECT_EQ(nsev_->text(), QStringLiteral("40"));

    // OK checks again before it writes.
    EXPECT_FALSE(form_.checkAll());
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(cursor_.rows()[0].values[1], " 1");
    EXPECT_EQ(cursor_.commits, 0);
}

// Two edits failing: the checks stop at the first bound, with one box and the
// focus in that edit; the second is told once the first is mended.
TEST_F(DataFormTest, ChecksStopAtTheFirstFailingEditAndFocusIt)
{
    const std::vector<std::string> before = cursor_.rows()[0].values;
    name_->setText(QString());
    nsev_->setText(QStringLiteral("40"));
    nsev_->setFocus();
    EXPECT_FALSE(form_.checkAll());
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("NAME must be entered"));
    EXPECT_EQ(window_.focusWidget(), name_);

    name_->setText(QStringLiteral("LOW"));
    EXPECT_FALSE(form_.checkAll());
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.boxes()[1].text, QStringLiteral("NSEV must be between 1 and 20"));
    EXPECT_EQ(window_.focusWidget(), nsev_);
    EXPECT_EQ(cursor_.rows()[0].values, before);
    EXPECT_EQ(cursor_.commits, 0);
}

TEST_F(DataFormTest, WritingPutsEveryEditIntoTheRecordAndUndoTakesEditsBack)
{
    name_->setText(QStringLiteral("RENAMED"));
    EXPECT_TRUE(form_.isModified());
    form_.undoAll();
    EXPECT_EQ(name_->text(), QStringLiteral("FIRST"));

    name_->setText(QStringLiteral("RENAMED"));
    nsev_->setText(QStringLiteral("7"));
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.rows()[0].values[0], "RENAMED");
    EXPECT_EQ(cursor_.rows()[0].values[1], "7");
    EXPECT_EQ(cursor_.commits, 1);
    EXPECT_FALSE(form_.isModified());
}

// Only the edits the user changed reach the record: a field changed under
// the form (by another user, the record read again) keeps that change, and
// its edit then shows it.
TEST_F(DataFormTest, WritingPutsOnlyTheChangedEditsIntoTheRecord)
{
    name_->setText(QStringLiteral("RENAMED"));
    cursor_.rows()[0].values[1] = " 9";
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.rows()[0].values[0], "RENAMED");
    EXPECT_EQ(cursor_.rows()[0].values[1], " 9");
    EXPECT_EQ(nsev_->text(), QStringLiteral("9"));
    EXPECT_FALSE(form_.isModified());
}

// OK checks every edit and then writes: each value is checked once on the
// way, whether or not the user left its edit before.
TEST_F(DataFormTest, OkChecksEachValueOnce)
{
    name_->setText(QStringLiteral("RENAMED"));
    nsev_->setText(QStringLiteral("7"));
    EXPECT_TRUE(form_.checkAll());
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.checks, 2);

    nsev_->setText(QStringLiteral("8"));
    EXPECT_TRUE(form_.checkField(nsev_));
    EXPECT_EQ(cursor_.checks, 3);
    // The name, written and left as it is since, is not checked again.
    EXPECT_TRUE(form_.checkAll());
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.checks, 4);
    EXPECT_EQ(cursor_.rows()[0].values[1], "8");
    EXPECT_TRUE(dialogs_.boxes().empty());
}

// A value in a capitals-only field, shown and left alone while another field
// is written, reaches the file as it was: the micro sign and the f with hook
// have no capital in the code page, and the undefined bytes are kept.
TEST_F(DataFormTest, AnUntouchedValueKeepsItsBytes)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"\xb5SV      ", "\u00b5SV"},
        {"\x83 \xc9T\xc9 ", "\u0192 \u00c9T\u00c9"},
        {"\x80\x81\x8d\x8f\x90\x9d", "\u20ac\u0081\u008d\u008f\u0090\u009d"},
    };
    for (const auto& c : cases) {
        cursor_.rows()[0].values = {c.stored, " 1"};
        form_.showRecord();
        EXPECT_EQ(name_->text(), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_FALSE(form_.isModified()) << c.shown;
        nsev_->setText(QStringLiteral("7"));
        EXPECT_TRUE(form_.writeRecord());
        EXPECT_EQ(cursor_.rows()[0].values[0], c.stored) << c.shown;
        EXPECT_EQ(cursor_.rows()[0].values[1], "7");
    }
}

// Values another program stored that the checks refuse (stars or text in a
// number, a blank number or name) do not stop the user's change of another
// field: left as shown they are neither checked nor written.
TEST_F(DataFormTest, AValueStoredBeyondTheChecksAndLeftAsShownDoesNotStopAWrite)
{
    const struct {
        std::vector<std::string> stored;
        bool renames;  // else NSEV is changed
    } cases[] = {
        {{"FIRST     ", "**"}, true},
        {{"FIRST     ", "AB"}, true},
        {{"FIRST     ", "  "}, true},
        {{"          ", " 7"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored[0] + "|" + c.stored[1]);
        cursor_.rows()[0].values = c.stored;
        form_.showRecord();
        QLineEdit* odd = c.renames ? nsev_ : name_;
        EXPECT_TRUE(form_.checkField(odd));
        if (c.renames)
            name_->setText(QStringLiteral("RENAMED"));
        else
            nsev_->setText(QStringLiteral("8"));
        EXPECT_TRUE(form_.checkAll());
        EXPECT_TRUE(form_.writeRecord());
        EXPECT_EQ(cursor_.rows()[0].values, (c.renames ? std::vector<std::string>{"RENAMED", c.stored[1]}
                                                       : std::vector<std::string>{c.stored[0], "8"}));
        EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
        dialogs_.clear();
    }
}

// A lowercase value in a capitals-only field shows as it is stored, and only
// a change the user makes to it is written, in capitals: leaving the record,
// or writing another field, leaves it as it is stored.
TEST_F(DataFormTest, ALowerCaseValueInACapitalsFieldIsWrittenOnlyWhenChanged)
{
    cursor_.rows()[0].values = {"first \xe9t\xe9", " 1"};
    form_.showRecord();
    EXPECT_EQ(name_->text(), QString::fromUtf8("first \u00e9t\u00e9"));
    EXPECT_FALSE(form_.isModified());
    nsev_->setText(QStringLiteral("7"));
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.rows()[0].values[0], "first \xe9t\xe9");

    name_->selectAll();
    typeKeys(name_, QStringLiteral("renamed"));
    EXPECT_TRUE(form_.isModified());
    EXPECT_TRUE(form_.writeRecord());
    EXPECT_EQ(cursor_.rows()[0].values[0], "RENAMED");
}

// A change the user makes to a lowercase value in a capitals-only field, a
// letter added or one taken away, puts all of the value in capitals: it is
// written as the picture wants it, not half as stored and half as typed.
TEST_F(DataFormTest, ChangingALowerCaseValueInACapitalsFieldCapitalisesAllOfIt)
{
    const struct {
        const char* typed;
        bool backspace;
        const char* written;
    } cases[] = {
        {"x", false, "FIRST \xc9T\xc9X"},
        {"", true, "FIRST \xc9T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        cursor_.rows()[0].values = {"first \xe9t\xe9", " 1"};
        form_.showRecord();
        name_->end(false);
        typeKeys(name_, QString::fromLatin1(c.typed));
        if (c.backspace) QTest::keyClick(name_, Qt::Key_Backspace);
        EXPECT_EQ(name_->text(), fromTable(c.written));
        EXPECT_TRUE(form_.writeRecord());
        EXPECT_EQ(cursor_.rows()[0].values[0], c.written);
    }
}

}  // namespace
}  // namespace vldx::ui
