// The record windows of every table group, typed into as a user types: each
// edit takes only what its field can hold, what the edit shows is what is
// stored, a value that cannot be stored is refused with a box naming its
// field, and leaving a window (Cancel, Escape, its close box) checks nothing.

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "support/gui/modal_boxes.h"
#include "support/typing.h"
#include "support/user_locale.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using vldx::testing::pasteKeys;
using vldx::testing::typeKeys;

struct TypedCase {
    const char* browser;
    const char* serverClass;
    std::string field;
    QString typed;
    QString shown;
    std::string stored;     // trimmed
    QString selected = {};  // the value selected when the typing starts
};

class FieldLimits : public WindowsFixture {
protected:
    void registerWindows(shell::WindowClasses& classes) override { registerDataWindows(classes); }

    // The edit bound to `field`, whatever the window names it.
    static QLineEdit* fieldEdit(const RecordFormWindow& window, const std::string& field)
    {
        for (const RecordFormEdit& e : window.form().edits)
            if (e.control->field == field) return e.edit;
        ADD_FAILURE() << "no edit for " << field;
        return nullptr;
    }

    // Empties the edit of `field` with the keys a user would use, types
    // `selected` and selects it as Tab does, then types `typed` into it; the
    // edit, or nullptr after a failure.
    static QLineEdit* retype(const RecordFormWindow& window, const std::string& field, const QString& typed,
                             const QString& selected = {})
    {
        QLineEdit* edit = fieldEdit(window, field);
        if (!edit) return nullptr;
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeKeys(edit, selected);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeKeys(edit, typed);
        return edit;
    }

    // Types the case into the edit window of the browser's record and stores it with OK.
    void editAndStore(const TypedCase& c)
    {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        const std::uint32_t recno = browser->server().recNo();
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* e = retype(*window, c.field, c.typed, c.selected);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.shown);
        window->okButton();
        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().empty() ? QString() : dialogs_.boxes()[0].text);
        EXPECT_FALSE(registered(window));
        EXPECT_EQ(fieldOf(c.serverClass, recno, c.field), c.stored);
    }
};

TEST_F(FieldLimits, TheEditWindowStoresExactlyWhatTheEditShows)
{
    const TypedCase cases[] = {
        {"SEVFRCBROWSER", "SEVFRC", "NSEV", "ab7", "7", "7"},
        {"PASQUILLBROWSER", "PASQUILL", "NAREAS", "zz3", "3", "3"},
        {"PARAMBROWSER", "DBPARAM", "NRAD", "q9", "9", "9"},
        {"PARAMBROWSER", "DBPARAM", "NAREAS", "q7", "7", "7", "20"},
        {"RADISTBROWSER", "RADIST", "NPOP", "2", "2", "2"},
        {"PARAMBROWSER", "DBPARAM", "DESCRIP", "Twenty-five, not more.", "Twenty-five, not more.",
         "Twenty-five, not more."},
    };
    forEachTable(std::vector<TypedCase>(std::begin(cases), std::end(cases)),
                 [this](const TypedCase& c) { editAndStore(c); });
}

// The window layer takes up the user's locale at start: what is typed is
// stored as under "C", numbers with their point, text with 'i' (whose Turkish
// upper case is no ASCII letter) and letters above 127 byte for byte.
TEST_F(FieldLimits, TypingUnderEveryLocaleStoresWhatItStoresUnderC)
{
    const TypedCase cases[] = {
        {"PASQUILLBROWSER", "PASQUILL", "NAREAS", "zz3", "3", "3"},
        {"ARATMZBROWSER", "ARATMZ", "ARATMZ1", "1.5E-07", "1.5E-07", "1.5E-07"},
        {"PARAMBROWSER", "DBPARAM", "DESCRIP", QStringLiteral("Iris, \u00e9t\u00e9 -1.25"),
         QStringLiteral("Iris, \u00e9t\u00e9 -1.25"), "Iris, \xE9t\xE9 -1.25"},
    };
    for (const vldx::testing::LocaleName& l : vldx::testing::userLocales()) {
        SCOPED_TRACE(l.name + "." + l.charmap);
        vldx::testing::UserLocale user(l.name, l.charmap);
        forEachTable(std::vector<TypedCase>(std::begin(cases), std::end(cases)),
                     [this](const TypedCase& c) { editAndStore(c); });
    }
}

TEST_F(FieldLimits, TheNewWindowTakesOnlyWhatTheFieldHolds)
{
    const TypedCase cases[] = {
        {"SEVFRCBROWSER", "SEVFRC", "NSEV", "ab12", "12", ""},
        {"RADISTBROWSER", "RADIST", "NORAD", "xy", "", ""},
        {"PARAMBROWSER", "DBPARAM", "IRNKC", "ab", "", ""},
    };
    forEachTable(std::vector<TypedCase>(std::begin(cases), std::end(cases)), [this](const TypedCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* e = retype(*window, c.field, c.typed);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.shown);
    });
}

