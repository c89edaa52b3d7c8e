// The case windows' form: its controls in Tab order, a loaded case in the
// controls, the option rules, the data-set buttons and the combo refills.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <fstream>

#include "case_windows_fixture.h"
#include "platform/runtime/files.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/radio_button_group.h"
#include "support/gui/modal_boxes.h"
#include "support/status_check.h"
#include "support/typing.h"
#include "tables/registry.h"

namespace vldx::cases {
namespace {

using store::testing::kAggregateCase;
using store::testing::kLinkCase;

using CaseWindowsFormTest = testing::CaseWindowsFixture;

// The names of the focusable controls, in Tab order from the first.
QStringList tabOrder(QWidget* window)
{
    QStringList names;
    QWidget* form = window->findChild<QWidget*>(QStringLiteral("CTITLE"))->parentWidget();
    QWidget* w = form->nextInFocusChain();
    while (w != form && names.size() < 100) {
        if (w->parentWidget() == form && w->focusPolicy() & Qt::TabFocus) names << w->objectName();
        w = w->nextInFocusChain();
    }
    return names;
}

TEST_F(CaseWindowsFormTest, ControlsInTheWindowsOwnOrder)
{
    CaseEditWindow* edit = openEdit(kLinkCase);
    CaseNewWindow* created = openNew();
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit a Case"));
    EXPECT_EQ(created->windowTitle(), QStringLiteral("New Case"));

    const QStringList editOrder = tabOrder(edit);
    ASSERT_GE(editOrder.size(), 4);
    EXPECT_EQ(editOrder.mid(0, 3), (QStringList{"FORMCOMBOBOX", "CTITLE", "PARAMBUTTON"}));
    EXPECT_EQ(tabOrder(created).mid(0, 3), (QStringList{"CTITLE", "FORMCOMBOBOX", "PARAMBUTTON"}));
    EXPECT_EQ(editOrder.last(), QStringLiteral("CANCELBUTTON"));
    // Fixed texts and group boxes take no focus: 64 controls less 17 of them;
    // and Tab stops once in each of the three radio groups, at its pressed
    // button, not at the other five.
    EXPECT_EQ(editOrder.size(), 42);
    for (const char* pressed : {"LINKRADIOBUTTON", "IANA3RADIOBUTTON", "IPSQB2RADIOBUTTON"})
        EXPECT_TRUE(editOrder.contains(QLatin1String(pressed))) << pressed;

    struct Caption {
        const char* name;
        const char* text;
    };
    for (const Caption& c :
         {Caption{"IPSQB2RADIOBUTTON", "User suplied data"}, Caption{"AGGREGATECHECKBOX", "'Normal' Mode data"},
          Caption{"OKBUTTON", "Save Case"}, Caption{"CASEBUTTON", "Generate Inputfile"}})
        EXPECT_EQ(find<QAbstractButton>(created, c.name)->text(), QLatin1String(c.text));
    EXPECT_EQ(find<QLabel>(created, "FIXEDTEXT3")->text(), QStringLiteral("Selected non-identical packages:"));
    EXPECT_EQ(find<QGroupBox>(created, "PASQUILLPROBGROUPBOX")->title(),
              QStringLiteral("Prob. of occur. of Pasquill cat:"));
}

TEST_F(CaseWindowsFormTest, LoadedAggregateCase)
{
    CaseEditWindow* w = openEdit(kAggregateCase);
    EXPECT_TRUE(find<QRadioButton>(w, "AGGREGATERADIOBUTTON")->isChecked());
    EXPECT_TRUE(find<QWidget>(w, "LINKLISTBOX")->isHidden());
    EXPECT_FALSE(find<QWidget>(w, "AGGREGATELISTBOX")->isHidden());
    EXPECT_EQ(find<QLabel>(w, "LINKAGGTEXT")->text(), QStringLiteral("Aggregate Mode Mode/Distance"));
    EXPECT_EQ(find<ui::ValueComboBox>(w, "FORMCOMBOBOX")->currentText(), QStringLiteral("Unit risk per shipment"));
    EXPECT_TRUE(find<QCheckBox>(w, "EXCLUSIVCHECKBOX")->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, "NPASQPRCD")->text(), QStringLiteral("40"));

    // Stability frequencies: the percentages, not the category or set.
    struct Enabled {
        const char* name;
        bool on;
    };
    for (const Enabled& e :
         {Enabled{"NPASQPRCA", true}, Enabled{"CPASQKAT", false}, Enabled{"PASQUILLCOMBOBOX", false},
          Enabled{"ACCIDENTCOMBOBOX", true}, Enabled{"COUNTRYCOMBOBOX", false}, Enabled{"ECONOMYCOMBOBOX", false},
          Enabled{"AGGREGATECOMBOBOX", true}, Enabled{"PARAMBUTTON", false}})
        EXPECT_EQ(enabled(w, e.name), e.on) << e.name;

