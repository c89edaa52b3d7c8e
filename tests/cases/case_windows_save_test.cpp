// Saving from the case windows: what the window shows is what is stored, the
// refusals and the overwrite question, and the child rows after the lists
// were edited in the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "case_windows_fixture.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/files.h"
#include "support/faulty_files.h"
#include "support/script_changes.h"
#include "support/typing.h"
#include "tables/run_settings.h"

namespace vldx::cases {
namespace {

using store::testing::CaseRows;
using store::testing::kAggregateCase;
using store::testing::kLinkCase;

class CaseWindowsSaveTest : public testing::CaseWindowsFixture {
protected:
    // The stored MAIN fields of `title`, trimmed.
    std::map<std::string, std::string> mainOf(const std::string& title)
    {
        std::map<std::string, std::string> fields;
        auto s = open("MAIN");
        if (!s->goTo(recnoOf(title))) return fields;
        for (const char* f : {"NORMLINK", "IANA", "IPSQB", "LUSERACC", "LCOUNTRY", "TABSPY", "FORM", "LEXCLUSE"})
            fields[f] = text::trim(s->getString(f));
        return fields;
    }
    // Another user stores `value` in `field` of the link case's MAIN record.
    static void anotherUserStores(const char* field, const std::string& value)
    {
        auto other = open("MAIN");
        vldx::testing::expectOk(other->goTo(recnoOf(kLinkCase)));
        vldx::testing::expectOk(other->putString(field, value));
        vldx::testing::expectOk(other->commit());
    }
    // OK on `w`, answered Yes to its one question, whether to overwrite: the
    // case `title` is saved over its record `recno`, `cases` cases in all.
    void saveOver(CaseEditWindow* w, const std::string& title, std::uint32_t recno, int cases)
    {
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Do You want to overwrite the existing Case?"));
        EXPECT_EQ(visibleCount("MAIN"), cases);
        EXPECT_EQ(recnoOf(title), recno);
    }
    int fixCases = 0;
};

// Counts #FIXCASE as a case browser would see it.
class FixCaseCounter : public ui::ChildWindow {
public:
    explicit FixCaseCounter(int* count) : count_(count) {}
    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& s) override { *count_ += s == QLatin1String("FIXCASE"); }

private:
    int* count_;
};

TEST_F(CaseWindowsSaveTest, NewCaseIsStoredOnceThenRefused)
{
    shell_->addChildWindow(new FixCaseCounter(&fixCases));
    CaseNewWindow* w = openNew();
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD ONLY"));
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("12"));
    auto* packages = openPicker(new NamePicker(*shell_, NamePicker::Package));
    goToName(*packages, "PACKAGE", "CO60SOURCE");
    packages->okButton();
    auto* links = openPicker(new NamePicker(*shell_, NamePicker::Link));
    goToName(*links, "LINKNAME", "ROAD-RURAL");
    links->okButton();

    click(w, "OKBUTTON");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(fixCases, 1);
    EXPECT_EQ(rowsOf("ROAD ONLY"),
              (CaseRows{{"MAINPACK", {"CO60SOURCE"}}, {"MAINLINK", {"ROAD-RURAL"}}, {"MAINNORM", {}}}));
    const auto stored = mainOf("ROAD ONLY");
    EXPECT_EQ(stored.at("NORMLINK"), "L");
    EXPECT_EQ(stored.at("IANA"), "1");
    EXPECT_EQ(stored.at("TABSPY"), "12");

    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("This Case name do already exist!"));
    EXPECT_EQ(boxes()[0].type, ui::ErrorBox);
    EXPECT_EQ(fixCases, 1);
}

TEST_F(CaseWindowsSaveTest, EditWindowAsksBeforeOverwriting)
{
    shell_->addChildWindow(new FixCaseCounter(&fixCases));
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));

    dialogs_.answerBox(ui::AnswerNo);
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Edit Case")) << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Do You want to overwrite the existing Case?"));
    EXPECT_EQ(boxes()[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "100");
    EXPECT_EQ(fixCases, 0);

    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "7");
    EXPECT_EQ(fixCases, 1);
}

