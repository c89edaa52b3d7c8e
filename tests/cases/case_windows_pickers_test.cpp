// The package, link and mode pickers and the remove buttons: refusals, and
// each open case window keeping lists of its own.

#include <QApplication>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "case_windows_fixture.h"
#include "shell/vldx_shell_menu.h"
#include "support/status_check.h"
#include "support/typing.h"

namespace vldx::cases {
namespace {

using store::testing::CaseRows;
using store::testing::kAggregateCase;
using store::testing::kLinkCase;

using CaseWindowsPickersTest = testing::CaseWindowsFixture;

TEST_F(CaseWindowsPickersTest, PackagePickerAddsEachNameOnce)
{
    // The link case is loaded with CO60SOURCE and CS137SOURCE, so only AM241DRUMS is new.
    CaseEditWindow* w = openEdit(kLinkCase);
    click(w, "ADDPACKAGEBUTTON");
    auto* picker = lastPicker<NamePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->objectName(), QStringLiteral("PACKAGEINBROWSER"));

    // OK on a name the case already holds adds nothing and raises no box.
    goToName(*picker, "PACKAGE", "CO60SOURCE");  // loaded with the case
    click(picker, "OKBUTTON");
    goToName(*picker, "PACKAGE", "AM241DRUMS");
    click(picker, "OKBUTTON");
    // A second OK on the same row must not append AM241DRUMS again. The window's list and its
    // stored lists both stay at three.
    click(picker, "OKBUTTON");
    // Items are padded to one width, e.g. "CO60SOURCE  " with two blanks. A new name goes after
    // the loaded ones, not into sorted order.
    EXPECT_EQ(items(w, "PACKAGELISTBOX"), (QStringList{"CO60SOURCE  ", "CS137SOURCE ", "AM241DRUMS  "}));
    EXPECT_EQ(w->lists().packages.size(), 3u);
    EXPECT_TRUE(boxes().empty());
}

// Browse Cases opened first would come forward when a picker closes, and its
// Delete would then act on the cases while the user edits one.
TEST_F(CaseWindowsPickersTest, ClosingAPickerGivesTheCaseWindowBackItsMenu)
{
    // The shell is shown and Browse Cases is added as a child before any edit window, so the
    // browser is the earlier window that could come forward when a picker closes.
    shell_->show();
    auto* browser = new CaseBrowser(*shell_);
    browser->setup();
    shell_->addChildWindow(browser);
    for (const char* add : {"ADDPACKAGEBUTTON", "ADDLINKBUTTON"}) {
        // The package button is tried on the link case and the link button on the aggregate case.
        // Each pass opens a fresh edit window, which becomes the active child.
        CaseEditWindow* w = openEdit(add == std::string("ADDPACKAGEBUTTON") ? kLinkCase : kAggregateCase);
        click(w, add);
        ui::ChildWindow* picker = shell_->activeChild();
        ASSERT_NE(picker, w) << add;
        click(picker, "CLOSEBUTTON");
        // Activation after a child closes may be posted rather than done at once. Events are
        // pumped before the active child and menu are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(shell_->activeChild(), w) << add;
        // The shell's shown menu must be the edit window's own; otherwise the browser's Delete
        // would be the one in reach.
        EXPECT_EQ(shell_->shownMenu(), w->childMenu()) << add;
        // The window is closed so the next pass starts with only the browser behind.
        w->close();
    }
}

TEST_F(CaseWindowsPickersTest, ThePickersToolBarsOfferWhatTheirMenusOffer)
{
    for (NamePicker::Kind kind : {NamePicker::Package, NamePicker::Link}) {
        NamePicker* picker = openPicker(new NamePicker(*shell_, kind));
        // The picker's toolbar buttons are checked against its menu entries. Go Bottom is then
        // checked as usable and Delete as not, since a picker only moves and selects.
        expectToolBarFollowsMenu(*picker);
        EXPECT_TRUE(picker->childMenu()->toolButton(shell::menuid::kGoBottom)->isEnabled());
        EXPECT_FALSE(picker->childMenu()->toolButton(shell::menuid::kDelete)->isEnabled());
    }
}

// Tab goes from Close into the list of names and from there to Edit, as the
// controls stand in the window.
TEST_F(CaseWindowsPickersTest, ThePickersTabOrderRunsThroughTheList)
{
    for (NamePicker::Kind kind : {NamePicker::Package, NamePicker::Link}) {
        NamePicker* picker = openPicker(new NamePicker(*shell_, kind));
        SCOPED_TRACE(picker->objectName().toStdString());
        QWidget* form = picker->widget();
        QStringList order;
        // The walk stops when the chain returns to the form, or after 20 widgets, so a chain that
        // never loops back cannot hang the test.
        for (QWidget* w = form->nextInFocusChain(); w != form && order.size() < 20; w = w->nextInFocusChain())
            if (w->parentWidget() == form && w->focusPolicy() & Qt::TabFocus) order << w->objectName();
        // The list view's name is read from the picker itself, so the expected order does not
        // hard-code it.
        EXPECT_EQ(order, (QStringList{"OKBUTTON", "CLOSEBUTTON", picker->view().objectName(), "EDITBUTTON"}));
    }
}

TEST_F(CaseWindowsPickersTest, SelectOnAnEmptyTableAddsNothing)
{
    // The PACKAGE table is emptied one record at a time before any window opens on it.
    auto packages = open("PACKAGE");
    for (vldx::testing::expectOk(packages->goTop()); !packages->eof(); vldx::testing::expectOk(packages->skip(1)))
        ASSERT_TRUE(packages->deleteRecord());
    vldx::testing::expectOk(packages->close());

    CaseNewWindow* w = openNew();
    // The picker is opened on the now empty table, so OK has no row to take.
    auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
    click(picker, "OKBUTTON");
    EXPECT_TRUE(w->lists().packages.empty());
    EXPECT_EQ(find<ui::ValueListBox>(w, "PACKAGELISTBOX")->count(), 0);
    EXPECT_FALSE(enabled(picker, "EDITBUTTON"));  // no edit window class yet
}

// A picker opened on an empty table stands on the first package saved since
// and announced: Select adds the name shown.
TEST_F(CaseWindowsPickersTest, APackageSavedIntoAnEmptyPickerIsTheOneSelected)
{
    // The table is emptied the same way but left open, so a record can be appended after the
    // picker is already showing the empty table.
    auto packages = open("PACKAGE");
    for (vldx::testing::expectOk(packages->goTop()); !packages->eof(); vldx::testing::expectOk(packages->skip(1)))
        ASSERT_TRUE(packages->deleteRecord());
    CaseNewWindow* w = openNew();
    auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
    ASSERT_TRUE(packages->append());
    ASSERT_TRUE(packages->putString("PACKAGE", "ADDED LATER"));
    vldx::testing::expectOk(packages->close());
    // Broadcasting the table name tells open windows that PACKAGE changed. The picker re-reads and
    // must then stand on the new record, not past the end.
    shell_->broadcastMessage(nullptr, QStringLiteral("PACKAGE"));

    ASSERT_FALSE(picker->server().eof());
    EXPECT_EQ(picker->view().currentIndex().row(), 0);
    click(picker, "OKBUTTON");
    EXPECT_TRUE(boxes().empty());
    // "ADDED LATER" has 11 characters and comes back padded to 12, like "CO60SOURCE  ".
    EXPECT_EQ(w->lists().packages, std::vector<std::string>{"ADDED LATER "});
    EXPECT_EQ(items(w, "PACKAGELISTBOX"), QStringList{QStringLiteral("ADDED LATER ")});
}

TEST_F(CaseWindowsPickersTest, EditOpensTheEditWindowOnTheRow)
{
    std::vector<std::uint32_t> opened;
    shell::windowClasses().addRecordWindow(QStringLiteral("LINKEDITWINDOW"),
                                           [&opened](shell::VldxShellWindow&, std::uint32_t recno) {
                                               opened.push_back(recno);
                                               return new ui::ChildWindow;
                                           });
    auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Link));
    ASSERT_TRUE(enabled(picker, "EDITBUTTON"));
    goToName(*picker, "LINKNAME", "RAIL-MAIN");
    // The record number is read before Edit is pressed, so it can be compared with the one the
    // edit class received.
    const std::uint32_t row = picker->server().recNo();
    click(picker, "EDITBUTTON");
    EXPECT_EQ(opened, std::vector<std::uint32_t>{row});
    // The shell then holds two children: the picker and the window the registered class returned.
    EXPECT_EQ(shell_->getChildWindows().size(), 2u);

    // From the bottom row, a further skip must leave the server on that last row and not at end of
    // file.
    picker->view().goBottom();
    picker->view().skipNext();  // stays on the last row
    EXPECT_FALSE(picker->server().eof());
}

