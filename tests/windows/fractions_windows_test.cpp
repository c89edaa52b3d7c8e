// The fraction tables' windows: the record windows' templates (texts and
// places that depart from a plain grid), the edits' hyperlabels, copying a
// respirable record, what a second OK in mode "N" does with the values each
// table keeps, the count in the delete question, a category typed into the
// browse, and a delete of a record another program changed since the browser
// read it.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/runtime/process.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/dialog_units.h"
#include "windows/data_windows.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

// Chooses whether openRecordWindow runs EDITBUTTON or NEWBUTTON.
enum class Kind { Edit, New };

const DataWindowDescription& describe(const std::string& browser)
{
    // Any browser name other than the release and aerosol ones falls through to the respirable
    // description.
    if (browser == "RFRACBROWSER") return rfracWindows();
    if (browser == "AERSOLBROWSER") return ridudeWindows();
    return respWindows();
}

class FractionsWindowsTest : public FractionsFixture {
protected:
    // A record window of the table, opened from a browser on its first record.
    ui::ChildWindow* openRecordWindow(const std::string& browserClass, Kind kind)
    {
        DataBrowser* browser = openBrowser(browserClass);
        if (!browser) return nullptr;
        browser->commands().run(kind == Kind::Edit ? QStringLiteral("EDITBUTTON") : QStringLiteral("NEWBUTTON"));
        // The last registered child is taken to be the window just opened. If the command opened
        // nothing, this is the browser itself, and the callers' casts then yield null.
        return shell_->getChildWindows().back();
    }
};

TEST_F(FractionsWindowsTest, TemplatesHoldTheirSizesTextsAndPlaces)
{
    struct Size {
        const char* browser;
        Kind kind;
        int width, height;
    };
    // Sizes are in dialog units and are compared after toPixels. The edit and new templates of a
    // table may differ by a unit.
    const Size sizes[] = {
        {"RFRACBROWSER", Kind::Edit, 434, 155},  {"RFRACBROWSER", Kind::New, 434, 156},
        {"AERSOLBROWSER", Kind::Edit, 341, 173}, {"AERSOLBROWSER", Kind::New, 340, 173},
        {"RESPBROWSER", Kind::Edit, 419, 155},   {"RESPBROWSER", Kind::New, 420, 154},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::string(s.browser) + (s.kind == Kind::Edit ? " edit" : " new"));
        ui::ChildWindow* window = openRecordWindow(s.browser, s.kind);
        ASSERT_NE(window, nullptr);
        // Kind selects the window type, because only the concrete record windows expose form().
        const BuiltRecordForm& form = s.kind == Kind::Edit ? dynamic_cast<RecordEditWindow*>(window)->form()
                                                           : dynamic_cast<RecordNewWindow*>(window)->form();
        EXPECT_EQ(form.widget->size(), ui::dialogunits::toPixels(QSize(s.width, s.height)));
    }

    struct Control {
        const char* browser;
        Kind kind;
        const char* name;
        QString text;  // of a label or button; empty for an edit
        QRect units;
    };
    const Control controls[] = {
        // The first aerosol category's label alone has no colon; category 7's
        // label stands one unit right of its column and is 19 high.
        {"AERSOLBROWSER", Kind::Edit, "SC_AERSOL1", QStringLiteral("Sev.Cat:1"), {6, 43, 34, 12}},
        {"AERSOLBROWSER", Kind::Edit, "SC_AERSOL2", QStringLiteral("Sev.Cat:2:"), {6, 61, 40, 12}},
        {"AERSOLBROWSER", Kind::New, "SC_AERSOL7", QStringLiteral("Sev.Cat:7:"), {114, 24, 39, 19}},
        {"AERSOLBROWSER", Kind::Edit, "AERSOL5", {}, {46, 116, 60, 13}},
        {"AERSOLBROWSER", Kind::New, "CAERSOL20", {}, {273, 135, 59, 12}},
        {"AERSOLBROWSER", Kind::Edit, "FIXEDTEXT22", QStringLiteral("RIDUDE fractions:"), {160, 6, 80, 12}},
        {"AERSOLBROWSER", Kind::New, "FIXEDTEXT22", QStringLiteral("RIDUDE fractions:"), {160, 6, 73, 12}},
        {"AERSOLBROWSER", Kind::New, "OKBUTTON", QStringLiteral("OK"), {113, 153, 53, 14}},
        {"RESPBROWSER", Kind::Edit, "SC_RESP1", QStringLiteral("RESP-Sev.Cat:1:"), {6, 24, 60, 12}},
        {"RESPBROWSER", Kind::Edit, "SC_RESP10", QStringLiteral("RESP-Sev.Cat:10:"), {140, 61, 66, 12}},
        {"RESPBROWSER", Kind::New, "NNSEV", {}, {100, 6, 33, 12}},
        {"RESPBROWSER", Kind::New, "CRESP2", {}, {66, 42, 60, 12}},
        {"RESPBROWSER", Kind::Edit, "RESP13", {}, {207, 117, 59, 12}},
        {"RESPBROWSER", Kind::Edit, "RESP20", {}, {353, 116, 59, 13}},
        {"RESPBROWSER", Kind::Edit, "CANCELBUTTON", QStringLiteral("Cancel"), {213, 135, 53, 13}},
        {"RFRACBROWSER", Kind::New, "CIPCGRP", {}, {40, 6, 40, 12}},
        {"RFRACBROWSER", Kind::Edit, "RFRAC7", {}, {220, 6, 60, 13}},
        {"RFRACBROWSER", Kind::Edit, "SC_RFRAC20", QStringLiteral("RFRAC-Sev.Cat:20:"), {300, 116, 66, 13}},
        {"RFRACBROWSER", Kind::New, "CANCELBUTTON", QStringLiteral("Cancel"), {233, 135, 53, 13}},
    };
    // Each control gets a freshly opened window, because closeAllChildren at the end of each pass
    // also closes the browser.
    for (const Control& c : controls) {
        SCOPED_TRACE(std::string(c.browser) + " " + c.name);
        ui::ChildWindow* window = openRecordWindow(c.browser, c.kind);
        ASSERT_NE(window, nullptr);
        QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), ui::dialogunits::toPixels(c.units));
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), c.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), c.text);
        }
        shell_->closeAllChildren();
    }
}