// Another analyst saves the case after the window read it, before Save or
// while the overwrite question waits: the save is refused rather than written
// over that change, with a box that says what each answer does. Whatever the
// answer the window keeps the user's values; Yes opens the stored case beside
// it under a caption of its own. The next Save stores only what the user
// changed onto the case as it is now: the other change stays everywhere else,
// and the window then shows the case as saved.
TEST_F(CaseWindowsSaveTest, ACaseChangedSinceItWasReadLosesNothingWhicheverTheAnswer)
{
    const auto otherSaves = [] {
        auto other = open("MAIN");
        vldx::testing::expectOk(other->goTo(recnoOf(kLinkCase)));
        vldx::testing::expectOk(other->putString("TABSPY", "55"));
        vldx::testing::expectOk(other->putString("LEXCLUSE", "Y"));
        vldx::testing::expectOk(other->commit());
    };
    for (const bool duringTheQuestion : {false, true}) {
        for (const int answer : {ui::AnswerNo, ui::AnswerYes}) {
            SCOPED_TRACE(std::string(duringTheQuestion ? "during the question, " : "before Save, ") +
                         (answer == ui::AnswerYes ? "Yes" : "No"));
            {
                auto main = open("MAIN");
                vldx::testing::expectOk(main->goTo(recnoOf(kLinkCase)));
                vldx::testing::expectOk(main->putString("TABSPY", "100"));
                vldx::testing::expectOk(main->putString("LEXCLUSE", "N"));
                vldx::testing::expectOk(main->commit());
            }
            fixCases = 0;
            shell_->addChildWindow(new FixCaseCounter(&fixCases));
            CaseEditWindow* w = openEdit(kLinkCase);
            ASSERT_FALSE(find<QCheckBox>(w, "EXCLUSIVCHECKBOX")->isChecked());
            find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
            if (duringTheQuestion) {
                dialogs_.onBox([&](const QString& text) {
                    if (text.contains(QStringLiteral("overwrite"))) otherSaves();
                });
            } else {
                otherSaves();
            }
            dialogs_.answerBox(ui::AnswerYes);
            dialogs_.answerBox(answer);
            click(w, "OKBUTTON");
            dialogs_.onBox({});

            ASSERT_EQ(boxes().size(), 2u);
            EXPECT_EQ(boxes()[1].title, QStringLiteral("Database Error!"));
            EXPECT_EQ(boxes()[1].type, ui::YesNoQuestionBox);
            EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("changed by another user or window")))
                << boxes()[1].text.toStdString();
            EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral(
                "Either way your values stay here, and Save Case then stores only what you changed onto the case "
                "as it is now")))
                << boxes()[1].text.toStdString();
            EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "55");
            EXPECT_EQ(fixCases, 0);
            EXPECT_EQ(find<QLineEdit>(w, "CTABSPY")->text(), QStringLiteral("7"));
            EXPECT_FALSE(find<QCheckBox>(w, "EXCLUSIVCHECKBOX")->isChecked());
            auto* stored = dynamic_cast<CaseEditWindow*>(shell_->getChildWindows().back());
            if (answer == ui::AnswerYes) {
                ASSERT_NE(stored, nullptr);
                ASSERT_NE(stored, w);
                EXPECT_EQ(stored->windowTitle(), QStringLiteral("Edit a Case (as saved now)"));
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit a Case"));
                EXPECT_EQ(find<QLineEdit>(stored, "CTABSPY")->text(), QStringLiteral("55"));
                EXPECT_TRUE(find<QCheckBox>(stored, "EXCLUSIVCHECKBOX")->isChecked());
                // Nothing is saved there: the user's values are here.
                EXPECT_TRUE(find<QLineEdit>(stored, "CTABSPY")->isReadOnly());
                EXPECT_FALSE(enabled(stored, "OKBUTTON"));
                EXPECT_FALSE(enabled(stored, "EXCLUSIVCHECKBOX"));
                EXPECT_TRUE(enabled(stored, "CANCELBUTTON"));
            } else {
                EXPECT_EQ(stored, w);
            }

            dialogs_.clear();
            dialogs_.answerBox(ui::AnswerYes);
            click(w, "OKBUTTON");
            EXPECT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
            EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "7");
            EXPECT_EQ(mainOf(kLinkCase).at("LEXCLUSE"), "Y") << "the other change was lost";
            EXPECT_TRUE(find<QCheckBox>(w, "EXCLUSIVCHECKBOX")->isChecked());
            EXPECT_EQ(fixCases, 1);
            if (answer == ui::AnswerYes) {
                EXPECT_EQ(find<QLineEdit>(stored, "CTABSPY")->text(), QStringLiteral("7"))
                    << "the case as saved now is the merge";
            }

            // The window now holds the case as saved: a further Save writes it all.
            dialogs_.clear();
            dialogs_.answerBox(ui::AnswerYes);
            click(w, "OKBUTTON");
            EXPECT_EQ(boxes().size(), 1u);
            EXPECT_EQ(mainOf(kLinkCase).at("LEXCLUSE"), "Y");
            shell_->closeAllChildren();
            dialogs_.clear();
        }
    }
}