TEST_F(CaseWindowsPickersTest, AddButtonOpensThePickerOfTheCaseType)
{
    CaseNewWindow* w = openNew();
    // A new case window starts as the link kind, so Add opens the link name picker.
    click(w, "ADDLINKBUTTON");
    ASSERT_NE(lastPicker<NamePicker>(), nullptr);
    EXPECT_EQ(lastPicker<NamePicker>()->objectName(), QStringLiteral("LINKINBROWSER"));
    // After switching to aggregate, the same button opens the mode picker instead, with the
    // double-blank title shown.
    click(w, "AGGREGATERADIOBUTTON");
    click(w, "ADDLINKBUTTON");
    ASSERT_NE(lastPicker<ModePicker>(), nullptr);
    EXPECT_EQ(lastPicker<ModePicker>()->windowTitle(), QStringLiteral("Add  Transportation Mode"));
}

TEST_F(CaseWindowsPickersTest, ModePickerRefusals)
{
    CaseEditWindow* w = openEdit(kAggregateCase);
    auto* picker = openPicker(new ModePicker(*shell_));
    // The distance field starts as four blanks, which count as no distance in the refusals below.
    EXPECT_EQ(find<QLineEdit>(picker, "CDISTKM")->text(), QStringLiteral("    "));
    const QString missing = QStringLiteral("Both Mode and Distance MUST be included!");
    const QString included = QStringLiteral("This Mode is already included!");
    struct Case {
        QString mode;  // "" chooses none
        QString distance;
        QString message;
    };
    // Rows run in order and share one picker. The "3 " added with " 40 " is why the final row is
    // refused as already included. Mode "10" is in the aggregate case from the start.
    const Case cases[] = {
        {"", "    ", missing},     // nothing chosen
        {"", "100", missing},      // no mode
        {"3 ", "    ", missing},   // a distance of blanks
        {"10", "    ", missing},   // listed, but the distance is checked first
        {"10", "999", included},   // listed with another distance
        {"3 ", " 40 ", ""},        // added, blanks kept
        {"3 ", " 40 ", included},  // pressed again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + "|" + c.distance).toStdString());
        // Captured boxes are cleared so each row counts only its own message.
        dialogs_.clear();
        chooseMode(*picker, c.mode, c.distance);
        // chooseMode can leave the previous row's mode chosen. Setting index -1 clears the combo
        // so "" really chooses nothing.
        if (c.mode.isEmpty()) find<ui::ValueComboBox>(picker, "NMCOMBOBOX")->setCurrentIndex(-1);
        click(picker, "OKBUTTON");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.message);
        // Every refusal here is raised as an error box.
        EXPECT_EQ(boxes()[0].type, ui::ErrorBox);
    }
    // Seven presses add exactly one mode: "3 " goes to the end of the loaded list.
    EXPECT_EQ(w->lists().modes, (std::vector<std::string>{"1 ", "10", "2 ", "3 "}));
    EXPECT_EQ(w->lists().distances.back(), " 40 ");
    // The aggregate list shows mode and distance with their blanks kept, giving "NM: 3 / Dist:  40
    // ".
    EXPECT_EQ(items(w, "AGGREGATELISTBOX").back(), QStringLiteral("NM: 3 / Dist:  40 "));
}