TEST_F(FractionsWindowsTest, EditsCarryTheFieldListsCaptionDescriptionAndHelpContext)
{
    struct Hyperlabel {
        const char* browser;
        const char* edit;  // in the new-record window
        const char* caption;
        const char* description;
        const char* helpContext;
        const char* specClass;
    };
    const Hyperlabel cases[] = {
        {"AERSOLBROWSER", "CAERSOL1", "RIDUDE-Sev.Cat:1:",
         "Fraction of the material in the IDISP group released in areosol form in an accident with sev. cat. 1.",
         "AERSOL_AERSOL2", "AERSOL_AERSOL1"},
        {"AERSOLBROWSER", "CAERSOL20", "RIDUDE-Sev.Cat:20:",
         "Fraction of the material in the IDISP group released in areosol form in an accident with sev. cat. 20.",
         "AERSOL_AERSOL20", "AERSOL_AERSOL20"},
        {"RESPBROWSER", "NIDISP", "IDISP:", "Dispersability category for this isotope in this material.",
         "AERSOL_IDISP", "AERSOL_IDISP"},
        {"RESPBROWSER", "NNSEV", "NSEV:", "Number of severity categories for this data set.", "VIRIVI_ZADU",
         "VIRIVI_ZADU"},
        {"RESPBROWSER", "CRESP1", "RESP-Sev.Cat:1:",
         "The fraction of aerosolized material for this dispersibility group that is respirable in an accident "
         "of severity category 1.",
         "RESP_RESP1", "RESP_RESP1"},
        {"RFRACBROWSER", "CIPCGRP", "IPCGRP:",
         "User-defined name of physical-chemical group; the connection to the data base for fraction released in "
         "an accident. MUST exist in release fraction data base!",
         "RFRAC_IPCGRP", "RFRAC_IPCGRP"},
        {"RFRACBROWSER", "CRFRAC7", "RFRAC-Sev.Cat:7:",
         "The fraction of this physical-chemical group released in an accident for severity category 7.",
         "RFRAC_RFRAC7", "RFRAC_RFRAC7"},
    };
    for (const Hyperlabel& c : cases) {
        SCOPED_TRACE(std::string(c.browser) + " " + c.edit);
        const DataWindowDescription& d = describe(c.browser);
        // The field name is the edit name without its first letter, so "CAERSOL1" gives "AERSOL1"
        // and "NNSEV" gives "NSEV". The edit template names its controls by field, and the new
        // template names them by edit.
        const std::string field = std::string(c.edit).substr(1);
        for (const RecordForm* form : {&d.editWindow, &d.newWindow}) {
            const std::string name = form == &d.newWindow ? c.edit : field;
            const FormControl* found = nullptr;
            // If two controls share the name, the last one is kept.
            for (const FormControl& control : form->controls)
                if (control.name == name) found = &control;
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->field, field);
            EXPECT_EQ(found->caption, QString::fromLatin1(c.caption));
            EXPECT_EQ(found->description, QString::fromLatin1(c.description));
            // The help context and the field spec are checked separately because they can differ.
            // For example, CAERSOL1 has help AERSOL_AERSOL2 but spec AERSOL_AERSOL1.
            EXPECT_EQ(found->helpContext, c.helpContext);
            EXPECT_EQ(found->fieldSpec, c.specClass);
        }
        // The browse column of the field shows the same description.
        for (const ui::BrowseColumn& column : d.columns)
            if (column.field == field) {
                EXPECT_EQ(column.description, QString::fromLatin1(c.description));
            }
    }
}

