/*
 * Builds the shell's main menu and the child window's menu, then checks every place in their menu
 * bars against tables of expected rows, separators included. walk flattens a menu bar into
 * position paths, and expectMenu compares those paths with the rows and with the menu's own lookup
 * by id. maintenanceRows supplies the Database Maintenance subtree that both menus share, numbered
 * from a given first id. The child menu test also checks its tool bar, button icons and shortcuts,
 * and the last test checks that two child menus keep their enabled states apart.
 */
#include "shell/vldx_shell_menu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace vldx::shell {
namespace {

// One expected place: its path as walk writes it, then command id, caption, object name and status
// tip. A separator row checks nothing but the separator itself.
struct Row {
    const char* place;
    int id;  // 0: separator
    const char* caption;
    const char* symbol;
    const char* description;
};

// Every place of a menu bar: "0/7/3" -> its action, separators included.
void walk(const QList<QAction*>& actions, const QString& prefix, std::map<QString, QAction*>& out)
{
    // Separators count as positions, so each path index matches the action's index in actions().
    int position = 0;
    for (QAction* a : actions) {
        // Top-level actions get a bare number; a nested path adds to its parent's path.
        const QString place = prefix.isEmpty() ? QString::number(position) : prefix + "/" + QString::number(position);
        out[place] = a;
        // The submenu's own action is recorded before its items, so both the title and its items
        // get places.
        if (a->menu()) walk(a->menu()->actions(), place, out);
        ++position;
    }
}

void expectMenu(const ui::CommandMenu& menu, const std::vector<Row>& rows)
{
    std::map<QString, QAction*> places;
    walk(menu.menuBar()->actions(), {}, places);
    // The size is compared before the loop because operator[] below inserts an entry for any
    // missing place.
    EXPECT_EQ(places.size(), rows.size());
    for (const Row& r : rows) {
        // A place missing from the bar yields nullptr here, and the ASSERT then ends this helper.
        QAction* a = places[QString::fromLatin1(r.place)];
        ASSERT_NE(a, nullptr) << r.place;
        if (r.id == 0) {
            EXPECT_TRUE(a->isSeparator()) << r.place;
            continue;
        }
        EXPECT_EQ(a->data().toInt(), r.id) << r.place;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption)) << r.place;
        EXPECT_EQ(a->objectName(), QString::fromLatin1(r.symbol)) << r.place;
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(r.description)) << r.place;
        // The lookup by id must return the very action found in the bar.
        EXPECT_EQ(menu.action(r.id), a) << r.place;
    }
}

std::vector<Row> maintenanceRows(int first, const char* packages, const char* packagesSymbol)
{
    // Braced-list elements are evaluated in order, so the 21 rows take ids first through first+20.
    // From 26753 the last row, RADIST, gets 26773, and the shell's next row starts at 26774.
    int id = first;
    return {
        {"0", id++, "&Database Maintenance", "_DATABASE_MAINTENANCE", ""},
        {"0/0", id++, "&Accident Data", "DATABASE_MAINTENANCE_ACCIDENT_DATA", ""},
        {"0/0/0", id++, "&Accident Rates for Population Zones", "BROWSEARATMZ", ""},
        {"0/0/1", id++, "Fractions of Each &Severity in Accident", "BROWSESEVFRC", ""},
        {"0/1", id++, "Atmospheric &Dispersion Data (DORVASK)",
         "DATABASE_MAINTENANCE_ATMOSPHERIC_DISPERSION_DATA_DORVASK", ""},
        {"0/1/0", id++, "&Update Pasquill Data", "BROWSEPASQUILL", ""},
        {"0/1/1", id++, "&Run DORVASK", "DORVASKCALC", "Perform a DORVASK calculation"},
        {"0/1/2", id++, "&Load Pasquill Tables from DORVASK Run", "DORVLOAD", ""},
        {"0/2", id++, "&Country Specific Data", "BROWSECOUNTRY", ""},
        {"0/3", id++, "&Economical Data", "BROWSEECONOMIC", ""},
        {"0/4", id++, "&Isotopic Data (Define)", "BROWSEDBDEFINE", ""},
        {"0/5", id++, "&Link Segment Data", "BROWSELINK", ""},
        {"0/6", id++, "&Normal Mode Data", "BROWSENORMAL", ""},
        {"0/7", id++, packages, packagesSymbol, ""},
        {"0/7/0", id++, "Main &Package Data", "BROWSEPACKAGE", ""},
        {"0/7/1", id++, "&Material Data (Content)", "BROWSEMATERIAL", ""},
        {"0/7/2", id++, "&Release Fraction Data ", "BROWSERFRAC", "Physical/Chemical Group "},
        {"0/7/3", id++, "&Aerosol Fraction Data", "BROWSEAERSOL", "Dispersibility Group"},
        {"0/7/4", id++, "Respirable &Fraction Data", "BROWSERESP", "Dispersibility Group"},
        {"0/8", id++, "Parameter &Set Data", "BROWSEPARAM", ""},
        {"0/9", id++, "&Radial Distances - Nondisp. Acc. ", "BROWSERADIST", "(RADIST)"},
    };
}