// A mode without a description shows as an empty item; an empty edit field
// still chooses nothing, and only picking that item from the list adds it.
TEST_F(CaseWindowsPickersTest, AnEmptyModeFieldChoosesNoModeWithoutADescription)
{
    {
        // Mode 13 is written with a number but no description before the window opens, so the
        // picker lists it as an empty item.
        auto mode = open("MODE");
        ASSERT_TRUE(mode->append());
        ASSERT_TRUE(mode->putString("NM", "13"));
        vldx::testing::expectOk(mode->close());
    }
    CaseEditWindow* w = openEdit(kAggregateCase);
    // The window's modes are copied so each refusal can be shown to leave them unchanged.
    const std::vector<std::string> modes = w->lists().modes;
    auto* picker = openPicker(new ModePicker(*shell_));
    auto* combo = find<ui::ValueComboBox>(picker, "NMCOMBOBOX");
    struct Case {
        const char* what;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"nothing chosen", [] {}},
        {"a mode chosen, then its text cleared",
         [&] {
             chooseMode(*picker, QStringLiteral("3 "), QStringLiteral("100"));
             // Clearing the combo's edit text after a choice must count as no mode, even though an
             // item was picked before.
             combo->setEditText(QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.clear();
        // The distance is set on every pass, so the refusal can come only from the missing mode.
        find<QLineEdit>(picker, "CDISTKM")->setText(QStringLiteral("100"));
        c.choose();
        click(picker, "OKBUTTON");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Both Mode and Distance MUST be included!"));
        EXPECT_EQ(w->lists().modes, modes);
    }
    dialogs_.clear();
    // Picking 13 from the list adds it even though its shown text is empty.
    chooseMode(*picker, QStringLiteral("13"), QStringLiteral("100"));
    click(picker, "OKBUTTON");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(w->lists().modes.back(), "13");
}

TEST_F(CaseWindowsPickersTest, RemoveButtonsNeedASelection)
{
    CaseNewWindow* w = openNew();
    // With an empty list, the remove button says nothing at all.
    click(w, "DELETEPACKAGEBUTTON");  // an empty list: nothing said
    EXPECT_TRUE(boxes().empty());

    auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
    goToName(*picker, "PACKAGE", "CS137SOURCE");
    click(picker, "OKBUTTON");
    // After an add, nothing is selected in the package list, so remove asks for a selection.
    click(w, "DELETEPACKAGEBUTTON");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("You MUST select a package to delete!"));

    auto* links = openPicker(new NamePicker(*shell_, NamePicker::Link));
    goToName(*links, "LINKNAME", "RAIL-MAIN");
    click(links, "OKBUTTON");
    click(w, "DELETELINKBUTTON");
    // The link message comes second in the captured boxes, so it is read at index 1.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, QStringLiteral("You MUST select an item to delete!"));
    // Selecting the only link and removing it empties both the window's lists and the list box.
    select(w, "LINKLISTBOX", 0);
    click(w, "DELETELINKBUTTON");
    EXPECT_TRUE(w->lists().links.empty());
    EXPECT_EQ(items(w, "LINKLISTBOX"), QStringList{});
}

// After a removal the list selects nothing, so that a second press cannot
// take the neighbour the user never chose.
TEST_F(CaseWindowsPickersTest, AfterARemovalNothingIsSelected)
{
    struct Case {
        const char* title;
        const char* list;
        const char* button;
        const char* message;
    };
    const Case cases[] = {
        {kLinkCase.c_str(), "PACKAGELISTBOX", "DELETEPACKAGEBUTTON", "You MUST select a package to delete!"},
        {kLinkCase.c_str(), "LINKLISTBOX", "DELETELINKBUTTON", "You MUST select an item to delete!"},
        {kAggregateCase.c_str(), "AGGREGATELISTBOX", "DELETELINKBUTTON", "You MUST select an item to delete!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        dialogs_.clear();
        CaseEditWindow* w = openEdit(c.title);
        const QStringList before = items(w, c.list);
        // At least two items are needed, so that a neighbour remains that a careless second press
        // could take.
        ASSERT_GE(before.size(), 2);
        select(w, c.list, 0);
        click(w, c.button);
        // The first item is gone and the rest keep their order.
        EXPECT_EQ(items(w, c.list), before.mid(1));
        // -1 means no item is selected after the removal.
        EXPECT_EQ(find<ui::ValueListBox>(w, c.list)->selectedPosition(), -1);
        EXPECT_TRUE(boxes().empty());
        // The second press must remove nothing and only ask for a selection.
        click(w, c.button);
        EXPECT_EQ(items(w, c.list), before.mid(1));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, QLatin1String(c.message));
        // Each window is ended so the next case opens its own.
        w->endWindow();
    }
}

// A distance longer than its field, typed or pasted, stays whole; leaving it
// and Add refuse it naming the field and its width, keys typed after the
// refusal are the user's, and no mode is added.
TEST_F(CaseWindowsPickersTest, TheModeDistanceLongerThanItsFieldIsKeptAndRefused)
{
    // The shell is shown and made active so focus changes really happen. Leaving the distance
    // field relies on that to run its check.
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    CaseEditWindow* w = openEdit(kAggregateCase);
    const std::vector<std::string> modes = w->lists().modes;
    auto* picker = openPicker(new ModePicker(*shell_));
    QLineEdit* distance = find<QLineEdit>(picker, "CDISTKM");
    // The field is 10 wide: twelve digits give the first message, and one more typed digit gives
    // 13.
    const QString box = QStringLiteral("The field Distance takes at most 10 characters; the value has 12.");
    const QString box13 = QStringLiteral("The field Distance takes at most 10 characters; the value has 13.");
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        // A mode is chosen with a blank distance, then the field is cleared before the long value
        // goes in.
        chooseMode(*picker, QStringLiteral("3 "), QStringLiteral("    "));
        distance->setFocus();
        distance->clear();
        if (pasted)
            vldx::testing::pasteKeys(distance, QStringLiteral("123456789012"));
        else
            vldx::testing::typeKeys(distance, QStringLiteral("123456789012"));
        QApplication::processEvents();
        EXPECT_EQ(distance->text(), QStringLiteral("123456789012"));
        EXPECT_TRUE(boxes().empty());

        // Moving focus to the mode combo leaves the distance field. That raises one validation box
        // and puts focus back on the distance.
        find<ui::ValueComboBox>(picker, "NMCOMBOBOX")->setFocus();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(boxes()[0].text, box);
        EXPECT_EQ(QApplication::focusWidget(), distance);
        // A key typed after the refusal is appended to the kept text, not swallowed.
        vldx::testing::typeKeys(distance, QStringLiteral("3"));
        EXPECT_EQ(distance->text(), QStringLiteral("1234567890123"));

        // Add checks the field again, counts 13 characters, and adds no mode.
        picker->okButton();
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].text, box13);
        EXPECT_EQ(distance->text(), QStringLiteral("1234567890123"));
        EXPECT_EQ(w->lists().modes, modes);
        // Boxes are cleared so the pasted pass starts from none.
        dialogs_.clear();
    }
}