// Once told of another change, Save writes what the user changed onto the
// case as it is at that Save: others may go on changing other fields
// meanwhile and the save still goes through, keeping their change; only a
// change of what the user changed brings the box again, nothing written.
TEST_F(CaseWindowsSaveTest, AfterTheChangedBoxSaveGoesThroughThoughOthersKeepChangingOtherFields)
{
    for (const bool sameField : {false, true}) {
        SCOPED_TRACE(sameField ? "they change the user's field again" : "they change another field again");
        anotherUserStores("TABSPY", "100");
        anotherUserStores("LEXCLUSE", "N");
        CaseEditWindow* w = openEdit(kLinkCase);
        find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
        anotherUserStores("LEXCLUSE", "Y");
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 2u);
        ASSERT_EQ(boxes()[1].title, QStringLiteral("Database Error!"));

        dialogs_.clear();
        sameField ? anotherUserStores("TABSPY", "55") : anotherUserStores("LEXCLUSE", "N");
        const auto between = mainOf(kLinkCase);
        dialogs_.answerBox(ui::AnswerYes);
        if (sameField) {
            dialogs_.answerBox(ui::AnswerNo);
            click(w, "OKBUTTON");
            ASSERT_EQ(boxes().size(), 2u) << "their change of the user's field went unseen";
            EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("changed by another user or window")));
            EXPECT_EQ(mainOf(kLinkCase), between) << "something was written";
            dialogs_.clear();
            dialogs_.answerBox(ui::AnswerYes);
        }
        click(w, "OKBUTTON");
        EXPECT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
        EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "7");
        EXPECT_EQ(mainOf(kLinkCase).at("LEXCLUSE"), between.at("LEXCLUSE")) << "the other change was lost";
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// Another user changes a list of the case that the user changes too: once
// told, Save stores the user's removals, additions and distances onto the
// list as it is now, and the other user's entries, removals and distances
// stay.
TEST_F(CaseWindowsSaveTest, AfterTheChangedBoxSaveKeepsAnotherUsersEntriesOfAListTheUserChanged)
{
    const auto otherRow = [](const char* cls, const std::string& title, const char* field, const std::string& value,
                             const char* distance = nullptr) {
        auto s = open(cls);
        vldx::testing::expectOk(s->append());
        vldx::testing::expectOk(s->putString("TITLE", title));
        vldx::testing::expectOk(s->putString(field, value));
        if (distance) vldx::testing::expectOk(s->putString("DISTKM", distance));
        vldx::testing::expectOk(s->close());
    };
    // Another user's change of a row of the case: `change` on the row of `value`.
    const auto otherChanges = [](const char* cls, const std::string& title, const char* field, const std::string& value,
                                 const std::function<void(tables::TableServer&)>& change) {
        auto s = open(cls);
        const std::string key = text::padRight(title, 80);
        for (vldx::testing::expectOk(s->goTop()); !s->eof(); vldx::testing::expectOk(s->skip(1))) {
            if (s->getString("TITLE") != key || text::trim(s->getString(field)) != value) continue;
            change(*s);
            vldx::testing::expectOk(s->commit());
            return;
        }
        ADD_FAILURE() << "no row " << value;
    };
    struct Row {
        const char* what;
        std::string title;
        std::function<void(CaseEditWindow*)> userChanges;
        std::function<void()> otherChanges;
        const char* table;
        std::vector<std::string> stored;  // then, sorted
    };
    const Row rows[] = {
        {"the user removes a package, the other adds one",
         "PACKAGES ONE",
         [](CaseEditWindow* w) {
             select(w, "PACKAGELISTBOX", 0);  // CO60SOURCE
             click(w, "DELETEPACKAGEBUTTON");
         },
         [&] { otherRow("MAINPACK", "PACKAGES ONE", "PACKAGE", "AM241DRUMS"); },
         "MAINPACK",
         {"AM241DRUMS", "CS137SOURCE"}},
        {"the user adds a package, the other removes one",
         "PACKAGES TWO",
         [this](CaseEditWindow*) {
             auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
             goToName(*picker, "PACKAGE", "AM241DRUMS");
             picker->okButton();
         },
         [&] {
             otherChanges("MAINPACK", "PACKAGES TWO", "PACKAGE", "CS137SOURCE",
                          [](tables::TableServer& s) { vldx::testing::expectOk(s.deleteRecord()); });
         },
         "MAINPACK",
         {"AM241DRUMS", "CO60SOURCE"}},
        {"the user removes a mode, the other adds one and changes a distance",
         "MODES",
         [](CaseEditWindow* w) {
             select(w, "AGGREGATELISTBOX", 2);  // NM 2
             click(w, "DELETELINKBUTTON");
         },
         [&] {
             otherRow("MAINNORM", "MODES", "NM", "3", "40");
             otherChanges("MAINNORM", "MODES", "NM", "10",
                          [](tables::TableServer& s) { vldx::testing::expectOk(s.putString("DISTKM", "70")); });
         },
         "MAINNORM",
         {"10|70", "1|850", "3|40"}},
    };
    for (const char* title : {"PACKAGES ONE", "PACKAGES TWO"})
        seedCase(title, {"CO60SOURCE", "CS137SOURCE"}, {"ROAD-RURAL"});
    seedCase("MODES", {"CO60SOURCE"}, {}, {{"1", "850"}, {"2", "1200"}, {"10", "60"}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CaseEditWindow* w = openEdit(row.title);
        row.userChanges(w);
        row.otherChanges();
        dialogs_.answerBox(ui::AnswerYes);
        dialogs_.answerBox(ui::AnswerNo);
        click(w, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 2u);
        ASSERT_TRUE(boxes()[1].text.contains(QStringLiteral("changed by another user or window")));

        dialogs_.clear();
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        EXPECT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
        std::vector<std::string> stored = rowsOf(row.title).at(row.table);
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, row.stored) << "the other change was lost";
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// The user changed only the case's packages, another user its MAIN record:
// the box of the refused save names the tables the user's changes did not
// reach, the package rows among them.
TEST_F(CaseWindowsSaveTest, TheChangedBoxNamesTheTablesNotSaved)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    select(w, "PACKAGELISTBOX", 1);
    click(w, "DELETEPACKAGEBUTTON");
    anotherUserStores("TABSPY", "55");
    dialogs_.answerBox(ui::AnswerYes);
    dialogs_.answerBox(ui::AnswerNo);
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 2u);
    const QString told = boxes()[1].text;
    EXPECT_TRUE(told.contains(QStringLiteral("changed by another user or window"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("your changes to the tables MAIN, MAINPACK and MAINLINK were not saved.")))
        << told.toStdString();
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINPACK"), (std::vector<std::string>{"CO60SOURCE", "CS137SOURCE"}));
}

// The case as saved now shows nothing that can be saved, and it ends when
// the case is deleted: it is stored no more.
TEST_F(CaseWindowsSaveTest, TheCaseAsSavedNowEndsWithTheCase)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
    anotherUserStores("TABSPY", "55");
    dialogs_.answerBox(ui::AnswerYes);
    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    auto* stored = dynamic_cast<CaseEditWindow*>(shell_->getChildWindows().back());
    ASSERT_TRUE(stored && stored != w);
    for (const char* name : {"OKBUTTON", "CASEBUTTON", "ADDPACKAGEBUTTON", "PARAMETERCOMBOBOX"})
        EXPECT_FALSE(enabled(stored, name)) << name;

    auto* browser = new CaseBrowser(*shell_);
    browser->setup();
    shell_->addChildWindow(browser);
    ASSERT_TRUE(browser->server().goTo(recnoOf(kLinkCase)));
    dialogs_.answerBox(ui::AnswerYes);
    browser->deleteButton();
    EXPECT_TRUE(stored->isEnded());
    EXPECT_FALSE(w->isEnded()) << "the user's own window keeps the user's values";
}

// Another user unticks a data-set box of the case the window shows: once the
// window's Save has kept that change, the window shows the box unticked with
// its controls disabled, as in the case as saved now, and a further Save
// keeps the change instead of ticking the box again.
TEST_F(CaseWindowsSaveTest, TheWindowShowsABoxAnotherUserUntickedAsSaved)
{
    struct Box {
        const char* field;
        const char* box;
        const char* combo;
    };
    for (const Box& b : {Box{"LUSERACC", "ACCIDENTCHECKBOX", "ACCIDENTCOMBOBOX"},
                         Box{"LCOUNTRY", "COUNTRYCHECKBOX", "COUNTRYCOMBOBOX"}}) {
        SCOPED_TRACE(b.field);
        CaseEditWindow* w = openEdit(kLinkCase);
        ASSERT_TRUE(find<QCheckBox>(w, b.box)->isChecked());
        find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
        anotherUserStores(b.field, "N");
        dialogs_.answerBox(ui::AnswerYes);
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        auto* stored = dynamic_cast<CaseEditWindow*>(shell_->getChildWindows().back());
        ASSERT_TRUE(stored && stored != w);
        dialogs_.clear();
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
        for (CaseEditWindow* shown : {w, stored})
            EXPECT_FALSE(find<QCheckBox>(shown, b.box)->isChecked()) << shown->windowTitle().toStdString();
        EXPECT_FALSE(enabled(w, b.combo));

        dialogs_.clear();
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        auto main = open("MAIN");
        ASSERT_TRUE(main->goTo(recnoOf(kLinkCase)));
        EXPECT_EQ(main->getString(b.field), "N");
        EXPECT_EQ(text::trim(main->getString("TABSPY")), "7");
        vldx::testing::expectOk(main->putString(b.field, "Y"));
        vldx::testing::expectOk(main->commit());
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

TEST_F(CaseWindowsSaveTest, BlankTitleIsRefused)
{
    const int cases = visibleCount("MAIN");
    CaseNewWindow* w = openNew();
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("   "));
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].type, ui::ErrorBox);
    EXPECT_EQ(visibleCount("MAIN"), cases);
}

