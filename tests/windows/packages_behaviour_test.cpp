// What the package, material and isotope-definition windows add to the data
// window family: the tab order of their templates, the package edit window
// that the case windows' package picker opens, the isotope new window's focus
// on the name, and the material edit window's movement in index order.

#include "support/status_check.h"
#include "support/table_servers.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using PackagesBehaviourTest = PackagesFixture;

// Walks every record the server of serverClass reaches from goTop by skip(1) and returns the
// record number of the first whose field, with blanks on the right cut, equals value. 0 stands for
// no match, which callers assert against.
std::uint32_t recnoOf(const std::string& serverClass, const std::string& field, const std::string& value)
{
    auto server = vldx::testing::serverOf(serverClass);
    for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip(1)))
        if (text::trimRight(server->getString(field)) == value) return server->recNo();
    return 0;
}

TEST_F(PackagesBehaviourTest, PickerOpensThePackageEditWindowOnItsOwnPackage)
{
    // The browser stands on the first package; the picker on another.
    DataBrowser* browser = openBrowser("PACKAGEBROWSER");
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(text::trimRight(browser->server().getString("PACKAGE")), "AM241DRUMS");
    // The picker's record is found through a server of its own, so the browser stays on
    // AM241DRUMS. The later check that it still does shows the edit window moved only its own
    // table instance.
    const std::uint32_t co60 = recnoOf("PACKAGE", "PACKAGE", "CO60SOURCE");
    ASSERT_NE(co60, 0u);

    // The class is asked for in upper case and created as packageEditWindow, yet the window comes
    // back named PACKAGEEDITWINDOW.
    ASSERT_TRUE(shell::windowClasses().hasRecordWindow(QStringLiteral("PACKAGEEDITWINDOW")));
    ui::ChildWindow* opened = shell::windowClasses().createOnRecord(QStringLiteral("packageEditWindow"), *shell_, co60);
    auto* window = dynamic_cast<RecordEditWindow*>(opened);
    ASSERT_NE(window, nullptr);
    // The test registers the window with the shell itself. registered() reads that list below to
    // see the window leave.
    shell_->addChildWindow(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("PACKAGEEDITWINDOW"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit package data"));
    EXPECT_EQ(edit(window, "PACKAGE")->text(), QStringLiteral("CO60SOURCE"));

    edit(window, "TIPKG")->setText(QStringLiteral("0.07"));
    click(window, "OKBUTTON");
    EXPECT_TRUE(dialogs_.boxes().empty());
    // fieldOf opens a fresh server, so 0.07 there means OK wrote the value to the table, not only
    // into the window.
    EXPECT_EQ(fieldOf("PACKAGE", co60, "TIPKG"), "0.07");
    EXPECT_EQ(text::trimRight(browser->server().getString("PACKAGE")), "AM241DRUMS");
    // The browser heard of the change and shows it.
    const int row = browser->view().model().rowOf(co60);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(*browser, row, 4), QStringLiteral("0.07"));
    // The window went, its own table instance with it.
    EXPECT_TRUE(window->isEnded());
    EXPECT_FALSE(registered(window));
    EXPECT_FALSE(window->server().isOpen());
}

TEST_F(PackagesBehaviourTest, PackageEditWindowChecksTheRequiredNameBeforeWriting)
{
    DataBrowser* browser = openBrowser("PACKAGEBROWSER");
    ASSERT_NE(browser, nullptr);
    const std::uint32_t recno = browser->server().recNo();
    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    // An empty name with a changed TIPKG. The refusal must leave both fields as the example
    // database has them, AM241DRUMS and 0.02, and keep the window open.
    edit(window, "PACKAGE")->setText(QString());
    edit(window, "TIPKG")->setText(QStringLiteral("9.9"));
    click(window, "OKBUTTON");

    const auto boxes = dialogs_.boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, QStringLiteral("Package name must be entered!"));
    EXPECT_FALSE(window->isEnded());
    EXPECT_EQ(fieldOf("PACKAGE", recno, "PACKAGE"), "AM241DRUMS");
    EXPECT_EQ(fieldOf("PACKAGE", recno, "TIPKG"), "0.02");
}

TEST_F(PackagesBehaviourTest, IsotopeNewWindowStartsEachRecordAtTheName)
{
    DataBrowser* browser = openBrowser("DBDEFINEBROWSER");
    ASSERT_NE(browser, nullptr);
    // Both the empty new record and the copy of the current one must start with the focus on the
    // isotope name.
    for (const char* mode : {"NEWBUTTON", "COPYBUTTON"}) {
        SCOPED_TRACE(mode);
        auto* window = command<RecordNewWindow>(browser, mode);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("DataWindow Caption"));
        EXPECT_EQ(window->focusWidget(), edit(window, "CISONAM"));
    }

    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    edit(window, "CISONAM")->setText(QStringLiteral("H3"));
    edit(window, "CACCDNT5")->setText(QStringLiteral("1.8E-11"));
    // The focus is moved away before OK, so the later check shows the window putting it back on
    // CISONAM for the next record.
    edit(window, "CACCDNT5")->setFocus();
    click(window, "OKBUTTON");
    // recordCount is the number of the last record, where the append lands. H3 there proves OK
    // wrote before the focus is checked.
    ASSERT_EQ(fieldOf("DBDEFINE", recordCount("DBDEFINE"), "ISONAM"), "H3");
    EXPECT_EQ(window->focusWidget(), edit(window, "CISONAM"));
}