// Each window saves its own case, whichever window was set up last.
TEST_F(CaseWindowsPickersTest, TwoCaseWindowsKeepTheirOwnLists)
{
    CaseEditWindow* linkCase = openEdit(kLinkCase);
    CaseEditWindow* aggregateCase = openEdit(kAggregateCase);
    // The link case's stored rows are copied before any change, so its links can be compared after
    // the save.
    const CaseRows linkRows = rowsOf(kLinkCase);

    auto* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
    // Only the link case window gains AM241DRUMS; the aggregate window's list is unchanged.
    goToName(*picker, "PACKAGE", "AM241DRUMS");  // the aggregate case has it already
    click(picker, "OKBUTTON");
    EXPECT_EQ(items(linkCase, "PACKAGELISTBOX"), (QStringList{"CO60SOURCE  ", "CS137SOURCE ", "AM241DRUMS  "}));
    EXPECT_EQ(items(aggregateCase, "PACKAGELISTBOX"), (QStringList{"AM241DRUMS  ", "CS137SOURCE "}));

    select(aggregateCase, "PACKAGELISTBOX", 1);
    // Removing from the aggregate window must not shrink the link window's packages.
    click(aggregateCase, "DELETEPACKAGEBUTTON");
    EXPECT_EQ(linkCase->lists().packages.size(), 3u);

    // The save asks a question, and it is answered Yes ahead of time.
    dialogs_.answerBox(ui::AnswerYes);
    click(linkCase, "OKBUTTON");
    // Saved package rows come back trimmed and in name order, not list order.
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINPACK"), (std::vector<std::string>{"AM241DRUMS", "CO60SOURCE", "CS137SOURCE"}));
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINLINK"), linkRows.at("MAINLINK"));
    // Each window's state keeps its own kind: links only in the link case, modes only in the
    // aggregate one.
    EXPECT_EQ(linkCase->state().links.size(), 4u);
    EXPECT_TRUE(aggregateCase->state().links.empty());
    EXPECT_EQ(aggregateCase->state().modes.size(), 3u);
}