    const CaseState s = w->state();
    EXPECT_EQ(s.title, kAggregateCase);
    EXPECT_EQ(s.form, "UNIT      ");
    EXPECT_EQ(s.analysisButton, 3);
    EXPECT_EQ(s.pasquillButton, 1);
    EXPECT_TRUE(s.aggregateData);
    EXPECT_EQ(s.pasquillPercent[3], 40);
    EXPECT_EQ(s.distances, (std::vector<std::string>{"850       ", "60        ", "1200      "}));
}

TEST_F(CaseWindowsFormTest, NewCaseStartsAsIncidentFreeLinkCase)
{
    CaseNewWindow* w = openNew();
    EXPECT_TRUE(find<QRadioButton>(w, "LINKRADIOBUTTON")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "IANA1RADIOBUTTON")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "IPSQB0RADIOBUTTON")->isChecked());
    EXPECT_EQ(find<QLabel>(w, "LINKAGGTEXT")->text(), QStringLiteral("Selected Link segments"));
    for (const char* off : {"AGGREGATECHECKBOX", "ACCIDENTCHECKBOX", "RESPCHECKBOX", "ECONOMYCOMBOBOX",
                            "COUNTRYCOMBOBOX", "IPSQB1RADIOBUTTON", "NPASQPRCA", "CPASQKAT"})
        EXPECT_FALSE(enabled(w, off)) << off;
    for (const char* on : {"COUNTRYCHECKBOX", "EXCLUSIVCHECKBOX", "CTITLE", "PARAMETERCOMBOBOX"})
        EXPECT_TRUE(enabled(w, on)) << on;
    EXPECT_EQ(find<ui::ValueComboBox>(w, "FORMCOMBOBOX")->count(), 2);
}

TEST_F(CaseWindowsFormTest, OptionRules)
{
    CaseEditWindow* w = openEdit(kLinkCase);  // accident analysis, every box ticked
    click(w, "IANA1RADIOBUTTON");
    for (const char* box : {"ACCIDENTCHECKBOX", "ECONOMYCHECKBOX", "AGGREGATECHECKBOX", "RESPCHECKBOX"}) {
        EXPECT_FALSE(find<QCheckBox>(w, box)->isChecked()) << box;
        EXPECT_FALSE(enabled(w, box)) << box;
    }
    EXPECT_FALSE(enabled(w, "IPSQB2RADIOBUTTON"));
    EXPECT_TRUE(find<QCheckBox>(w, "COUNTRYCHECKBOX")->isChecked());

    click(w, "IANA3RADIOBUTTON");  // the boxes come back, their combo boxes wait for a tick
    EXPECT_TRUE(enabled(w, "ACCIDENTCHECKBOX"));
    EXPECT_FALSE(enabled(w, "ACCIDENTCOMBOBOX"));
    click(w, "ACCIDENTCHECKBOX");
    EXPECT_TRUE(enabled(w, "ACCIDENTCOMBOBOX"));
    click(w, "COUNTRYCHECKBOX");
    EXPECT_FALSE(enabled(w, "COUNTRYCOMBOBOX"));

    click(w, "IPSQB1RADIOBUTTON");
    EXPECT_TRUE(enabled(w, "NPASQPRCF"));
    EXPECT_FALSE(enabled(w, "PASQUILLCOMBOBOX"));
    click(w, "AGGREGATERADIOBUTTON");
    EXPECT_TRUE(find<QWidget>(w, "LINKLISTBOX")->isHidden());
    EXPECT_TRUE(enabled(w, "AGGREGATECOMBOBOX"));
    EXPECT_TRUE(w->lists().aggregateData);
    EXPECT_EQ(w->lists().links.size(), 4u);  // switching empties no list
}