// A value its field cannot hold is refused on Save, naming the field by its
// label, and kept in the edit: a pasted title longer than its field (not
// stored cut to another case's title), a point in a whole percentage (not
// stored as another number).
TEST_F(CaseWindowsSaveTest, AValueTheFieldCannotHoldIsRefused)
{
    const struct {
        const char* edit;
        QString value;
        bool pasted;
        QString box;
    } values[] = {
        {"CTITLE", QString(90, QLatin1Char('T')), true,
         QStringLiteral("The field Case takes at most 80 characters; the value has 90.")},
        {"NPASQPRCE", QStringLiteral("2.5"), false,
         QStringLiteral(
             "The field Prob. of occur. of Pasquill cat E takes a whole number of at most 3 digits without a "
             "sign; \"2.5\" is not one.")},
    };
    const int cases = visibleCount("MAIN");
    for (const auto& v : values) {
        SCOPED_TRACE(v.edit);
        CaseNewWindow* w = openNew();
        QLineEdit* edit = find<QLineEdit>(w, v.edit);
        edit->setEnabled(true);
        edit->clear();
        if (v.pasted)
            vldx::testing::pasteKeys(edit, v.value);
        else
            vldx::testing::typeKeys(edit, v.value);
        EXPECT_EQ(edit->text(), v.value);
        click(w, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(boxes()[0].text, v.box) << boxes()[0].text.toStdString();
        EXPECT_EQ(visibleCount("MAIN"), cases);
        EXPECT_EQ(edit->text(), v.value);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// A percentage another program stored as text that is no number is shown
// as stored, and Save and Generate refuse it naming the field and the
// value, as for one typed: it is not read as the 1 or 0 its first
// characters would give, and the stored text stays.
TEST_F(CaseWindowsSaveTest, AStoredPercentageThatIsNoNumberIsShownAndRefusedNotRead)
{
    const struct {
        const char* field;
        const char* stored;
    } values[] = {{"PASQPRCA", "1,5"}, {"PASQPRCB", "abc"}, {"PASQPRCC", "**"}};
    {
        auto main = open("MAIN");
        vldx::testing::expectOk(main->goTo(recnoOf(kAggregateCase)));
        for (const auto& v : values) vldx::testing::expectOk(main->putString(v.field, v.stored));
        vldx::testing::expectOk(main->commit());
    }
    const auto storedOf = [](const char* field) {
        auto main = open("MAIN");
        vldx::testing::expectOk(main->goTo(recnoOf(kAggregateCase)));
        return text::trim(main->getString(field));
    };
    for (const char* button : {"OKBUTTON", "CASEBUTTON"}) {
        SCOPED_TRACE(button);
        CaseEditWindow* w = openEdit(kAggregateCase);
        for (const auto& v : values)
            EXPECT_EQ(find<QLineEdit>(w, (std::string("N") + v.field).c_str())->text(), QString::fromLatin1(v.stored));
        dialogs_.answerBox(ui::AnswerYes);
        click(w, button);
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Pasquill cat A"))) << boxes()[0].text.toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("\"1,5\""))) << boxes()[0].text.toStdString();
        EXPECT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
        for (const auto& v : values) EXPECT_EQ(storedOf(v.field), v.stored);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// A type of analysis or a source of Pasquill data another program stored
// as text that is no number is not read as 0 (IPSQB 0 is the default
// Pasquill data): the window presses none of the group's buttons, and Save
// and Generate refuse it naming the field and the text, which stays stored.
// Once the user presses a button, that choice is saved.
TEST_F(CaseWindowsSaveTest, AStoredChoiceThatIsNoNumberIsRefusedUntilTheUserChooses)
{
    const struct {
        const char* field;
        const char* label;
        const char* chosen;
        const char* saved;
    } flags[] = {
        {"IPSQB", "Dispersal accident data", "IPSQB1RADIOBUTTON", "1"},
        {"IANA", "Type of analysis", "IANA2RADIOBUTTON", "2"},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.field);
        anotherUserStores(f.field, "x");
        for (const char* button : {"OKBUTTON", "CASEBUTTON"}) {
            SCOPED_TRACE(button);
            CaseEditWindow* w = openEdit(kLinkCase);
            for (QRadioButton* r : w->findChildren<QRadioButton*>()) {
                if (r->objectName().startsWith(QLatin1String(f.field))) {
                    EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
                }
            }
            dialogs_.answerBox(ui::AnswerYes);
            click(w, button);
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
            EXPECT_TRUE(boxes()[0].text.contains(QLatin1String(f.label))) << boxes()[0].text.toStdString();
            EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("\"x\""))) << boxes()[0].text.toStdString();
            EXPECT_EQ(mainOf(kLinkCase).at(f.field), "x");
            shell_->closeAllChildren();
            dialogs_.clear();
        }
        CaseEditWindow* w = openEdit(kLinkCase);
        click(w, f.chosen);
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        EXPECT_EQ(mainOf(kLinkCase).at(f.field), f.saved);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// A pasted data-set name longer than its field is refused by Save and by
// Generate alike, naming the field as the form shows it, not cut to another
// set's name.
TEST_F(CaseWindowsSaveTest, APastedSetNameTooLongForItsFieldIsRefused)
{
    const int cases = visibleCount("MAIN");
    CaseNewWindow* w = openNew();
    vldx::testing::typeKeys(find<QLineEdit>(w, "CTITLE"), QStringLiteral("LONG SET NAME"));
    QLineEdit* parameters = find<ui::ValueComboBox>(w, "PARAMETERCOMBOBOX")->lineEdit();
    const QString pasted = QStringLiteral("PARAMSETLONGNAME123");
    parameters->clear();
    vldx::testing::pasteKeys(parameters, pasted);
    EXPECT_EQ(parameters->text(), pasted);
    for (const char* button : {"OKBUTTON", "CASEBUTTON"}) {
        SCOPED_TRACE(button);
        dialogs_.clear();
        click(w, button);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("The field Parameter data takes at most 12 characters; the value has 19."));
        EXPECT_EQ(visibleCount("MAIN"), cases);
        EXPECT_EQ(parameters->text(), pasted);
    }
}