// A value its field cannot hold, pasted whole or typed with a point into a
// whole number, is refused on OK with a box that names the field by its
// label; the window keeps the value and nothing is written.
TEST_F(FieldLimits, AValueTheFieldCannotHoldIsRefusedOnOkNamingTheField)
{
    const struct {
        std::string field;
        QString value;
        bool pasted;
        QString box;
    } cases[] = {
        {"DESCRIP", QStringLiteral("A description of forty characters, pasted"), true,
         QStringLiteral("The field Description takes at most 25 characters; the value has 41.")},
        {"NAREAS", QStringLiteral("3.5"), false,
         QStringLiteral("The field NAREAS takes a whole number of at most 2 characters; \"3.5\" is not one.")},
        {"IRNKC", QStringLiteral("0.5"), false,
         QStringLiteral("The field IRNKC takes a whole number of at most 2 characters; \"0.5\" is not one.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        DataBrowser* browser = openBrowser("PARAMBROWSER");
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(window, nullptr);
        typeKeys(fieldEdit(*window, "PARANAME"), QStringLiteral("PASTED"));
        QLineEdit* edit = fieldEdit(*window, c.field);
        if (c.pasted)
            pasteKeys(edit, c.value);
        else
            retype(*window, c.field, c.value);
        EXPECT_EQ(edit->text(), c.value);
        const std::uint32_t before = recordCount("DBPARAM");

        window->okButton();

        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(dialogs_.boxes()[0].text, c.box);
        EXPECT_TRUE(registered(window));
        EXPECT_EQ(edit->text(), c.value);
        EXPECT_EQ(recordCount("DBPARAM"), before);
        EXPECT_TRUE(probe_->received.empty());
        closeAll();
    }
}

// One rule for a value longer or larger than its field, typed or pasted: it
// stays whole in the edit, no box comes while the user types, and leaving the
// edit for another control refuses it with a box naming the field and what it
// holds, the focus back in the edit; keys typed after that are the user's, and
// OK refuses the value again, writing nothing.
TEST_F(FieldLimits, TooLongInputIsKeptWholeAndRefusedOnLeavingAndOk)
{
    const struct {
        const char* browser;
        const char* serverClass;
        std::string field;
        QString typed;
        bool pasted;
        QString box;
    } cases[] = {
        {"MATERIALBROWSER", "MATERIAL", "CIPKG", QStringLiteral("1.23456789E-05"), false,
         QStringLiteral("The field CIPKG takes at most 10 characters; the value has 14.")},
        {"PACKAGEBROWSER", "PACKAGE", "PACKAGE", QStringLiteral("THIRTEENCHARS"), false,
         QStringLiteral("The field Package takes at most 12 characters; the value has 13.")},
        {"PARAMBROWSER", "DBPARAM", "DESCRIP", QStringLiteral("A description of forty characters, pasted"), true,
         QStringLiteral("The field Description takes at most 25 characters; the value has 41.")},
        {"PARAMBROWSER", "DBPARAM", "NAREAS", QStringLiteral("123"), false,
         QStringLiteral("The field NAREAS takes a whole number of at most 2 characters; \"123\" is not one.")},
    };
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        const std::uint32_t recno = browser->server().recNo();
        const std::string before = fieldOf(c.serverClass, recno, c.field);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        fieldEdit(*window, c.field)->setFocus();
        QLineEdit* edit = retype(*window, c.field, c.pasted ? QString() : c.typed);
        ASSERT_NE(edit, nullptr);
        if (c.pasted) pasteKeys(edit, c.typed);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);

        QLineEdit* other = window->form().edits.front().edit == edit ? window->form().edits.back().edit
                                                                     : window->form().edits.front().edit;
        other->setFocus();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(dialogs_.boxes()[0].text, c.box);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        typeKeys(edit, QStringLiteral("9"));
        EXPECT_EQ(edit->text(), c.typed + QStringLiteral("9"));

        window->okButton();
        ASSERT_EQ(dialogs_.boxes().size(), 2u);
        EXPECT_EQ(dialogs_.boxes()[1].text.left(c.box.indexOf(QLatin1Char(';'))),
                  c.box.left(c.box.indexOf(QLatin1Char(';'))));
        EXPECT_TRUE(registered(window));
        EXPECT_EQ(fieldOf(c.serverClass, recno, c.field), before);
        dialogs_.clear();
        closeAll();
    }
}