TEST_F(FractionsWindowsTest, CopyingARespirableRecordAddsItOnOkAndRefreshesOnlyRespirableBrowsers)
{
    DataBrowser* browser = openBrowser("RESPBROWSER");
    DataBrowser* other = openBrowser("RESPBROWSER");
    // The aerosol browser is a control: a respirable copy must leave its three rows alone.
    DataBrowser* aerosol = openBrowser("AERSOLBROWSER");
    ASSERT_TRUE(browser && other && aerosol);
    browser->commands().run(QStringLiteral("SKIPNEXT"));
    // The other respirable browser's position is saved, to prove later that the refresh does not
    // move it.
    const std::uint32_t otherStood = other->server().recNo();
    browser->commands().run(QStringLiteral("COPYBUTTON"));
    auto* window = lastWindow<RecordNewWindow>();
    ASSERT_NE(window, nullptr);
    // COPYBUTTON opens the new-record window in mode "C", filled from the second record: IDISP 2,
    // NSEV 8, and fraction values through RESP8, so CRESP9 is empty.
    EXPECT_EQ(window->cWhat(), QStringLiteral("C"));
    EXPECT_EQ(window->form().edit("NIDISP")->text(), QStringLiteral("2"));
    EXPECT_EQ(window->form().edit("NNSEV")->text(), QStringLiteral("8"));
    EXPECT_EQ(window->form().edit("CRESP3")->text(), QStringLiteral("1.0E-01"));
    EXPECT_TRUE(window->form().edit("CRESP9")->text().isEmpty());
    // Nothing is written before OK.
    EXPECT_EQ(records("RESP").size(), 3u);

    window->form().edit("NNSEV")->setText(QStringLiteral("12"));
    window->okButton();
    const auto rows = records("RESP");
    ASSERT_EQ(rows.size(), 4u);
    // The source record is unchanged, and the copy differs from it only in the NSEV typed before
    // OK.
    EXPECT_EQ(rows[1], "2|8|0|0|1.0E-01|1.0E-01|1.0E-01|1.0E-01|1.0E-01|1.0E-01");
    EXPECT_EQ(rows[3], "2|12|0|0|1.0E-01|1.0E-01|1.0E-01|1.0E-01|1.0E-01|1.0E-01");
    // Unlike mode "N", OK in mode "C" closes the window.
    EXPECT_FALSE(registered(window));
    // The browser that opened the window selects the copy; the other stays.
    EXPECT_EQ(browser->server().recNo(), 4u);
    EXPECT_EQ(other->server().recNo(), otherStood);
    EXPECT_EQ(other->view().model().rowCount(), 4);
    EXPECT_EQ(browser->view().model().rowCount(), 4);
    EXPECT_EQ(aerosol->view().model().rowCount(), 3);
}