// Clicks change the window only; the stored case changes with Save.
TEST_F(CaseWindowsSaveTest, OptionClicksLeaveTheStoredCaseAlone)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    click(w, "AGGREGATERADIOBUTTON");
    click(w, "IANA1RADIOBUTTON");
    click(w, "COUNTRYCHECKBOX");
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("A COPY"));
    click(w, "OKBUTTON");
    w->endWindow();

    const auto original = mainOf(kLinkCase);
    EXPECT_EQ(original.at("NORMLINK"), "L");
    EXPECT_EQ(original.at("IANA"), "3");
    EXPECT_EQ(original.at("LCOUNTRY"), "Y");
    const auto copy = mainOf("A COPY");
    EXPECT_EQ(copy.at("NORMLINK"), "A");
    EXPECT_EQ(copy.at("IANA"), "1");
    EXPECT_EQ(copy.at("LCOUNTRY"), "N");
    EXPECT_EQ(copy.at("LUSERACC"), "N");  // unticked by "Incident free only"
}

// Values another program stored in lower case, under fields whose pictures
// put typed letters in capitals: the window shows them as stored, and a Save
// of the case as loaded stores them again as they were.
TEST_F(CaseWindowsSaveTest, LowerCaseValuesAnotherProgramStoredAreSavedUnchanged)
{
    anotherUserStores("TABSPY", "1e3");
    CaseEditWindow* w = openEdit(kLinkCase);
    EXPECT_EQ(find<QLineEdit>(w, "CTABSPY")->text(), QStringLiteral("1e3"));

    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    EXPECT_EQ(mainOf(kLinkCase).at("TABSPY"), "1e3");
}

// Another xBase program pads a case's texts with NUL bytes: the window shows
// each as the text before them, what the user types at its end follows that
// text, and Save writes over the case, not beside it.
TEST_F(CaseWindowsSaveTest, TextsPaddedWithNulBytesAreEditedAsTheTextTheyPad)
{
    const auto nulPadded = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), '\0');
    };
    const std::string title = nulPadded("NUL PADDED CASE", 80);
    seedCase(title, {"CO60SOURCE"}, {"ROAD-RURAL"});
    {
        auto other = open("MAIN");
        vldx::testing::expectOk(other->goTo(recnoOf(title)));
        vldx::testing::expectOk(other->putString("TABSPY", nulPadded("12", 10)));
        vldx::testing::expectOk(other->putString("IPSQB", "2"));
        vldx::testing::expectOk(other->putString("PASQKAT", nulPadded("", 1)));
        vldx::testing::expectOk(other->commit());
    }
    const std::uint32_t recno = recnoOf(title);
    const CaseRows rows = rowsOf(title);
    const int cases = visibleCount("MAIN");

    CaseEditWindow* w = openEdit(title);
    const struct {
        const char* edit;
        QString shown;
        QString typed;
    } edits[] = {
        {"CTITLE", QStringLiteral("NUL PADDED CASE"), QString()},
        {"CTABSPY", QStringLiteral("12"), QStringLiteral("3")},
        {"CPASQKAT", QString(), QStringLiteral("D")},
    };
    for (const auto& e : edits) {
        auto* edit = find<QLineEdit>(w, e.edit);
        EXPECT_EQ(edit->text(), e.shown) << e.edit;
        edit->end(false);
        vldx::testing::typeKeys(edit, e.typed);
    }
    ASSERT_NO_FATAL_FAILURE(saveOver(w, title, recno, cases));
    EXPECT_EQ(mainOf(title).at("TABSPY"), "123");
    EXPECT_EQ(text::trim(mainRecord(title).at(open("MAIN")->filePos("PASQKAT") - 1)), "D");
    EXPECT_EQ(rowsOf(title), rows);
}

// A case keeps the names of the data sets it does not use: the window shows
// each in its greyed combo box, and a Save of the case as loaded stores it
// again rather than a blank.
TEST_F(CaseWindowsSaveTest, TheDataSetsACaseDoesNotUseKeepTheirNames)
{
    const struct {
        const char* field;
        const char* name;
        const char* combo;
    } sets[] = {
        {"NORMNAME", "KEPTNORMAL", "AGGREGATECOMBOBOX"}, {"ACCNAME", "KEPTACCIDENT", "ACCIDENTCOMBOBOX"},
        {"COUNNAME", "KEPTCOUNTRY", "COUNTRYCOMBOBOX"},  {"ECONNAME", "KEPTECONOMY", "ECONOMYCOMBOBOX"},
        {"PASQNAME", "KEPTPASQUIL", "PASQUILLCOMBOBOX"},
    };
    for (const char* flag : {"LUSERAGG", "LUSERACC", "LCOUNTRY", "LECONOMY"}) anotherUserStores(flag, "N");
    anotherUserStores("IPSQB", "0");
    for (const auto& set : sets) anotherUserStores(set.field, set.name);

    CaseEditWindow* w = openEdit(kLinkCase);
    for (const auto& set : sets) {
        SCOPED_TRACE(set.field);
        EXPECT_FALSE(enabled(w, set.combo));
        EXPECT_EQ(find<ui::ValueComboBox>(w, set.combo)->value().trimmed(), QString::fromLatin1(set.name));
    }
    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    auto main = open("MAIN");
    ASSERT_TRUE(main->goTo(recnoOf(kLinkCase)));
    for (const auto& set : sets) EXPECT_EQ(text::trim(main->getString(set.field)), set.name) << set.field;
}

TEST_F(CaseWindowsSaveTest, RemovedPackageLosesItsRow)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    ASSERT_EQ(items(w, "PACKAGELISTBOX"), (QStringList{"CO60SOURCE  ", "CS137SOURCE "}));
    select(w, "PACKAGELISTBOX", 1);
    click(w, "DELETEPACKAGEBUTTON");
    EXPECT_EQ(items(w, "PACKAGELISTBOX"), QStringList{"CO60SOURCE  "});
    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINPACK"), std::vector<std::string>{"CO60SOURCE"});
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINLINK").size(), 4u);
}

// A mode removed and added again with another distance: the stored row
// takes the new distance, and reloading shows it.
TEST_F(CaseWindowsSaveTest, ChangedDistanceIsStoredAndReloaded)
{
    CaseEditWindow* w = openEdit(kAggregateCase);
    ASSERT_EQ(items(w, "AGGREGATELISTBOX"),
              (QStringList{"NM: 1 / Dist: 850       ", "NM: 10/ Dist: 60        ", "NM: 2 / Dist: 1200      "}));
    select(w, "AGGREGATELISTBOX", 0);
    click(w, "DELETELINKBUTTON");
    click(w, "ADDLINKBUTTON");
    auto* picker = lastPicker<ModePicker>();
    ASSERT_NE(picker, nullptr);
    chooseMode(*picker, QStringLiteral("1 "), QStringLiteral("250"));
    click(picker, "OKBUTTON");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(items(w, "AGGREGATELISTBOX"),
              (QStringList{"NM: 10/ Dist: 60        ", "NM: 2 / Dist: 1200      ", "NM: 1 / Dist: 250"}));

    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    EXPECT_EQ(rowsOf(kAggregateCase).at("MAINNORM"), (std::vector<std::string>{"1|250", "10|60", "2|1200"}));

    CaseEditWindow* again = openEdit(kAggregateCase);
    EXPECT_EQ(items(again, "AGGREGATELISTBOX"),
              (QStringList{"NM: 1 / Dist: 250       ", "NM: 10/ Dist: 60        ", "NM: 2 / Dist: 1200      "}));
}