// A key the field never takes is refused where it arrives with a box that
// says why; a sign is a number's.
TEST_F(FieldLimits, AKeyTheFieldNeverTakesIsRefusedAndSaid)
{
    const struct {
        QString typed;
        QString shown;
        QString box;
    } cases[] = {
        {QStringLiteral("-7"), QStringLiteral("-7"), {}},
        {QStringLiteral("7x"), QStringLiteral("7"),
         QStringLiteral("The field NAREAS takes a whole number of at most 2 characters; \"7x\" is not one.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        DataBrowser* browser = openBrowser("PARAMBROWSER");
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* edit = retype(*window, "NAREAS", c.typed);
        ASSERT_NE(edit, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), c.shown);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(dialogs_.boxes().empty());
        } else {
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
            EXPECT_EQ(dialogs_.boxes()[0].text, c.box);
        }
        closeAll();
    }
}

// Pasted into a number kept as text and into a text field: a comma decimal is
// text the window keeps (the deck's check finds it), the line break or tab a
// copied cell ends in goes, and a control character inside is refused where
// it arrives, naming the field, and never reaches the file.
TEST_F(FieldLimits, AControlCharacterNeverEntersATextField)
{
    const struct {
        std::string field;
        QString pasted;
        QString shown;
        QString box;  // "" when taken
    } cases[] = {
        {"LDIST", QStringLiteral("1,5"), QStringLiteral("1,5"), {}},
        {"LSPED", QStringLiteral("12\n"), QStringLiteral("12"), {}},
        {"LARAT", QStringLiteral("1.0E-07\t"), QStringLiteral("1.0E-07"), {}},
        {"LSPED", QStringLiteral("7\t0"), {}, QStringLiteral("The field LSPED cannot hold a tab.")},
        {"LSPED", QStringLiteral("7\r\n0"), {}, QStringLiteral("The field LSPED cannot hold a line break.")},
        {"DESCRIP",
         QStringLiteral("two\nlines"),
         {},
         QStringLiteral("The field Description cannot hold a line break.")},
        {"DESCRIP",
         QStringLiteral("bell\a"),
         {},
         QStringLiteral("The field Description cannot hold the control character with code 7.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " " + c.pasted.toStdString());
        DataBrowser* browser = openBrowser("LINKBROWSER");
        ASSERT_NE(browser, nullptr);
        const std::uint32_t recno = browser->server().recNo();
        const std::string before = fieldOf("LINK", recno, c.field);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* edit = fieldEdit(*window, c.field);
        ASSERT_NE(edit, nullptr);
        const QString shown = edit->text();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        pasteKeys(edit, c.pasted);
        QApplication::processEvents();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);
            EXPECT_EQ(edit->text(), c.shown);
        } else {
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
            EXPECT_EQ(dialogs_.boxes()[0].text, c.box);
            EXPECT_EQ(edit->text(), shown);
        }
        dialogs_.clear();
        window->okButton();
        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);
        EXPECT_EQ(fieldOf("LINK", recno, c.field), c.box.isEmpty() ? ui::toTable(c.shown) : before);
        closeAll();
    }
}

// A number pasted with white space around it is stored as the check read it;
// a paste with a character no number has is refused at once, saying why.
TEST_F(FieldLimits, APastedNumberIsStoredAsTheCheckReadsIt)
{
    const struct {
        const char* browser;
        const char* serverClass;
        std::string field;
    } fields[] = {{"PARAMBROWSER", "DBPARAM", "NAREAS"},
                  {"SEVFRCBROWSER", "SEVFRC", "NSEV"},
                  {"PARAMBROWSER", "DBPARAM", "NRAD"}};
    for (const auto& f : fields) {
        for (const QString& pasted : {QStringLiteral("\t7"), QStringLiteral("\n7"), QStringLiteral("\u00a07")}) {
            SCOPED_TRACE(f.field + " " + pasted.toStdString());
            DataBrowser* browser = openBrowser(f.browser);
            ASSERT_NE(browser, nullptr);
            const std::uint32_t recno = browser->server().recNo();
            auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
            ASSERT_NE(window, nullptr);
            QLineEdit* edit = retype(*window, f.field, {});
            ASSERT_NE(edit, nullptr);
            pasteKeys(edit, pasted);
            window->okButton();
            QApplication::processEvents();
            EXPECT_TRUE(dialogs_.boxes().empty())
                << u8(dialogs_.boxes().empty() ? QString() : dialogs_.boxes()[0].text);
            EXPECT_FALSE(registered(window));
            EXPECT_EQ(fieldOf(f.serverClass, recno, f.field), "7");
            closeAll();
        }
    }
    for (const QString& pasted : {QStringLiteral("1,5"), QStringLiteral("1e2"), QStringLiteral("12abc")}) {
        SCOPED_TRACE(pasted.toStdString());
        DataBrowser* browser = openBrowser("PARAMBROWSER");
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* edit = retype(*window, "NAREAS", QStringLiteral("3"));
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        pasteKeys(edit, pasted);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), QStringLiteral("3"));
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].text,
                  QStringLiteral("The field NAREAS takes a whole number of at most 2 characters; \"%1\" is not one.")
                      .arg(pasted));
        closeAll();
    }
}