// What the pictures and fields make of typed text: capitals in the title and
// the typed normal-mode set name, no letter in a number even over a selected
// value; more than the field or the percentage's three digits hold, and a
// point, are kept whole in view for Save to refuse rather than lost.
TEST_F(CaseWindowsFormTest, TypedTextFollowsThePicturesAndTheFields)
{
    CaseNewWindow* w = openNew();
    auto* setNames = find<ui::ValueComboBox>(w, "AGGREGATECOMBOBOX");
    setNames->setEnabled(true);  // offered with accident analysis
    find<ui::ValueComboBox>(w, "COUNTRYCOMBOBOX")->setEnabled(true);
    QLineEdit* setName = setNames->lineEdit();
    struct Case {
        QLineEdit* edit;
        QString typed;
        QString shown;
        QString before = {};  // selected when the typing starts
    } cases[] = {
        {find<QLineEdit>(w, "CTITLE"), QStringLiteral("case 1"), QStringLiteral("CASE 1")},
        {find<QLineEdit>(w, "CTITLE"), QString(90, QLatin1Char('t')), QString(90, QLatin1Char('T'))},
        {setName, QStringLiteral("road set"), QStringLiteral("ROAD SET")},
        {setName, QStringLiteral("thirteen char"), QStringLiteral("THIRTEEN CHAR")},
        {find<ui::ValueComboBox>(w, "PARAMETERCOMBOBOX")->lineEdit(), QStringLiteral("paramsetlongname123"),
         QStringLiteral("PARAMSETLONGNAME123")},
        {find<ui::ValueComboBox>(w, "COUNTRYCOMBOBOX")->lineEdit(), QString(15, QLatin1Char('C')),
         QString(15, QLatin1Char('C'))},
        {find<QLineEdit>(w, "NPASQPRCA"), QStringLiteral("100"), QStringLiteral("100")},
        {find<QLineEdit>(w, "NPASQPRCA"), QStringLiteral("1000"), QStringLiteral("1000")},
        {find<QLineEdit>(w, "NPASQPRCB"), QStringLiteral("x5.5"), QStringLiteral("5.5")},
        {find<QLineEdit>(w, "NPASQPRCE"), QStringLiteral("q"), QStringLiteral("20"), QStringLiteral("20")},
        {find<QLineEdit>(w, "CTABSPY"), QStringLiteral("twelve chars"), QStringLiteral("TWELVE CHARS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        c.edit->setEnabled(true);
        c.edit->setText(c.before);
        c.edit->selectAll();
        vldx::testing::typeKeys(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.shown);
    }
}

// Escape meant for an open drop-down list closes the list, not the window
// with the case typed into it; with no list open it leaves the window.
TEST_F(CaseWindowsFormTest, EscapeWithAListOpenClosesOnlyTheList)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    CaseNewWindow* w = openNew();
    QLineEdit* title = find<QLineEdit>(w, "CTITLE");
    vldx::testing::typeKeys(title, QStringLiteral("typed case"));
    auto* form = find<ui::ValueComboBox>(w, "FORMCOMBOBOX");
    form->setFocus();
    form->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);

    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);

    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(shell_->getChildWindows().size(), 1u);
    EXPECT_EQ(title->text(), QStringLiteral("TYPED CASE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(shell_->getChildWindows().empty());
}

// A key or paste an edit refuses is said in a box, never cut silently: a
// minus sign in a percentage typed or pasted, a tab pasted into a text.
TEST_F(CaseWindowsFormTest, RefusedKeysAndPastesAreSaid)
{
    const QString percentLabel = QStringLiteral("Prob. of occur. of Pasquill cat B");
    const struct {
        const char* edit;
        QString typed;
        QString pasted;
        QString shown;
        QString box;
    } cases[] = {
        {"NPASQPRCB",
         QStringLiteral("-5"),
         {},
         QStringLiteral("5"),
         QStringLiteral("The field %1 takes a whole number of at most 3 digits without a sign; \"-\" is not one.")
             .arg(percentLabel)},
        {"NPASQPRCB",
         {},
         QStringLiteral("-5"),
         {},
         QStringLiteral("The field %1 takes a whole number of at most 3 digits without a sign; \"-5\" is not one.")
             .arg(percentLabel)},
        {"CTABSPY", {}, QStringLiteral("1\t2"), {}, QStringLiteral("The field No. of Shipments cannot hold a tab.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        CaseNewWindow* w = openNew();
        QLineEdit* edit = find<QLineEdit>(w, c.edit);
        edit->setEnabled(true);
        vldx::testing::typeKeys(edit, c.typed);
        if (!c.pasted.isEmpty()) vldx::testing::pasteKeys(edit, c.pasted);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), c.shown);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(boxes()[0].text, c.box);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// A percentage or a number of shipments pasted from a cell, with the tab or
// line break it ends in, is the number its check reads, the one the window
// then generates and saves; the edit keeps no tab.
TEST_F(CaseWindowsFormTest, APastedPercentageIsTheNumberItsCheckReads)
{
    CaseNewWindow* w = openNew();
    for (const char* name : {"NPASQPRCA", "CTABSPY"}) {
        SCOPED_TRACE(name);
        QLineEdit* edit = find<QLineEdit>(w, name);
        edit->setEnabled(true);
        edit->clear();
        vldx::testing::pasteKeys(edit, QStringLiteral("\t10\r\n"));
        QApplication::processEvents();
        EXPECT_TRUE(boxes().empty()) << boxes()[0].text.toStdString();
        EXPECT_EQ(edit->text(), QStringLiteral("10"));
    }
    EXPECT_FALSE(ui::firstUnstorable(w->widget()).has_value());
    EXPECT_EQ(w->state().pasquillPercent[0], 10);
}

// The one rule for a value longer than its field, here in the case window's
// edits and the edit of a combo box (which holds the focus for it): typed or
// pasted it stays whole without a box while the user types;
// leaving the edit for another control, and Save, refuse it naming the field
// and its width; keys typed after the refusal are the user's; nothing is
// stored.
TEST_F(CaseWindowsFormTest, TooLongInputIsKeptWholeAndRefusedOnLeavingAndSave)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    const struct {
        const char* edit;
        QString value;
        bool pasted;
        QString box;
    } cases[] = {
        {"CTABSPY", QStringLiteral("1.23456789E-05"), false,
         QStringLiteral("The field No. of Shipments takes at most 10 characters; the value has 14.")},
        {"CTITLE", QString(222, QLatin1Char('T')), true,
         QStringLiteral("The field Case takes at most 80 characters; the value has 222.")},
        {"PARAMETERCOMBOBOX", QStringLiteral("PARAMSETLONGNAME123"), false,
         QStringLiteral("The field Parameter data takes at most 12 characters; the value has 19.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const auto before = mainRecord(kLinkCase);
        CaseEditWindow* w = openEdit(kLinkCase);
        // A combo box holds the focus for its edit.
        auto* combo = w->widget()->findChild<ui::ValueComboBox*>(QLatin1String(c.edit));
        QLineEdit* edit = combo ? combo->lineEdit() : find<QLineEdit>(w, c.edit);
        QWidget* holder = combo ? static_cast<QWidget*>(combo) : edit;
        holder->setFocus();
        edit->selectAll();
        if (c.pasted)
            vldx::testing::pasteKeys(edit, c.value);
        else
            vldx::testing::typeKeys(edit, c.value);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), c.value);
        EXPECT_TRUE(boxes().empty()) << boxes()[0].text.toStdString();

        find<QLineEdit>(w, c.edit == std::string("CTITLE") ? "CTABSPY" : "CTITLE")->setFocus();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(boxes()[0].text, c.box);
        EXPECT_EQ(QApplication::focusWidget(), holder);
        vldx::testing::typeKeys(edit, QStringLiteral("9"));
        EXPECT_EQ(edit->text(), c.value + QStringLiteral("9"));

        dialogs_.answerBox(ui::AnswerYes);
        w->okButton();
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].title, QStringLiteral("Validation Error!"));
        EXPECT_EQ(mainRecord(kLinkCase), before);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

// Save Case or Generate Inputfile clicked while the focus sits in an edit
// whose value its field cannot hold, with the boxes run modally: one box,
// with the press, as the focus leaves the edit; the release, which comes
// while the box is up, clicks nothing. Nothing is stored and no viewer opens.
TEST_F(CaseWindowsFormTest, AButtonThatChecksTheEditsGivesOneBoxFromAFailingEdit)
{
    shell_->resize(1200, 900);
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const char* button : {"OKBUTTON", "CASEBUTTON"}) {
        SCOPED_TRACE(button);
        const auto before = mainRecord(kLinkCase);
        CaseEditWindow* w = openEdit(kLinkCase);
        w->showMaximized();
        auto* shipments = find<QLineEdit>(w, "CTABSPY");
        shipments->setFocus();
        shipments->selectAll();
        vldx::testing::typeKeys(shipments, QStringLiteral("1.23456789E-05"));
        ASSERT_EQ(QApplication::focusWidget(), shipments);

        vldx::testing::ModalBoxes boxes;
        vldx::testing::clickThroughWindow(find<QPushButton>(w, button), boxes);
        EXPECT_EQ(boxes.texts.join(QStringLiteral(" | ")).toStdString(),
                  "The field No. of Shipments takes at most 10 characters; the value has 14.");
        EXPECT_EQ(shell_->getChildWindows().size(), 1u);
        EXPECT_EQ(w->focusWidget(), shipments);
        EXPECT_EQ(mainRecord(kLinkCase), before);
        shell_->closeAllChildren();
        QApplication::setActiveWindow(shell_.get());
    }
}

// A link case disables the normal-mode combo box; only a record of the older
// layout (no flag, a stored set name) offers it again.
TEST_F(CaseWindowsFormTest, NormalModeComboOfALoadedLinkCase)
{
    struct Case {
        const char* flag;
        const char* set;
        bool ticked;
        bool comboOn;
    } cases[] = {{"Y", "EXAMPLE", true, false},
                 {" ", "EXAMPLE", true, true},
                 {" ", "", false, false},
                 {"N", "EXAMPLE", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.flag + "] " + c.set);
        {
            auto main = open("MAIN");
            ASSERT_TRUE(main->goTo(recnoOf(kLinkCase)));
            ASSERT_TRUE(main->putString("LUSERAGG", c.flag));
            ASSERT_TRUE(main->putString("NORMNAME", c.set));
            ASSERT_TRUE(main->commit());
        }
        CaseEditWindow* w = openEdit(kLinkCase);
        EXPECT_EQ(find<QCheckBox>(w, "AGGREGATECHECKBOX")->isChecked(), c.ticked);
        EXPECT_EQ(enabled(w, "AGGREGATECOMBOBOX"), c.comboOn);
        w->endWindow();
    }
}

TEST_F(CaseWindowsFormTest, DataSetButtonsOpenRegisteredBrowsers)
{
    int opened = 0;
    shell::windowClasses().add(QStringLiteral("PARAMBROWSER"), [&opened](shell::VldxShellWindow&) {
        ++opened;
        return new ui::ChildWindow;
    });
    CaseNewWindow* w = openNew();
    EXPECT_TRUE(enabled(w, "PARAMBUTTON"));
    EXPECT_FALSE(enabled(w, "COUNTRYBUTTON"));
    click(w, "COUNTRYCHECKBOX");
    EXPECT_FALSE(enabled(w, "COUNTRYBUTTON"));  // no country browser yet
    EXPECT_TRUE(enabled(w, "COUNTRYCOMBOBOX"));
    click(w, "PARAMBUTTON");
    click(w, "PARAMBUTTON");
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shell_->getChildWindows().size(), 3u);
}