TEST(MenusTest, ShellMenuHasEveryItemWithItsIdCaptionSymbolAndPrompt)
{
    // The two menus spell the Packages caption, and so its symbol, differently.
    std::vector<Row> rows =
        maintenanceRows(26753, "&Packages-Release Data", "DATABASE_MAINTENANCE_PACKAGESRELEASE_DATA");
    // Each separator still takes an id: 26780 is followed by 26782 around place "3/3", and 26791
    // by 26793 around "5/4".
    const std::vector<Row> rest = {
        {"1", 26774, "&View/Edit Cases", "BROWSECASE", ""},
        {"2", 26775, "&Calculations", "_CALCULATIONS", ""},
        {"2/0", 26776, "&Perform Calculation", "KM4CALC", ""},
        {"3", 26777, "&System", "_SYSTEM", ""},
        {"3/0", 26778, "&Make a Backup", "BACKUP", ""},
        {"3/1", 26779, "Re&Store Backup", "RESTORE", ""},
        {"3/2", 26780, "&Reindex All Files", "REINDEXALL", ""},
        {"3/3", 0, "", "", ""},
        {"3/4", 26782, "&Set Default Input/Output directory", "SETIODIR", ""},
        {"3/5", 26783, "Set &Default Database directory", "SETDBFDIR", ""},
        {"4", 26784, "&Window", "_WINDOW", ""},
        {"4/0", 26785, "&Cascade", "WINDOWCASCADE", ""},
        {"4/1", 26786, "&Tile", "WINDOWTILE", ""},
        {"5", 26787, "&Help", "_HELP", ""},
        {"5/0", 26788, "&Index", "HELPINDEX", ""},
        {"5/1", 26789, "&Contents", "HELPCONTENTS", ""},
        {"5/2", 26790, "&Using Help", "HELPUSINGHELP", ""},
        {"5/3", 26791, "&Support or errors?", "SUPPORTWINDOW", ""},
        {"5/4", 0, "", "", ""},
        {"5/5", 26793, "&About", "ABOUTDIALOG", ""},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    VldxShellMenu menu;
    expectMenu(menu, rows);
    // The window list is the popup of the Window item, 26784.
    EXPECT_EQ(menu.windowListPopup(), menu.popup(26784));
    // The shell menu has no tool bar, unlike the child menu.
    EXPECT_EQ(menu.toolBar(), nullptr);
    // Every command starts out enabled here.
    for (QAction* a : menu.commandActions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST(MenusTest, ChildMenuHasEveryItemToolBarButtonAndKey)
{
    // The child's ids run from 26914, so its Database Maintenance subtree ends at 26934.
    std::vector<Row> rows =
        maintenanceRows(26914, "&Packages - Release Data", "DATABASE_MAINTENANCE_PACKAGES__RELEASE_DATA");
    const std::vector<Row> rest = {
        {"1", 26935, "&View/Edit Cases", "BROWSECASE", ""},
        {"2", 26936, "&Calculations", "_CALCULATIONS", ""},
        {"2/0", 26937, "&Perform Calculation", "KM4CALC", ""},
        {"3", 26938, "&System", "_SYSTEM", ""},
        {"3/0", 26939, "&Reindex All Files", "REINDEXALL", ""},
        {"3/1", 0, "", "", ""},
        {"3/2", 26941, "&Set Default Input/Output directory", "SETIODIR", ""},
        {"4", 26942, "&Edit", "EDIT", "Edit information"},
        {"4/0", 26943, "C&ut\tCTRL+X", "CUT", "Cut to clipboard"},
        {"4/1", 26944, "&Copy\tCTRL+C", "COPY", "Copy to clipboard"},
        {"4/2", 26945, "&Paste\tCTRL+V", "PASTE", "Paste from clipboard"},
        {"4/3", 26946, "Cl&ear", "CLEAR", "Delete text"},
        {"4/4", 0, "", "", ""},
        {"4/5", 26948, "G&o To Top\tCTRL+Home", "GOTOP", "Go to first record"},
        {"4/6", 26949, "Pre&vious", "SKIPPREVIOUS", "Go to previous record"},
        {"4/7", 26950, "&Next", "SKIPNEXT", "Go to next record"},
        {"4/8", 26951, "Go To &Bottom\tCTRL+End", "GOBOTTOM", "Go to last record"},
        {"4/9", 0, "", "", ""},
        {"4/10", 26953, "New", "NEWBUTTON", ""},
        {"4/11", 26954, "Open", "EDITBUTTON", ""},
        {"4/12", 26955, "Copy Record", "COPYBUTTON", ""},
        {"4/13", 26956, "Save Case", "INPFILEBUTTON", ""},
        {"4/14", 26957, "Delete", "DELETEBUTTON", ""},
        {"4/15", 26958, "Print Records", "PRINTBUTTON", ""},
        {"5", 26959, "&Window", "_WINDOW", ""},
        {"5/0", 26960, "&Cascade", "WINDOWCASCADE", ""},
        {"5/1", 26961, "&Tile", "WINDOWTILE", ""},
        {"6", 26962, "&Help", "_HELP", ""},
        {"6/0", 26963, "&Index", "HELPINDEX", ""},
        {"6/1", 26964, "&Contents", "HELPCONTENTS", ""},
        {"6/2", 26965, "&Using Help", "HELPUSINGHELP", ""},
        {"6/3", 0, "", "", ""},
        {"6/4", 26967, "&About", "ABOUTDIALOG", ""},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    VldxChildMenu menu;
    expectMenu(menu, rows);
    EXPECT_EQ(menu.windowListPopup(), menu.popup(26959));
    // The Edit popup carries a help context property.
    EXPECT_EQ(menu.action(26942)->property("helpContext").toString(), QStringLiteral("Edit"));
    // Reindex All Files (26939) starts out disabled in the child menu, unlike in the shell menu.
    EXPECT_FALSE(menu.isEnabled(26939));

    // Tool bar: separators as 0, buttons as (command id, tool tip).
    std::vector<std::pair<int, QString>> buttons;
    // Separators become 0 with an empty tip, so the comparison does not depend on a separator's
    // data or tool tip.
    for (QAction* a : menu.toolBar()->actions())
        buttons.emplace_back(a->isSeparator() ? 0 : a->data().toInt(), a->isSeparator() ? QString() : a->toolTip());
    // Tool tips can differ from the captions: Save Case's button says "Save Input File", and Print
    // Records says "Print".
    const std::vector<std::pair<int, QString>> expected = {{0, ""},
                                                           {26953, "New"},
                                                           {26954, "Open"},
                                                           {26955, "Copy Record"},
                                                           {26956, "Save Input File"},
                                                           {26957, "Delete"},
                                                           {26958, "Print"},
                                                           {0, ""},
                                                           {26943, "Cut"},
                                                           {26944, "Copy"},
                                                           {26945, "Paste"},
                                                           {0, ""},
                                                           {26948, "Go Top"},
                                                           {26949, "Previous Record"},
                                                           {26950, "Next Record"},
                                                           {26951, "Go Bottom"}};
    EXPECT_EQ(buttons, expected);
    // Each shows the desktop's picture of its freedesktop name (the set-up
    // installs a theme that has them all).
    const std::vector<std::tuple<int, int, const char*>> images = {
        {26953, 100, "document-new"},  {26954, 2, "document-open"}, {26955, 1, "edit-copy"},
        {26956, 125, "document-save"}, {26957, 121, "edit-delete"}, {26958, 5, "document-print"},
        {26943, 101, "edit-cut"},      {26944, 31, "edit-copy"},    {26945, 102, "edit-paste"},
        {26948, 129, "go-first"},      {26949, 127, "go-previous"}, {26950, 128, "go-next"},
        {26951, 130, "go-last"}};
    // Two buttons share the icon edit-copy but keep different image numbers, 1 and 31, so both
    // properties are checked.
    for (const auto& [id, image, name] : images) {
        EXPECT_EQ(menu.toolButton(id)->property("imageNumber").toInt(), image) << id;
        EXPECT_EQ(menu.toolButton(id)->icon().name(), QLatin1String(name)) << id;
        EXPECT_TRUE(QIcon::hasThemeIcon(QLatin1String(name))) << name;
    }
    // The button keeps the same object name as its menu action.
    EXPECT_EQ(menu.toolButton(26956)->objectName(), QStringLiteral("INPFILEBUTTON"));

    // Only Cut, Copy, Paste, Go To Top and Go To Bottom have a key. Their captions show the key
    // after a tab, while Previous, Next and Clear must have none.
    const std::vector<std::pair<int, QKeySequence>> keys = {{26943, QKeySequence(Qt::CTRL | Qt::Key_X)},
                                                            {26944, QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                            {26945, QKeySequence(Qt::CTRL | Qt::Key_V)},
                                                            {26948, QKeySequence(Qt::CTRL | Qt::Key_Home)},
                                                            {26951, QKeySequence(Qt::CTRL | Qt::Key_End)},
                                                            {26949, QKeySequence()},
                                                            {26950, QKeySequence()},
                                                            {26946, QKeySequence()}};
    for (const auto& [id, key] : keys) EXPECT_EQ(menu.action(id)->shortcut(), key) << id;
}

TEST(MenusTest, EachChildMenuIsItsOwn)
{
    VldxChildMenu one;
    VldxChildMenu two;
    // Disabling an item in one menu turns off both its action and its tool button, but only in
    // that menu.
    one.disableItem(menuid::kNew);
    EXPECT_FALSE(one.isEnabled(menuid::kNew));
    EXPECT_FALSE(one.toolButton(menuid::kNew)->isEnabled());
    EXPECT_TRUE(two.isEnabled(menuid::kNew));
}

}  // namespace
}  // namespace vldx::shell