// Escape while a popup of the window is open (here an edit's context menu)
// closes only the popup; the window and what was typed stay.
TEST_F(FieldLimits, EscapeWithAPopupOpenClosesOnlyThePopup)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    DataBrowser* browser = openBrowser("PARAMBROWSER");
    ASSERT_NE(browser, nullptr);
    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    QLineEdit* edit = retype(*window, "DESCRIP", QStringLiteral("Typed before the menu"));
    ASSERT_NE(edit, nullptr);
    QMenu menu(edit);
    menu.addAction(QStringLiteral("Undo"));
    menu.popup(edit->mapToGlobal(QPoint()));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);

    QTest::keyClick(&menu, Qt::Key_Escape);

    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(edit->text(), QStringLiteral("Typed before the menu"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(registered(window));
}

// Every table's new-record window, untouched and left at once with the focus
// in its first edit: whichever way it is left, no box, nothing written.
TEST_F(FieldLimits, LeavingAnUntouchedNewWindowChecksNothing)
{
    const std::vector<std::pair<const char*, const char*>> tables = {
        {"ARATMZBROWSER", "ARATMZ"},     {"SEVFRCBROWSER", "SEVFRC"},     {"PASQUILLBROWSER", "PASQUILL"},
        {"RADISTBROWSER", "RADIST"},     {"COUNTRYBROWSER", "COUNTRY"},   {"ECONOMICBROWSER", "ECONOMIC"},
        {"PARAMBROWSER", "DBPARAM"},     {"DBDEFINEBROWSER", "DBDEFINE"}, {"PACKAGEBROWSER", "PACKAGE"},
        {"MATERIALBROWSER", "MATERIAL"}, {"LINKBROWSER", "LINK"},         {"NORMALBROWSER", "NORMAL"},
        {"RFRACBROWSER", "RFRAC"},       {"AERSOLBROWSER", "RIDUDE"},     {"RESPBROWSER", "RESP"},
    };
    enum class Way { CancelButton, Escape, CloseBox };
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const auto& [browserClass, serverClass] : tables) {
        for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
            SCOPED_TRACE(std::string(browserClass) + " way " + std::to_string(static_cast<int>(way)));
            DataBrowser* browser = openBrowser(browserClass);
            ASSERT_NE(browser, nullptr);
            const std::uint32_t before = recordCount(serverClass);
            auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
            ASSERT_NE(window, nullptr);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(qobject_cast<QLineEdit*>(focused), nullptr);
            switch (way) {
            case Way::CancelButton:
                QTest::mouseClick(window->form().cancelButton, Qt::LeftButton);
                break;
            case Way::Escape:
                QTest::keyClick(focused, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                window->close();
                break;
            }
            EXPECT_TRUE(dialogs_.boxes().empty())
                << u8(dialogs_.boxes().empty() ? QString() : dialogs_.boxes()[0].text);
            EXPECT_FALSE(registered(window));
            EXPECT_EQ(recordCount(serverClass), before);
            closeAll();
        }
    }
}

// OK pressed while the focus sits in an edit whose value its check refuses,
// with the boxes run modally: one box, whichever way OK is pressed. A click
// brings it with its press, as the focus leaves the edit, and its release,
// which comes while the box is up, clicks nothing; Enter brings it from OK's
// own check. Nothing is written and the value stays for correction.
TEST_F(FieldLimits, OkFromAnEditItsCheckRefusesGivesOneBox)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "Enter");
        DataBrowser* browser = openBrowser("PASQUILLBROWSER");
        ASSERT_NE(browser, nullptr);
        const std::uint32_t recno = browser->server().recNo();
        const std::string before = fieldOf("PASQUILL", recno, "NAREAS");
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* nareas = retype(*window, "NAREAS", QStringLiteral("99"));
        ASSERT_NE(nareas, nullptr);
        nareas->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), nareas);

        vldx::testing::ModalBoxes boxes;
        if (click)
            vldx::testing::clickThroughWindow(window->form().okButton, boxes);
        else
            QTest::keyClick(nareas, Qt::Key_Return);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Max. 30")});
        EXPECT_TRUE(registered(window));
        EXPECT_EQ(window->focusWidget(), nareas);
        EXPECT_EQ(nareas->text(), QStringLiteral("99"));
        EXPECT_EQ(fieldOf("PASQUILL", recno, "NAREAS"), before);
        closeAll();
        QApplication::setActiveWindow(shell_.get());
    }
}

}  // namespace
}  // namespace vldx::windows::testing