TEST_F(FractionsWindowsTest, ASecondOkInModeNStoresWhatTheWindowKeptOrAsksForTheGroup)
{
    struct Case {
        const char* browser;
        const char* serverClass;
        const char* keyEdit;
        QString key;
        // After the second OK without typing: the record added, or the box text.
        std::string secondRecord;
        QString box;
    };
    // The release window keeps "UO2" after OK, so a second OK adds "UO2|0" with NSEV reset. The
    // aerosol and respirable windows reset IDISP, so the second OK stops at a box.
    const Case cases[] = {
        {"RFRACBROWSER", "RFRAC", "CIPCGRP", QStringLiteral("UO2"), "UO2|0", {}},
        {"AERSOLBROWSER", "RIDUDE", "NIDISP", QStringLiteral("9"), {}, QStringLiteral("IDISP must be entered!")},
        {"RESPBROWSER", "RESP", "NIDISP", QStringLiteral("9"), {}, QStringLiteral("IDISP must be entered!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browser);
        // dialogs_ lives across the loop's passes, so the previous case's boxes must be cleared.
        dialogs_.clear();
        ui::ChildWindow* opened = openRecordWindow(c.browser, Kind::New);
        auto* window = dynamic_cast<RecordNewWindow*>(opened);
        ASSERT_NE(window, nullptr);
        window->form().edit(c.keyEdit)->setText(c.key);
        window->form().edit("NNSEV")->setText(QStringLiteral("3"));
        window->okButton();
        window->okButton();
        const auto rows = records(c.serverClass);
        // Whatever the second OK does, the first OK has already appended the typed key with NSEV 3
        // as the fourth record.
        EXPECT_EQ(rows[3], c.key.toStdString() + "|3");
        if (c.box.isEmpty()) {
            ASSERT_EQ(rows.size(), 5u);
            EXPECT_EQ(rows[4], c.secondRecord);
            EXPECT_TRUE(dialogs_.boxes().empty());
        } else {
            EXPECT_EQ(rows.size(), 4u);
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            EXPECT_EQ(dialogs_.boxes()[0].text, c.box);
        }
        // The window stays open in both outcomes of the second OK.
        EXPECT_TRUE(registered(window));
        // All windows are closed so that the next case's openRecordWindow finds its own window
        // last.
        shell_->closeAllChildren();
    }
}

// The count stands right-aligned in two characters: after two blanks when it
// has one digit, after one when it has two.
TEST_F(FractionsWindowsTest, DeleteQuestionsShowTheCountInTwoCharacters)
{
    struct Case {
        const char* browser;
        const char* serverClass;
        const char* addedKey;
        QString firstRecordPrompt;
        QString addedRecordPrompt;
    };
    const std::vector<Case> cases = {
        {"RFRACBROWSER", "RFRAC", "UO2", QStringLiteral("METAL/NSEV:  8?"), QStringLiteral("UO2/NSEV: 12?")},
        {"AERSOLBROWSER", "RIDUDE", "5", QStringLiteral("IDISP:  1/ NSEV:  8?"),
         QStringLiteral("IDISP:  5/ NSEV: 12?")},
        {"RESPBROWSER", "RESP", "5", QStringLiteral("IDISP:  1/NSEV:  8?"), QStringLiteral("IDISP:  5/NSEV: 12?")},
    };
    forEachTable(cases, [&](const Case& c) {
        // An NSEV of 12 makes the added record's count two digits, against the " 8" of the first
        // record.
        addRecord(c.serverClass, c.addedKey, 12);
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));  // answered No
        browser->commands().run(QStringLiteral("GOBOTTOM"));
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        const auto boxes = dialogs_.boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, c.firstRecordPrompt);
        EXPECT_EQ(boxes[1].text, c.addedRecordPrompt);
        // Neither question removed a record.
        EXPECT_EQ(records(c.serverClass).size(), 4u);
    });
}