// The case as saved now shows the stored case, not picks: nothing is added to
// it, and a mode the user's own window lists is refused as included though
// the stored case lacks it.
TEST_F(CaseWindowsPickersTest, PickersLeaveTheCaseAsSavedNowAlone)
{
    CaseEditWindow* stored = openEdit(kAggregateCase);
    // The first window shows the case as saved now. The MAINNORM row with mode 3 is written only
    // afterwards, so this window lacks it.
    stored->showAsSavedNow();
    {
        auto row = open("MAINNORM");
        ASSERT_TRUE(row->append());
        ASSERT_TRUE(row->putString("TITLE", kAggregateCase));
        ASSERT_TRUE(row->putString("NM", "3"));
        ASSERT_TRUE(row->putString("DISTKM", "5"));
        vldx::testing::expectOk(row->close());
    }
    // The second window opens after that write, so its modes include 3.
    CaseEditWindow* w = openEdit(kAggregateCase);
    // The shown-as-saved lists are copied to check that the pickers leave them alone.
    const CaseState before = stored->lists();

    auto* packages = openPicker(new NamePicker(*shell_, NamePicker::Package));
    goToName(*packages, "PACKAGE", "CO60SOURCE");
    click(packages, "OKBUTTON");
    auto* modes = openPicker(new ModePicker(*shell_));
    chooseMode(*modes, QStringLiteral("3 "), QStringLiteral("40"));
    click(modes, "OKBUTTON");

    // The package goes to the user's own window, padded as usual.
    EXPECT_EQ(w->lists().packages.back(), "CO60SOURCE  ");
    EXPECT_EQ(stored->lists().packages, before.packages);
    EXPECT_EQ(items(stored, "PACKAGELISTBOX").size(), static_cast<qsizetype>(before.packages.size()));
    EXPECT_EQ(stored->lists().modes, before.modes);
    // The one box comes from mode 3, already in the user's window though the stored case lacks it.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("This Mode is already included!"));
}