// Rows of the other case type left under a title with no case (another
// program's, or a killed run's): a new case or a copy saved under that title
// does not take them over unseen; they go with its writes.
TEST_F(CaseWindowsSaveTest, ANewCaseOrACopyDoesNotKeepRowsLeftUnderItsTitle)
{
    const auto leaveRows = [](const std::string& title, const std::vector<std::string>& links,
                              const std::vector<std::pair<std::string, std::string>>& modes) {
        seedCase(title, {"LEFTOVER"}, links, modes);
        auto main = open("MAIN");
        vldx::testing::expectOk(main->goTo(recnoOf(title)));
        vldx::testing::expectOk(main->deleteRecord());
        vldx::testing::expectOk(main->commit());
    };
    leaveRows("ROAD ONLY", {}, {{"1", "250"}});
    CaseNewWindow* w = openNew();
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD ONLY"));
    auto* links = openPicker(new NamePicker(*shell_, NamePicker::Link));
    goToName(*links, "LINKNAME", "ROAD-RURAL");
    links->okButton();
    click(w, "OKBUTTON");
    EXPECT_TRUE(boxes().empty()) << boxes()[0].text.toStdString();
    EXPECT_EQ(rowsOf("ROAD ONLY"), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {"ROAD-RURAL"}}, {"MAINNORM", {}}}));

    leaveRows("A COPY", {"ROAD-RURAL"}, {});
    CaseRows copied = rowsOf(kAggregateCase);
    copied["MAINLINK"] = {};
    CaseEditWindow* e = openEdit(kAggregateCase);
    find<QLineEdit>(e, "CTITLE")->setText(QStringLiteral("A COPY"));
    click(e, "OKBUTTON");
    EXPECT_TRUE(boxes().empty()) << boxes()[0].text.toStdString();
    EXPECT_EQ(rowsOf("A COPY"), copied);
}

// Another program stored a case's title in small letters, and the window
// shows it as stored: Save writes over that case, it does not add a second
// one of the title in capitals.
TEST_F(CaseWindowsSaveTest, ATitleStoredInSmallLettersIsSavedOverNotCopied)
{
    const std::string title = "Road case";
    seedCase(title, {"CO60SOURCE"}, {"ROAD-RURAL"});
    const std::uint32_t recno = recnoOf(title);
    const CaseRows rows = rowsOf(title);
    const int cases = visibleCount("MAIN");
    for (const char* shipments : {"", "7"}) {
        SCOPED_TRACE(*shipments ? "changed" : "unchanged");
        CaseEditWindow* w = openEdit(title);
        if (*shipments) find<QLineEdit>(w, "CTABSPY")->setText(QString::fromLatin1(shipments));
        dialogs_.clear();
        ASSERT_NO_FATAL_FAILURE(saveOver(w, title, recno, cases));
        EXPECT_EQ(recnoOf("ROAD CASE"), 0u);
        EXPECT_EQ(mainOf(title).at("TABSPY"), shipments);
        EXPECT_EQ(rowsOf(title), rows);
    }
}

// Another program left two MAIN records of one title: Save writes over the
// record the window was opened on, and the other keeps what it holds.
TEST_F(CaseWindowsSaveTest, EachOfTwoRecordsOfOneTitleIsSavedOverItself)
{
    const auto shipmentsAt = [](std::uint32_t recno) {
        auto main = open("MAIN");
        return main->goTo(recno) ? text::trim(main->getString("TABSPY")) : std::string("<none>");
    };
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "the second record opened" : "the first record opened");
        const std::string title = second ? "TWIN B" : "TWIN A";
        seedCase(title, {"CO60SOURCE"}, {"ROAD-RURAL"});
        std::uint32_t twins[2] = {recnoOf(title), 0};
        for (int i = 0; i < 2; ++i) {
            auto other = open("MAIN");
            if (i == 0) {
                ASSERT_TRUE(other->goTo(twins[0]));
            } else {
                ASSERT_TRUE(other->append());
                ASSERT_TRUE(other->putString("TITLE", title));
                ASSERT_TRUE(other->putString("NORMLINK", "L"));
                twins[1] = other->recNo();
            }
            ASSERT_TRUE(other->putString("TABSPY", i == 0 ? "10" : "20"));
            ASSERT_TRUE(other->close());
        }
        const std::uint32_t opened = twins[second ? 1 : 0];
        const std::uint32_t kept = twins[second ? 0 : 1];
        const std::string keeps = second ? "10" : "20";

        auto* w = new CaseEditWindow(*shell_);
        ASSERT_TRUE(w->setup(opened).isOk());
        shell_->addChildWindow(w);
        // Saved again: the window's record once more, as the window now knows it.
        for (const char* shipments : {"7", "8"}) {
            find<QLineEdit>(w, "CTABSPY")->setText(QString::fromLatin1(shipments));
            dialogs_.clear();
            dialogs_.answerBox(ui::AnswerYes);
            click(w, "OKBUTTON");
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(shipmentsAt(opened), shipments);
            EXPECT_EQ(shipmentsAt(kept), keeps);
        }
        shell_->closeAllChildren();
    }
}

class CaseWindowsSaveFailedTest : public CaseWindowsSaveTest {
protected:
    void SetUp() override
    {
        CaseWindowsSaveTest::SetUp();
        tables::setFileAccess(&files_);
    }
    void TearDown() override
    {
        tables::setFileAccess(nullptr);
        CaseWindowsSaveTest::TearDown();
    }
    vldx::testing::FaultyFiles files_;
};

