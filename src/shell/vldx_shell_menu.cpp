/*
 * Builds the two menu tables as flat lists of entries keyed by path strings, e.g. "0/7/2" is item
 * 2 of popup 7 of top-level popup 0. Each entry has an id, a caption with an & mnemonic, a command
 * symbol, an optional hint, and flags. The child table also carries a tool bar and accelerator
 * keys tied to the same ids. Each table is built once, on first use, and every VldxShellMenu or
 * VldxChildMenu builds its items from that shared table. The child ids agree with the menuid
 * constants the windows use to disable items.
 */
#include "shell/vldx_shell_menu.h"

namespace vldx::shell {

namespace {
// The Database Maintenance popup is the same in both menus but for its ids and
// the spelling of the packages popup.
void addDatabaseMaintenance(std::vector<ui::MenuEntry>& e, int first, const char* packagesCaption,
                            const char* packagesSymbol)
{
    // Ids run on without gaps from `first`: the 21 entries below take first to first + 20, so the
    // shell menu's next top-level item starts at 26753 + 21 = 26774.
    int id = first;
    e.push_back({"0", id++, "&Database Maintenance", "_DATABASE_MAINTENANCE", "", true});
    e.push_back({"0/0", id++, "&Accident Data", "DATABASE_MAINTENANCE_ACCIDENT_DATA", "", true});
    e.push_back({"0/0/0", id++, "&Accident Rates for Population Zones", "BROWSEARATMZ"});
    e.push_back({"0/0/1", id++, "Fractions of Each &Severity in Accident", "BROWSESEVFRC"});
    e.push_back({"0/1", id++, "Atmospheric &Dispersion Data (DORVASK)",
                 "DATABASE_MAINTENANCE_ATMOSPHERIC_DISPERSION_DATA_DORVASK", "", true});
    e.push_back({"0/1/0", id++, "&Update Pasquill Data", "BROWSEPASQUILL"});
    e.push_back({"0/1/1", id++, "&Run DORVASK", "DORVASKCALC", "Perform a DORVASK calculation"});
    e.push_back({"0/1/2", id++, "&Load Pasquill Tables from DORVASK Run", "DORVLOAD"});
    e.push_back({"0/2", id++, "&Country Specific Data", "BROWSECOUNTRY"});
    e.push_back({"0/3", id++, "&Economical Data", "BROWSEECONOMIC"});
    e.push_back({"0/4", id++, "&Isotopic Data (Define)", "BROWSEDBDEFINE"});
    e.push_back({"0/5", id++, "&Link Segment Data", "BROWSELINK"});
    e.push_back({"0/6", id++, "&Normal Mode Data", "BROWSENORMAL"});
    e.push_back({"0/7", id++, packagesCaption, packagesSymbol, "", true});
    e.push_back({"0/7/0", id++, "Main &Package Data", "BROWSEPACKAGE"});
    e.push_back({"0/7/1", id++, "&Material Data (Content)", "BROWSEMATERIAL"});
    e.push_back({"0/7/2", id++, "&Release Fraction Data ", "BROWSERFRAC", "Physical/Chemical Group "});
    e.push_back({"0/7/3", id++, "&Aerosol Fraction Data", "BROWSEAERSOL", "Dispersibility Group"});
    e.push_back({"0/7/4", id++, "Respirable &Fraction Data", "BROWSERESP", "Dispersibility Group"});
    e.push_back({"0/8", id++, "Parameter &Set Data", "BROWSEPARAM"});
    e.push_back({"0/9", id++, "&Radial Distances - Nondisp. Acc. ", "BROWSERADIST", "(RADIST)"});
}

ui::MenuTable makeShellMenu()
{
    ui::MenuTable t;
    auto& e = t.entries;
    // The shell's Database Maintenance ids are 26753 to 26773.
    addDatabaseMaintenance(e, 26753, "&Packages-Release Data", "DATABASE_MAINTENANCE_PACKAGESRELEASE_DATA");
    e.push_back({"1", 26774, "&View/Edit Cases", "BROWSECASE"});
    e.push_back({"2", 26775, "&Calculations", "_CALCULATIONS", "", true});
    e.push_back({"2/0", 26776, "&Perform Calculation", "KM4CALC"});
    // Only the shell's System popup offers backup, restore and the database directory change; the
    // child's System popup offers reindexing and the input/output directory alone.
    e.push_back({"3", 26777, "&System", "_SYSTEM", "", true});
    e.push_back({"3/0", 26778, "&Make a Backup", "BACKUP"});
    e.push_back({"3/1", 26779, "Re&Store Backup", "RESTORE"});
    e.push_back({"3/2", 26780, "&Reindex All Files", "REINDEXALL"});
    // Blank entries take id 0 and no caption or symbol; the numbering still skips one id here,
    // going from 26780 to 26782.
    e.push_back({"3/3", 0, "", ""});
    e.push_back({"3/4", 26782, "&Set Default Input/Output directory", "SETIODIR"});
    e.push_back({"3/5", 26783, "Set &Default Database directory", "SETDBFDIR"});
    e.push_back({"4", 26784, "&Window", "_WINDOW", "", true});
    e.push_back({"4/0", 26785, "&Cascade", "WINDOWCASCADE"});
    e.push_back({"4/1", 26786, "&Tile", "WINDOWTILE"});
    e.push_back({"5", 26787, "&Help", "_HELP", "", true});
    e.push_back({"5/0", 26788, "&Index", "HELPINDEX"});
    e.push_back({"5/1", 26789, "&Contents", "HELPCONTENTS"});
    e.push_back({"5/2", 26790, "&Using Help", "HELPUSINGHELP"});
    e.push_back({"5/3", 26791, "&Support or errors?", "SUPPORTWINDOW"});
    e.push_back({"5/4", 0, "", ""});
    e.push_back({"5/5", 26793, "&About", "ABOUTDIALOG"});
    // Points at top-level popup 4, the Window popup.
    t.windowListPopup = 4;
    return t;
}

ui::MenuTable makeChildMenu()
{
    ui::MenuTable t;
    auto& e = t.entries;
    // The child's Database Maintenance ids are 26914 to 26934, apart from the shell's.
    addDatabaseMaintenance(e, 26914, "&Packages - Release Data", "DATABASE_MAINTENANCE_PACKAGES__RELEASE_DATA");
    e.push_back({"1", 26935, "&View/Edit Cases", "BROWSECASE"});
    e.push_back({"2", 26936, "&Calculations", "_CALCULATIONS", "", true});
    e.push_back({"2/0", 26937, "&Perform Calculation", "KM4CALC"});
    e.push_back({"3", 26938, "&System", "_SYSTEM", "", true});
    e.push_back({"3/0", 26939, "&Reindex All Files", "REINDEXALL", "", false, true});
    e.push_back({"3/1", 0, "", ""});
    e.push_back({"3/2", 26941, "&Set Default Input/Output directory", "SETIODIR"});
    // The Edit popup at index 4 moves the child's Window and Help popups to 5 and 6.
    e.push_back({"4", 26942, "&Edit", "EDIT", "Edit information", true, false, "Edit"});
    e.push_back({"4/0", 26943, "C&ut\tCTRL+X", "CUT", "Cut to clipboard"});
    e.push_back({"4/1", 26944, "&Copy\tCTRL+C", "COPY", "Copy to clipboard"});
    e.push_back({"4/2", 26945, "&Paste\tCTRL+V", "PASTE", "Paste from clipboard"});
    e.push_back({"4/3", 26946, "Cl&ear", "CLEAR", "Delete text"});
    e.push_back({"4/4", 0, "", ""});
    e.push_back({"4/5", 26948, "G&o To Top\tCTRL+Home", "GOTOP", "Go to first record"});
    e.push_back({"4/6", 26949, "Pre&vious", "SKIPPREVIOUS", "Go to previous record"});
    e.push_back({"4/7", 26950, "&Next", "SKIPNEXT", "Go to next record"});
    e.push_back({"4/8", 26951, "Go To &Bottom\tCTRL+End", "GOBOTTOM", "Go to last record"});
    e.push_back({"4/9", 0, "", ""});
    e.push_back({"4/10", 26953, "New", "NEWBUTTON"});
    e.push_back({"4/11", 26954, "Open", "EDITBUTTON"});
    e.push_back({"4/12", 26955, "Copy Record", "COPYBUTTON"});
    e.push_back({"4/13", 26956, "Save Case", "INPFILEBUTTON"});
    e.push_back({"4/14", 26957, "Delete", "DELETEBUTTON"});
    e.push_back({"4/15", 26958, "Print Records", "PRINTBUTTON"});
    e.push_back({"5", 26959, "&Window", "_WINDOW", "", true});
    e.push_back({"5/0", 26960, "&Cascade", "WINDOWCASCADE"});
    e.push_back({"5/1", 26961, "&Tile", "WINDOWTILE"});
    e.push_back({"6", 26962, "&Help", "_HELP", "", true});
    e.push_back({"6/0", 26963, "&Index", "HELPINDEX"});
    e.push_back({"6/1", 26964, "&Contents", "HELPCONTENTS"});
    e.push_back({"6/2", 26965, "&Using Help", "HELPUSINGHELP"});
    e.push_back({"6/3", 0, "", ""});
    e.push_back({"6/4", 26967, "&About", "ABOUTDIALOG"});
    // Index 5 is the child's Window popup.
    t.windowListPopup = 5;
    // Tool buttons carry the same ids as the Edit popup items, so a button and its menu item reach
    // the same command; the {0, 0, ""} entries divide the buttons into groups.
    t.toolBar = {
        {0, 0, ""},
        {100, 26953, "New"},
        {2, 26954, "Open"},
        {1, 26955, "Copy Record"},
        {125, 26956, "Save Input File"},
        {121, 26957, "Delete"},
        {5, 26958, "Print"},
        {0, 0, ""},
        {101, 26943, "Cut"},
        {31, 26944, "Copy"},
        {102, 26945, "Paste"},
        {0, 0, ""},
        {129, 26948, "Go Top"},
        {127, 26949, "Previous Record"},
        {128, 26950, "Next Record"},
        {130, 26951, "Go Bottom"},
    };
    // Binds the keys named after the tab in the captions to the same ids; Clear, Previous and Next
    // have no key.
    t.accelerators = {
        {QKeySequence(Qt::CTRL | Qt::Key_X), 26943},   {QKeySequence(Qt::CTRL | Qt::Key_C), 26944},
        {QKeySequence(Qt::CTRL | Qt::Key_V), 26945},   {QKeySequence(Qt::CTRL | Qt::Key_Home), 26948},
        {QKeySequence(Qt::CTRL | Qt::Key_End), 26951},
    };
    return t;
}
}  // namespace

const ui::MenuTable& vldxShellMenuTable()
{
    // A function-local static is built once, on first call, and the reference stays valid for the
    // whole run.
    static const ui::MenuTable table = makeShellMenu();
    return table;
}

const ui::MenuTable& vldxChildMenuTable()
{
    static const ui::MenuTable table = makeChildMenu();
    return table;
}

VldxShellMenu::VldxShellMenu(QObject* parent) : ui::CommandMenu(vldxShellMenuTable(), parent) {}

VldxChildMenu::VldxChildMenu(QObject* parent) : ui::CommandMenu(vldxChildMenuTable(), parent)
{
    // The Reindex item starts disabled in every child menu.
    disableItem(menuid::kChildReindex);
}

}  // namespace vldx::shell