TEST_F(PackagesBehaviourTest, PackageNewWindowLeavesTheFocusWhereItWasAfterOk)
{
    DataBrowser* browser = openBrowser("PACKAGEBROWSER");
    ASSERT_NE(browser, nullptr);
    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    edit(window, "CPACKAGE")->setText(QStringLiteral("IR192CAM"));
    edit(window, "CLABMAT")->setText(QStringLiteral("IR192MAT"));
    // Unlike the isotope window, this one keeps the focus on CPKGSIZ, where it stood when OK was
    // pressed.
    edit(window, "CPKGSIZ")->setFocus();
    click(window, "OKBUTTON");
    ASSERT_EQ(fieldOf("PACKAGE", recordCount("PACKAGE"), "PACKAGE"), "IR192CAM");
    EXPECT_EQ(window->focusWidget(), edit(window, "CPKGSIZ"));
}

TEST_F(PackagesBehaviourTest, MaterialEditWindowMovesInIndexOrder)
{
    // File order CS137MAT, CO60MAT, AM241MAT; index order (label, group) the reverse.
    DataBrowser* browser = openBrowser("MATERIALBROWSER");
    ASSERT_NE(browser, nullptr);
    // AM241MAT is last in file order and first in index order. SKIPNEXT reaching CO60MAT can
    // therefore only come from the index.
    goToRecord(*browser, "LABMAT", "AM241MAT");
    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit material content"));
    EXPECT_EQ(edit(window, "LABMAT")->text(), QStringLiteral("AM241MAT"));
    window->commands().run(QStringLiteral("SKIPNEXT"));
    EXPECT_EQ(edit(window, "LABMAT")->text(), QStringLiteral("CO60MAT"));
    EXPECT_EQ(edit(window, "IDISP")->text().trimmed(), QStringLiteral("1"));
}

TEST_F(PackagesBehaviourTest, MaterialIdispOutsideItsRangeIsRefused)
{
    DataBrowser* browser = openBrowser("MATERIALBROWSER");
    ASSERT_NE(browser, nullptr);
    auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(window, nullptr);
    const std::uint32_t count = recordCount("MATERIAL");
    // 66 is one past the range 1..65 that IDISP takes. The copy is otherwise a record the copy
    // test appends, so the box and the unchanged count come from the range alone.
    edit(window, "NIDISP")->setText(QStringLiteral("66"));
    click(window, "OKBUTTON");
    EXPECT_FALSE(dialogs_.boxes().empty());
    EXPECT_EQ(recordCount("MATERIAL"), count);
    EXPECT_FALSE(window->isEnded());
}

TEST_F(PackagesBehaviourTest, RecordWindowsTabThroughTheEditsInTemplateOrder)
{
    struct Case {
        const char* browser;
        std::size_t fieldCount;
        std::vector<std::string> firstTabStops;  // of the edit window
    };
    const std::vector<Case> cases = {
        // Three rows: PACKAGE, down to LABMAT, back up to DESCRIP.
        {"PACKAGEBROWSER", 8, {"PACKAGE", "LABMAT", "DESCRIP", "PKGSHP"}},
        // IDISP, the sixth field, is the third stop.
        {"MATERIALBROWSER", 22, {"LABMAT", "DESCRIP", "IDISP", "LIBSAV"}},
        {"DBDEFINEBROWSER", 12, {"ISONAM", "ACCDNT1", "ACCDNT2", "ACCDNT3"}},
    };
    forEachTable(cases, [&](const Case& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* editWindow = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(editWindow, nullptr);
        EXPECT_EQ(tabStops(*editWindow, c.firstTabStops.size()), c.firstTabStops);

        // The new window's edits are the variables: C, or N for a number, and the field.
        auto* newWindow = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(newWindow, nullptr);
        std::vector<std::string> variables;
        // IDISP is the one number field among these stops. MATERIAL's LABMAT, DESCRIP, IDISP and
        // LIBSAV become CLABMAT, CDESCRIP, NIDISP and CLIBSAV.
        for (const std::string& f : c.firstTabStops) variables.push_back((f == "IDISP" ? "N" : "C") + f);
        EXPECT_EQ(tabStops(*newWindow, variables.size()), variables);
        // After the edits come OK and Cancel.
        const auto all = tabStops(*newWindow, c.fieldCount + 2);
        ASSERT_EQ(all.size(), c.fieldCount + 2);
        EXPECT_EQ(all[c.fieldCount], "OKBUTTON");
        EXPECT_EQ(all[c.fieldCount + 1], "CANCELBUTTON");
    });
}

}  // namespace
}  // namespace vldx::windows::testing