// "Generate Inputfile" writes the deck of the window pressed, with its own lists.
TEST_F(CaseWindowsPickersTest, EachWindowGeneratesItsOwnCase)
{
    CaseEditWindow* linkCase = openEdit(kLinkCase);
    CaseEditWindow* aggregateCase = openEdit(kAggregateCase);
    // Reads the first record of the generated deck in CASETEMP, with trailing blanks trimmed.
    auto firstLine = [] {
        auto deck = open("CASETEMP");
        vldx::testing::expectOk(deck->goTop());
        return text::trimRight(deck->getString("TEXTFLD"));
    };
    // Generating opens a viewer as the last child. It is ended and its deferred delete is run so
    // the next press starts without it.
    auto closeViewer = [this] {
        const auto windows = shell_->getChildWindows();
        ASSERT_EQ(windows.back()->objectName(), QStringLiteral("INPDATABROWSER"));
        windows.back()->endWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    click(linkCase, "CASEBUTTON");
    // The deck opens with TITLE, three blanks and the title of the window pressed.
    EXPECT_EQ(firstLine(), "TITLE   " + kLinkCase);
    closeViewer();
    click(aggregateCase, "CASEBUTTON");
    EXPECT_EQ(firstLine(), "TITLE   " + kAggregateCase);
    closeViewer();
    // No step may have raised an error box, and any that did is named by its text.
    for (const ui::DialogRequest& box : boxes()) EXPECT_NE(box.type, ui::ErrorBox) << box.text.toStdString();
}

}  // namespace
}  // namespace vldx::cases