// The aerosol and respirable keys begin with the category written by STR(),
// right-aligned in two characters: a category typed into the browse finds
// its records, one digit or two; a number no key holds leaves the browse
// where it stood.
TEST_F(FractionsWindowsTest, TypingACategoryIntoTheBrowseFindsItsRecords)
{
    struct Case {
        const char* browser;
        const char* serverClass;
    };
    const std::vector<Case> cases = {{"AERSOLBROWSER", "RIDUDE"}, {"RESPBROWSER", "RESP"}};
    // Keys typed within the interval seek together, however slow the machine.
    const int interval = QApplication::keyboardInputInterval();
    // One hour in milliseconds.
    QApplication::setKeyboardInputInterval(3'600'000);
    forEachTable(cases, [&](const Case& c) {
        // Category 12 is added so that a two-digit category exists beside the one-digit ones.
        addRecord(c.serverClass, "12", 3);
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        const struct {
            const char* typed;
            const char* idisp;
        } typings[] = {{"5", "5"}, {"12", "12"}, {"2", "2"}, {"9", "2"}, {"1", "1"}};
        for (const auto& t : typings) {
            SCOPED_TRACE(t.typed);
            browser->view().keyboardSearch({});  // a new search
            QTest::keyClicks(&browser->view(), QString::fromLatin1(t.typed));
            EXPECT_EQ(text::trim(browser->server().getString("IDISP")), t.idisp);
            // The server's field and the current row's first cell must agree, so the view and the
            // server move together.
            EXPECT_EQ(cell(*browser, browser->view().currentIndex().row(), 0), QString::fromLatin1(t.idisp));
        }
    });
    // A failed ASSERT ends only the lambda, so this restore still runs.
    QApplication::setKeyboardInputInterval(interval);
}

// Another program renames the group of the record the browser stands on,
// which no broadcast tells: the question names the group as shown, so Yes
// deletes nothing, says why, and the browse then shows the record as it is;
// asked again, the question names the new group and Yes deletes it.
TEST_F(FractionsWindowsTest, DeleteOfARecordAnotherProgramChangedSinceItWasShownDeletesNothing)
{
    DataBrowser* browser = openBrowser("RFRACBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, "IPCGRP", "METAL");
    const std::uint32_t recno = browser->server().recNo();
    // The other program changes the file outside this process with a launcher of its own, not the
    // recording one, so the browser receives no broadcast of the change.
    ASSERT_TRUE(process::PosixLauncher()
                    .run(VLDX_OTHER_PROGRAM,
                         {"Rfrac.dbf", "-i", "Rfrac.ntx", "change", std::to_string(recno), "1", "URANIUM"}, database_)
                    .ok());
    // Queues a Yes for the next box shown.
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    auto boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The question still names METAL, the group the browser last showed.
    EXPECT_EQ(boxes[0].text, QStringLiteral("METAL/NSEV:  8?"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("RFRAC"))) << u8(boxes[1].text);
    // The record on disk keeps the other program's change and was not deleted.
    EXPECT_EQ(records("RFRAC")[recno - 1].substr(0, 9), "URANIUM|8");
    EXPECT_TRUE(probe_->received.empty());
    // The browser stays on the same record number, now shown with the group found on disk.
    EXPECT_EQ(browser->server().recNo(), recno);
    EXPECT_EQ(cell(*browser, browser->view().model().rowOf(recno), 0), QStringLiteral("URANIUM"));

    // The second attempt starts with no recorded boxes and a fresh Yes.
    dialogs_.clear();
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("URANIUM/NSEV:  8?"));
    // With the new group named, Yes deletes the record: three records minus one leaves two, and
    // one RFRAC broadcast follows.
    EXPECT_EQ(records("RFRAC").size(), 2u);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("RFRAC")});
}

// Another program deleted the record meanwhile: Yes finds it deleted, as asked.
TEST_F(FractionsWindowsTest, DeleteOfARecordAnotherProgramDeletedMeanwhileIsDone)
{
    DataBrowser* browser = openBrowser("RFRACBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, "IPCGRP", "METAL");
    // The record number is taken before the other program deletes that record.
    const std::uint32_t recno = browser->server().recNo();
    ASSERT_TRUE(
        process::PosixLauncher()
            .run(VLDX_OTHER_PROGRAM, {"Rfrac.dbf", "-i", "Rfrac.ntx", "delete", std::to_string(recno)}, database_)
            .ok());
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    const auto boxes = dialogs_.boxes();
    // Only the question appears: finding the record already deleted raises no error box.
    ASSERT_EQ(boxes.size(), 1u) << u8(boxes.back().text);
    EXPECT_EQ(boxes[0].text, QStringLiteral("METAL/NSEV:  8?"));
    EXPECT_EQ(records("RFRAC").size(), 2u);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("RFRAC")});
    // A negative row means the browse no longer lists the record.
    EXPECT_LT(browser->view().model().rowOf(recno), 0);
}

}  // namespace
}  // namespace vldx::windows::testing