TEST_F(CaseWindowsFormTest, TableBroadcastRefillsAndKeepsTheChoice)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    auto* pasquill = find<ui::ValueComboBox>(w, "PASQUILLCOMBOBOX");
    const int before = pasquill->count();
    auto table = open("PASQUILL");
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->putString("PASQNAME", "NEWSET"));
    vldx::testing::expectOk(table->close());

    shell_->broadcastMessage(nullptr, QStringLiteral("PASQUILL"));
    EXPECT_EQ(pasquill->count(), before + 1);
    EXPECT_EQ(w->state().pasquillSet, "EXAMPLE     ");
    shell_->broadcastMessage(nullptr, QStringLiteral("FIXCASE"));  // not the case windows'
    EXPECT_EQ(pasquill->count(), before + 1);
}

// A data set saved or deleted through a table's windows while no case window
// is open is announced to none: the next case window offers the sets as they
// are all the same.
TEST_F(CaseWindowsFormTest, SetNamesAnnouncedWhileNoCaseWindowIsOpenReachTheNextOne)
{
    struct Case {
        const char* table;
        const char* field;
        const char* combo;
    } cases[] = {
        {"NORMAL", "NORMNAME", "AGGREGATECOMBOBOX"},
        {"PASQUILL", "PASQNAME", "PASQUILLCOMBOBOX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        {
            auto table = open(c.table);
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->putString(c.field, "NEWSET"));
            vldx::testing::expectOk(table->close());
        }
        shell_->broadcastMessage(nullptr, QString::fromLatin1(c.table));

        CaseNewWindow* w = openNew();
        EXPECT_GE(find<ui::ValueComboBox>(w, c.combo)->findData(QStringLiteral("NEWSET      ")), 0);
        EXPECT_TRUE(boxes().empty());
        w->endWindow();
    }
}

// A table a list of the case window is filled from that cannot be opened is
// told, naming the file; the window opens with that list empty.
TEST_F(CaseWindowsFormTest, AListsTableThatCannotBeOpenedIsTold)
{
    const std::string country = *files::find(db.path() + "/" + tables::findTable("COUNTRY")->fileName);
    {
        std::fstream f(country, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(32);
        const std::string descriptors(64, '\xFF');
        f.write(descriptors.data(), static_cast<std::streamsize>(descriptors.size()));
    }
    CaseNewWindow* w = openNew();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(boxes()[0].text.contains(QString::fromStdString(files::fileNameOf(country))))
        << boxes()[0].text.toStdString();
    EXPECT_EQ(find<ui::ValueComboBox>(w, "COUNTRYCOMBOBOX")->count(), 0);
}

}  // namespace
}  // namespace vldx::cases