// The disk is full while MAINLINK is written: the box says which tables hold
// the user's changes and that Save Case finishes the case, and the next Save
// of the window does, with no box of another user's change. A copy (the edit
// window's case under a new title) is the window's own to finish, as a new
// case is: no question about overwriting it, and the case it was copied
// from stays as it was.
TEST_F(CaseWindowsSaveFailedTest, TheBoxSaysHowFarTheSaveCameAndTheNextSaveFinishesIt)
{
    enum Kind { Edit, Copy, New };
    for (const Kind kind : {Copy, Edit, New}) {
        SCOPED_TRACE(kind == New ? "new-case window" : kind == Copy ? "copy in the edit window" : "edit window");
        const bool newWindow = kind == New;
        const std::string title = kind == Edit ? kLinkCase : kind == Copy ? "ROAD COPY" : "ROAD ONLY";
        const CaseRows original = rowsOf(kLinkCase);
        const auto originalMain = mainOf(kLinkCase);
        CaseFormWindow* w = nullptr;
        std::vector<std::string> links;
        if (newWindow) {
            w = openNew();
            find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD ONLY"));
            auto* packages = openPicker(new NamePicker(*shell_, NamePicker::Package));
            goToName(*packages, "PACKAGE", "CO60SOURCE");
            packages->okButton();
            auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Link));
            goToName(*picker, "LINKNAME", "ROAD-RURAL");
            picker->okButton();
            links = {"ROAD-RURAL"};
        } else {
            w = openEdit(kLinkCase);
            select(w, "PACKAGELISTBOX", 1);
            click(w, "DELETEPACKAGEBUTTON");
            select(w, "LINKLISTBOX", 0);
            click(w, "DELETELINKBUTTON");
            for (const QString& link : items(w, "LINKLISTBOX")) links.push_back(text::trimRight(link.toStdString()));
            if (kind == Copy) find<QLineEdit>(w, "CTITLE")->setText(QString::fromStdString(title));
        }
        find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
        files_.decide = [](const vldx::testing::FaultyFiles::Call& c) {
            const bool hit = c.kind == vldx::testing::FaultyFiles::Kind::Write &&
                             text::upper1252(c.path).find("MAINLINK.") != std::string::npos;
            return vldx::testing::FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
        };
        if (kind == Edit) dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        files_.reset();
        ASSERT_FALSE(boxes().empty());
        const QString told = boxes().back().text;
        EXPECT_EQ(boxes().back().title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(told.contains(
            QStringLiteral("Your changes to the tables MAIN and MAINPACK were saved, those to the table MAINLINK "
                           "were not.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Press Save Case again"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("another user"))) << told.toStdString();
        EXPECT_EQ(mainOf(title).at("TABSPY"), "7");

        dialogs_.clear();
        if (kind == Edit) dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        EXPECT_EQ(boxes().size(), kind == Edit ? 1u : 0u) << boxes().back().text.toStdString();
        CaseRows stored = rowsOf(title);
        std::sort(stored["MAINLINK"].begin(), stored["MAINLINK"].end());
        std::sort(links.begin(), links.end());
        EXPECT_EQ(stored, (CaseRows{{"MAINPACK", {"CO60SOURCE"}}, {"MAINLINK", links}, {"MAINNORM", {}}}));
        EXPECT_EQ(mainOf(title).at("TABSPY"), "7");
        if (kind == Copy) {
            EXPECT_EQ(rowsOf(kLinkCase), original);
            EXPECT_EQ(mainOf(kLinkCase), originalMain);
        }
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// A new case's MAIN record is appended but cannot be written: no record
// without a title is left for the case browser to list as a case, once the
// failure is over or, if it lasts, once the window's next Save goes through
// or the window closes. Where the disk is still full as the window closes,
// the record cannot be removed, and the user is told so, naming the table.
TEST_F(CaseWindowsSaveFailedTest, AnAppendedRecordTheSaveCouldNotWriteIsNoCase)
{
    const auto blankRecords = [](int order) {
        auto main = open("MAIN");
        vldx::testing::expectOk(main->setOrder(order));
        int blank = 0;
        for (vldx::testing::expectOk(main->goTop()); !main->eof(); vldx::testing::expectOk(main->skip(1)))
            blank += text::trim(main->getString("TITLE")).empty();
        return blank;
    };
    struct Way {
        bool lasting;  // MAIN.DBF cannot be written until the disk has room again
        bool closed;   // the user then closes the window instead of saving again
        bool full;     // the disk is still full as the window closes
    };
    // The last way leaves its blank record behind.
    for (const Way way :
         {Way{false, false, false}, Way{true, false, false}, Way{true, true, false}, Way{true, true, true}}) {
        const bool lasting = way.lasting;
        const bool closed = way.closed;
        SCOPED_TRACE(std::string(lasting ? "MAIN.DBF cannot be written for a while" : "one write of the record fails") +
                     (closed ? ", then the window closes" : ", then Save") + (way.full ? " on a full disk" : ""));
        const std::string title = way.full ? "ROAD FOUR" : closed ? "ROAD THREE" : lasting ? "ROAD TWO" : "ROAD ONE";
        const int cases = visibleCount("MAIN");
        CaseNewWindow* w = openNew();
        find<QLineEdit>(w, "CTITLE")->setText(QString::fromStdString(title));
        // The record's write, which follows its keys.
        bool keys = false;
        int failed = 0;
        files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            const std::string file = text::upper1252(files::fileNameOf(c.path));
            const bool write = c.kind == vldx::testing::FaultyFiles::Kind::Write;
            keys = keys || (write && file == "MAIN.NTX");
            const bool hit = write && keys && file == "MAIN.DBF" && (lasting || failed == 0);
            failed += hit;
            return vldx::testing::FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
        };
        click(w, "OKBUTTON");
        if (!lasting) files_.reset();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_EQ(recnoOf(title), 0u);
        if (!lasting) {
            EXPECT_EQ(blankRecords(1), 0) << "listed in title order";
            EXPECT_EQ(blankRecords(0), 0) << "listed in record order";
            EXPECT_EQ(visibleCount("MAIN"), cases);
        }

        if (way.full) {
            dialogs_.clear();
            shell_->closeAllChildren();
            files_.reset();
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
            const QString told = boxes()[0].text;
            EXPECT_TRUE(told.contains(QStringLiteral("could not be removed from the table MAIN")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Main.dbf: write failed"))) << told.toStdString();
            EXPECT_EQ(blankRecords(0), 1) << "as the box says";
            continue;
        }
        files_.reset();
        dialogs_.clear();
        if (closed) {
            shell_->closeAllChildren();
        } else {
            click(w, "OKBUTTON");
            EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
        }
        EXPECT_EQ(recnoOf(title) != 0, !closed);
        EXPECT_EQ(blankRecords(1), 0) << "listed in title order";
        EXPECT_EQ(blankRecords(0), 0) << "listed in record order";
        EXPECT_EQ(visibleCount("MAIN"), cases + (closed ? 0 : 1));
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// The user leaves the program with the window of such a failed save still
// open, the disk having room again: the blank record goes with the window,
// as when the window alone is closed.
TEST_F(CaseWindowsSaveFailedTest, AnAppendedRecordTheSaveCouldNotWriteIsNoCaseOnceTheProgramEnds)
{
    const int cases = visibleCount("MAIN");
    CaseNewWindow* w = openNew();
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD FIVE"));
    // The record's write, which follows its keys.
    bool keys = false;
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        const std::string file = text::upper1252(files::fileNameOf(c.path));
        const bool write = c.kind == vldx::testing::FaultyFiles::Kind::Write;
        keys = keys || (write && file == "MAIN.NTX");
        return vldx::testing::FaultyFiles::Fault{.error = write && keys && file == "MAIN.DBF" ? ENOSPC : 0};
    };
    click(w, "OKBUTTON");
    files_.reset();
    ASSERT_EQ(boxes().size(), 1u);
    dialogs_.clear();

    shell_->show();
    dialogs_.answerBox(ui::AnswerYes);
    EXPECT_TRUE(shell_->close());

    ASSERT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Are you sure you want to leave?"));
    auto main = open("MAIN");
    int blank = 0;
    for (vldx::testing::expectOk(main->goTop()); !main->eof(); vldx::testing::expectOk(main->skip(1)))
        blank += text::trim(main->getString("TITLE")).empty();
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(visibleCount("MAIN"), cases);
}

// Every table of the save is written, or a failed one in part, but MAINPACK
// cannot be read back afterwards: a complete save is told as saved and
// refreshes the case browsers, and the window's next save is not refused for
// its own writes as another user's change.
TEST_F(CaseWindowsSaveFailedTest, ACaseThatCannotBeReadBackAfterTheSaveIsTheWindowsOwn)
{
    struct Row {
        const char* what;
        bool newWindow;
        bool linkWriteFails;
    };
    const Row rows[] = {
        {"edit window, every table written", false, false},
        {"edit window, MAINLINK not written", false, true},
        {"new-case window, MAINLINK not written", true, true},
    };
    shell_->addChildWindow(new FixCaseCounter(&fixCases));
    int shipments = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string first = std::to_string(shipments++), second = std::to_string(shipments++);
        const std::string title = row.newWindow ? "ROAD ONLY" : kLinkCase;
        CaseFormWindow* w = nullptr;
        if (row.newWindow) {
            w = openNew();
            find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD ONLY"));
            auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Link));
            goToName(*picker, "LINKNAME", "ROAD-RURAL");
            picker->okButton();
        } else {
            w = openEdit(kLinkCase);
            select(w, "LINKLISTBOX", 0);
            click(w, "DELETELINKBUTTON");
        }
        find<QLineEdit>(w, "CTABSPY")->setText(QString::fromStdString(first));
        bool linkWritten = false;
        files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            const std::string path = text::upper1252(c.path);
            const bool link =
                c.kind == vldx::testing::FaultyFiles::Kind::Write && path.find("MAINLINK.") != std::string::npos;
            linkWritten = linkWritten || link;
            if (link && row.linkWriteFails) return vldx::testing::FaultyFiles::Fault{.error = ENOSPC};
            const bool packRead =
                c.kind == vldx::testing::FaultyFiles::Kind::Read && path.find("MAINPACK.") != std::string::npos;
            return vldx::testing::FaultyFiles::Fault{.error = linkWritten && packRead ? EIO : 0};
        };
        fixCases = 0;
        if (!row.newWindow) dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        files_.reset();
        ASSERT_TRUE(linkWritten);
        EXPECT_EQ(mainOf(title).at("TABSPY"), first);
        if (row.linkWriteFails) {
            ASSERT_FALSE(boxes().empty());
            EXPECT_TRUE(boxes().back().text.contains(QStringLiteral("Press Save Case again")))
                << boxes().back().text.toStdString();
        } else {
            ASSERT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
            EXPECT_EQ(boxes()[0].text, QStringLiteral("Do You want to overwrite the existing Case?"));
            EXPECT_EQ(fixCases, 1);
        }

        dialogs_.clear();
        find<QLineEdit>(w, "CTABSPY")->setText(QString::fromStdString(second));
        if (!row.newWindow) dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
        EXPECT_EQ(boxes().size(), row.newWindow ? 0u : 1u) << boxes().back().text.toStdString();
        EXPECT_EQ(mainOf(title).at("TABSPY"), second);
        shell_->closeAllChildren();
        shell_->addChildWindow(new FixCaseCounter(&fixCases));
        dialogs_.clear();
    }
}

// A program killed while it saved the case as an aggregate case, whose save
// cannot be finished while MAINNORM's index does not fit its table: Save Case
// of the case is refused in one box, before it asks or writes anything, that
// says so and names the index and the way out.
TEST_F(CaseWindowsSaveTest, ACaseWhoseEarlierSaveCannotBeFinishedIsRefusedInOneBoxSayingWhy)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
    store::CaseWrites killed;
    killed.title = store::storedTitle(kLinkCase);
    killed.main = {{"TITLE", false, killed.title, 0}, {"NORMLINK", false, "A", 0}};
    killed.children = {{"MAINNORM", "NM", {"1"}, std::vector<std::string>{"250"}}};
    // Its program gone, no one holds the note.
    ASSERT_TRUE(store::noteSave(*open("MAIN"), killed));
    vldx::testing::leaveIndexBehind(db.file("Mainnorm.dbf"), {"Mainnorm.ntx"});
    const std::vector<std::string> main = mainRecord(kLinkCase);
    const CaseRows rows = rowsOf(kLinkCase);

    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
    const QString told = boxes()[0].text;
    for (const std::string& said : {"An earlier save of the case " + kLinkCase +
                                        " was cut short and cannot be "
                                        "finished yet",
                                    std::string("Mainnorm.ntx: "), std::string("run Reindex All Files")})
        EXPECT_TRUE(told.contains(QString::fromStdString(said))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("another user"))) << told.toStdString();
    EXPECT_EQ(mainRecord(kLinkCase), main);
    EXPECT_EQ(rowsOf(kLinkCase), rows);
}

}  // namespace
}  // namespace vldx::cases
