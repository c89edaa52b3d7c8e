// What every table's windows make of the data window family, one row per
// table: the shell's command and the browser's make-up, the delete question,
// Print Records, the record windows in their three modes and the broadcast
// each change sends. What a single table adds stands in its own test file.

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "field_lists.h"
#include "platform/runtime/files.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/table_text.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

// One row of expectations per table; every FamilyTablesTest body runs once per row through
// forEachTable, and the members with defaults are set only in rows whose table differs.
struct TableCase {
    const char* command;  // the shell's table command
    // Object name of the table's browser window; cutting its last seven characters, "BROWSER",
    // gives the prefix of the record windows' names, as in "ARATMZEDITWINDOW".
    const char* browser;
    // Table name passed to tables::findTable, serverOf and the record helpers; it can differ from
    // the browser's name, as RIDUDE does under AERSOLBROWSER.
    const char* serverClass;
    QString symbol;  // broadcast after a change, answered by the browser
    // Expected title of the browser window.
    QString caption;
    // Title of the edit window; the new window shows newCaption in mode "N" and mode "C" alike.
    QString editCaption;
    QString newCaption;
    std::vector<std::string> fields;  // of the columns, left to right; empty: the table's, in file order
    // One heading per column, compared with the caption of the column in the same position.
    QStringList headings;
    // Column widths in characters, compared with each column's widthChars.
    std::vector<int> widths;
    bool toolBar;                           // after set-up
    bool placesSubForm;                     // on every resize, rather than by layout
    QString deletePrompt;                   // for the first record in index order
    std::vector<std::string> newModeKeeps;  // new-window edits that keep their value after OK
    // Slot number that expectPrinted checks for Print Records, together with report, master and
    // index below.
    int slot;
    const char* report;
    const char* master;  // as the example database spells the files
    const char* index;
    // The browser must declare this close command and not the other one of CLOSEBUTTON and
    // CANCELBUTTON.
    QString closeCommand = QStringLiteral("CLOSEBUTTON");
    // Title of the delete question box.
    QString deleteTitle = QStringLiteral("Delete Record");
    int deletedByYes = 1;                           // records Yes on the first record marks
    std::vector<std::string> copyLeavesEmpty = {};  // new-window edits mode "C" does not fill
    // Fields whose column has an empty description; every column not listed here must have one.
    std::vector<std::string> columnsWithoutDescription = {};
};

// "RADIST-" and ":" give "RADIST-1:" and so on.
QStringList numberedHeadings(QStringList head, const QString& stem, int from, int to, const QString& tail)
{
    // Loops from from to to inclusive and appends to head, which is taken by value, so the
    // caller's list is untouched; "ACCDNT(" with 1 to 11 and "):" adds "ACCDNT(1):" through
    // "ACCDNT(11):".
    for (int n = from; n <= to; ++n) head << stem + QString::number(n) + tail;
    return head;
}

// Expands {width, count} runs in order: {{8, 2}, {19, 1}} gives 8, 8, 19; the SEVFRC row's runs
// add up to 2+1+1+8+1+11 = 24 widths, one for each of its 4 + 20 headings.
std::vector<int> widths(std::initializer_list<std::pair<int, int>> runs)  // {width, count}
{
    std::vector<int> out;
    for (const auto& [width, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), width);
    return out;
}

// Twenty-five parameter fields shared by the NORMAL row's fields and headings, so both lists keep
// one length and order; its three leading columns plus these make its 28 widths.
const std::vector<std::string> kNormalParams = {"FTZNR",  "FTZNS",  "FTZNU",   "VELR",  "VELS",  "VELU",   "CREWNO",
                                                "ADSTCW", "HANDNO", "STOPTIM", "MINST", "TIMZR", "FMINCL", "PDST",
                                                "RST",    "DTSTOR", "PDSTOR",  "RSTOR", "PPV",   "FRSHR",  "FCTST",
                                                "FTLFWY", "TCNTPR", "TCNTPS",  "TCNTPU"};

// Appends a colon to each name, turning "VELR" into "VELR:" for the NORMAL headings.
QStringList withColons(const std::vector<std::string>& fields)
{
    QStringList out;
    for (const std::string& f : fields) out << QString::fromStdString(f) + ":";
    return out;
}

// The rows are built once, on the first call, as a function-local static and returned by
// reference, so every test shares one vector.
const std::vector<TableCase>& tableCases()
{
    // Designated initializers must follow the declaration order, so rows that set closeCommand,
    // deleteTitle or the other defaulted members do so after index; the strings are compared
    // exactly, trailing spaces included as in NORMAL's newCaption, and symbol is PARAMETERS where
    // serverClass is DBPARAM.
    static const std::vector<TableCase> cases = {
        {.command = "BROWSEARATMZ",
         .browser = "ARATMZBROWSER",
         .serverClass = "ARATMZ",
         .symbol = "ARATMZ",
         .caption = "Accident rates for population densities",
         .editCaption = "Edit accident rates",
         .newCaption = "New accident rates",
         .fields = {},
         .headings = {"NMODE:", "Name:", "Description:", "ARATMZ-Rural zone:", "ARATMZ-Suburban zone:",
                      "ARATMZ-Urban zone:"},
         .widths = {10, 19, 12, 21, 24, 20},
         .toolBar = true,
         .placesSubForm = true,
         .deletePrompt = "EXAMPLE?",
         .newModeKeeps = {"CNM", "CDESCRIP"},
         .slot = 2,
         .report = "Aratmz",
         .master = "Aratmz.dbf",
         .index = "Aratmz.ntx"},
        {.command = "BROWSESEVFRC",
         .browser = "SEVFRCBROWSER",
         .serverClass = "SEVFRC",
         .symbol = "SEVFRC",
         .caption = "Severity fraction data",
         .editCaption = "Edit severity fraction data",
         .newCaption = "New severity fraction data",
         .fields = {},
         .headings = numberedHeadings({"NMODE:", "NPOP:", "Name:", "Nsev:"}, "SEVFRC-Sev.Cat:", 1, 20, ":"),
         .widths = widths({{8, 2}, {19, 1}, {8, 1}, {17, 8}, {18, 1}, {19, 11}}),
         .toolBar = false,
         .placesSubForm = true,
         // NM "1 " sorts before "10" and "2 ".
         .deletePrompt = "EXAMPLE/NM: 1/NPOP: 1?",
         .newModeKeeps = {},
         .slot = 15,
         .report = "Sevfrc",
         .master = "Sevfrc.dbf",
         .index = "Sevfrc.ntx",
         .columnsWithoutDescription = {"NSEV"}},
        {.command = "BROWSEPASQUILL",
         .browser = "PASQUILLBROWSER",
         .serverClass = "PASQUILL",
         .symbol = "PASQUILL",
         .caption = "Pasquill data",
         .editCaption = "Edit pasquill data",
         .newCaption = "New pasquill data",
         .fields = {},
         .headings = {"Name:", "PASQKAT:", "Release height:", "NAREAS:", "AREADA:", "DFLEV:"},
         .widths = {10, 11, 14, 11, 12, 12},
         .toolBar = false,
         .placesSubForm = false,
         .deletePrompt = "EXAMPLE/A?",
         .newModeKeeps = {"CPASQKAT"},
         .slot = 11,
         .report = "Pasquill",
         .master = "Pasquill.dbf",
         .index = "Pasquill.ntx",
         .deleteTitle = "Delete all Records with",
         // Every record of the data set's category.
         .deletedByYes = 4,
         .copyLeavesEmpty = {"CPASQKAT"}},
        {.command = "BROWSERADIST",
         .browser = "RADISTBROWSER",
         .serverClass = "RADIST",
         .symbol = "RADIST",
         .caption = "Radial dispersion data",
         .editCaption = "Edit Radial dispersion data",
         .newCaption = "New Radial dispersion data",
         .fields = {},
         .headings = numberedHeadings({"NRAD:", "NPOP:"}, "RADIST-", 1, 15, ":"),
         .widths = widths({{7, 2}, {10, 9}, {12, 5}, {11, 1}}),
         .toolBar = false,
         .placesSubForm = true,
         // The count right-aligned in two characters.
         .deletePrompt = " 3/1?",
         .newModeKeeps = {},
         .slot = 12,
         .report = "Radist",
         .master = "Radist.dbf",
         .index = "Radist.ntx"},
        {.command = "BROWSEPACKAGE",
         .browser = "PACKAGEBROWSER",
         .serverClass = "PACKAGE",
         .symbol = "PACKAGE",
         .caption = "Package data",
         .editCaption = "Edit package data",
         .newCaption = "New package data",
         .fields = {"PACKAGE", "LABMAT", "DESCRIP", "PKGSHP", "TIPKG", "FRGAMA", "FRNEUT", "PKGSIZ"},
         .headings = {"Package:", "LABMAT:", "Description:", "PKGSHP:", "TIPKG:", "FRGAMMA:", "FRNEUT:", "PKGSIZ:"},
         .widths = {12, 10, 20, 10, 9, 11, 11, 16},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "Package: AM241DRUMS?",
         .newModeKeeps = {},
         .slot = 9,
         .report = "Package",
         .master = "Package.dbf",
         .index = "Package.ntx"},
        {.command = "BROWSEMATERIAL",
         .browser = "MATERIALBROWSER",
         .serverClass = "MATERIAL",
         .symbol = "MATERIAL",
         .caption = "Material data (content of package)",
         .editCaption = "Edit material content",
         .newCaption = "New material content",
         .fields = join(join({"LABMAT", "DESCRIP", "LIBSAV", "IPCGRP", "CIPKG", "IDISP"}, numbered("RPCVAL", 1, 8)),
                        numbered("INGVAL", 1, 8)),
         // The inhalation factors' headings read RCP where the fields read RPC.
         .headings =
             numberedHeadings(numberedHeadings({"LABMAT:", "Description:", "LIBSAV:", "IPCGRP:", "CIPKG:", "IDISP:"},
                                               "RCPVAL(", 1, 8, "):"),
                              "INGVAL(", 1, 8, "):"),
         .widths = {10, 19, 9, 9, 10, 9, 13, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 10},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "LABMAT:AM241MAT/LIBSAV:AM241?",
         .newModeKeeps = {},
         .slot = 7,
         .report = "Material",
         .master = "Material.dbf",
         .index = "Material.ntx"},
        {.command = "BROWSEDBDEFINE",
         .browser = "DBDEFINEBROWSER",
         .serverClass = "DBDEFINE",
         .symbol = "DBDEFINE",
         .caption = "User-defined isotopic data",
         .editCaption = "DataWindow Caption",
         .newCaption = "DataWindow Caption",
         .fields = join({"ISONAM"}, numbered("ACCDNT", 1, 11)),
         .headings = numberedHeadings({"ISONAM:"}, "ACCDNT(", 1, 11, "):"),
         .widths = {12, 15, 13, 12, 12, 13, 13, 13, 13, 13, 14, 14},
         .toolBar = true,
         .placesSubForm = true,
         .deletePrompt = "AM241?",
         .newModeKeeps = {},
         .slot = 4,
         .report = "Define",
         .master = "Define.dbf",
         .index = "Define.ntx"},
        {.command = "BROWSERFRAC",
         .browser = "RFRACBROWSER",
         .serverClass = "RFRAC",
         .symbol = "RFRAC",
         .caption = "Release Fraction Data",
         .editCaption = "Edit release fraction data",
         .newCaption = "New release fraction data",
         .fields = {},
         .headings = numberedHeadings({"IPCGRP:", "NSEV:"}, "RFRAC-Sev.Cat:", 1, 20, ":"),
         .widths = {10, 8, 16, 16, 17, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 18, 19},
         .toolBar = false,
         .placesSubForm = false,
         .deletePrompt = "METAL/NSEV:  8?",
         .newModeKeeps = {"CIPCGRP"},
         .slot = 14,
         .report = "Rfrac",
         .master = "Rfrac.dbf",
         .index = "Rfrac.ntx"},
        {.command = "BROWSEAERSOL",
         .browser = "AERSOLBROWSER",
         .serverClass = "RIDUDE",
         .symbol = "RIDUDE",
         .caption = "Aerosol fraction data",
         .editCaption = "Edit aerosol fraction data",
         .newCaption = "New aerosol fraction data",
         .fields = {},
         .headings = numberedHeadings({"IDISP:", "NSEV:"}, "RIDUDE-Sev.Cat:", 1, 20, ":"),
         .widths = {7, 7, 18, 18, 18, 18, 17, 19, 17, 17, 18, 19, 20, 19, 19, 20, 20, 19, 19, 19, 19, 20},
         .toolBar = true,
         .placesSubForm = false,
         .deletePrompt = "IDISP:  1/ NSEV:  8?",
         .newModeKeeps = {},
         .slot = 1,
         .report = "Aersol",
         .master = "Aersol.dbf",
         .index = "Aersol.ntx",
         .closeCommand = "CANCELBUTTON"},
        {.command = "BROWSERESP",
         .browser = "RESPBROWSER",
         .serverClass = "RESP",
         .symbol = "RESP",
         .caption = "Respirable fraction data",
         .editCaption = "Edit resipirable fraction data",
         .newCaption = "New respirable fraction data",
         .fields = {},
         .headings = numberedHeadings({"IDISP:", "NSEV:"}, "RESP-Sev.Cat:", 1, 20, ":"),
         .widths = {8, 8, 15, 15, 15, 15, 15, 15, 15, 15, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 16, 17},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "IDISP:  1/NSEV:  8?",
         .newModeKeeps = {},
         .slot = 13,
         .report = "Resp",
         .master = "Resp.dbf",
         .index = "Resp.ntx"},
        {.command = "BROWSELINK",
         .browser = "LINKBROWSER",
         .serverClass = "LINK",
         .symbol = "LINK",
         .caption = "Link segment data",
         .editCaption = "Edit link segment data",
         .newCaption = "New link segment data",
         .fields = {"LINKNAME", "DESCRIP", "LMODE", "LDIST", "LSPED", "LPOPD", "LVDEN", "LARAT", "LZONE", "LTYPE"},
         .headings = {"Name:", "Description:", "LMODE:", "LDIST:", "LSPED:", "LPOPD:", "LVDEN:", "LARAT:", "LZONE:",
                      "LTYPE:"},
         .widths = {11, 20, 9, 9, 10, 9, 10, 9, 10, 9},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "FERRY-CROSS?",
         .newModeKeeps = {},
         .slot = 6,
         .report = "Links",
         .master = "Link.dbf",
         .index = "Link.ntx"},
        // The name, the table's last field, is the first column, without a colon.
        {.command = "BROWSENORMAL",
         .browser = "NORMALBROWSER",
         .serverClass = "NORMAL",
         .symbol = "NORMAL",
         .caption = "Normal Mode data",
         .editCaption = "Edit Normal Mode data",
         .newCaption = "New Norma Mode Data ",
         .fields = join({"NORMNAME", "NM", "DESCRIP"}, kNormalParams),
         .headings = QStringList{"Name", "NMODE:", "Description:"} + withColons(kNormalParams),
         .widths = {13, 9, 18, 10, 9, 9, 9, 8, 9, 10, 11, 10, 12, 8, 8, 10, 8, 8, 10, 11, 9, 9, 10, 10, 11, 12, 11, 10},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "Name: EXAMPLE Mode: 1?",
         .newModeKeeps = {},
         .slot = 8,
         .report = "Normal",
         .master = "Normal.dbf",
         .index = "Normal.ntx",
         .columnsWithoutDescription = {"NORMNAME"}},
        // The evacuation time, which has no edit in the browse form, last.
        {.command = "BROWSECOUNTRY",
         .browser = "COUNTRYBROWSER",
         .serverClass = "COUNTRY",
         .symbol = "COUNTRY",
         .caption = "Country specific data",
         .editCaption = "Edit country specific data",
         .newCaption = "New country specific data",
         .fields = {"COUNNAME", "DESCRIP", "POPDEN1", "POPDEN2", "POPDEN3", "RPD", "RR", "RS", "RU", "FNOATT", "ITRAIN",
                    "PKGSIZ1", "PKGSIZ2", "BDF", "XFARM", "CULVL", "BRATE", "EVAC"},
         .headings = {"Name:", "Description:", "POPDEN(1):", "POPDEN(2):", "POPDEN(3):", "RPD:", "RR:", "RS:", "RU:",
                      "FNOATT:", "ITRAIN:", "PKGSIZ1:", "PKGSIZ2:", "BDF:", "XFARM:", "CULVL:", "BRATE:", "EVACUATION"},
         .widths = {11, 18, 11, 12, 12, 8, 8, 8, 8, 10, 8, 10, 11, 8, 10, 9, 10, 14},
         .toolBar = true,
         .placesSubForm = true,
         .deletePrompt = "EXAMPLE?",
         .newModeKeeps = {"CBRATE"},
         .slot = 1,
         .report = "Country",
         .master = "Country.dbf",
         .index = "Country.ntx"},
        {.command = "BROWSEECONOMIC",
         .browser = "ECONOMICBROWSER",
         .serverClass = "ECONOMIC",
         .symbol = "ECONOMIC",
         .caption = "Economic data",
         .editCaption = "Edit economic data",
         .newCaption = "New economic data",
         .fields =
             join(join({"ECONNAME", "DESCRIP", "NSEV", "ECONF"}, numbered("ONSCST", 1, 4)), numbered("EMRCST", 1, 20)),
         .headings =
             numberedHeadings(numberedHeadings({"Name:", "Description:", "NSEV:", "ECONF:"}, "ONSCST(", 1, 4, "):"),
                              "EMRCST-Sev.Cat:", 1, 20, ":"),
         .widths = {11, 18, 7,  9,  12, 12, 12, 13, 18, 17, 18, 17, 17, 18,
                    17, 17, 19, 19, 19, 19, 19, 20, 19, 19, 19, 20, 20, 19},
         .toolBar = true,
         .placesSubForm = true,
         .deletePrompt = "EXAMPLE/NSEV:  8?",
         .newModeKeeps = {},
         .slot = 5,
         .report = "Economic",
         .master = "Economic.dbf",
         .index = "Economic.ntx"},
        {.command = "BROWSEPARAM",
         .browser = "PARAMBROWSER",
         .serverClass = "DBPARAM",
         .symbol = "PARAMETERS",
         .caption = "Parameter data",
         .editCaption = "Edit parameter data",
         .newCaption = "New parameter data",
         .fields = {"PARANAME", "DESCRIP", "IRNKC", "IUOPT", "ISEN", "NRAD", "NSEV", "NAREAS"},
         .headings = {"Name:", "Description:", "IRNKC:", "IUOPT:", "ISEN:", "NRAD:", "NSEV:", "NAREAS:"},
         .widths = {12, 19, 10, 9, 10, 9, 10, 11},
         .toolBar = false,
         .placesSubForm = true,
         .deletePrompt = "Data set: STANDARD?",
         .newModeKeeps = {},
         .slot = 10,
         .report = "Param",
         .master = "Param.dbf",
         .index = "Param.ntx"},
    };
    return cases;
}

// An explicit field list is used as given; an empty one means every field of the table description
// in its order, which headings and widths must then match one for one.
std::vector<std::string> columnFields(const TableCase& c)
{
    if (!c.fields.empty()) return c.fields;
    std::vector<std::string> out;
    // findTable's result is dereferenced without a check, so serverClass must name a known table.
    for (const auto& f : tables::findTable(c.serverClass)->fields) out.push_back(f.symbol);
    return out;
}

bool holds(const std::vector<std::string>& list, const std::string& name)
{
    // Linear search, which suits the few names these lists hold.
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Only Numeric counts; every other field type is handled as text by the helpers below.
bool isNumeric(const RecordFormEdit& e) { return e.spec->type == xbase::FieldType::Numeric; }

// What an edit shows when it holds nothing.
QString emptyText(const RecordFormEdit& e) { return isNumeric(e) ? QStringLiteral("0") : QString(); }

// A value of its own for the i-th edit that passes its field's checks:
// digits pass every picture, 7 lies in every range, 3 is a listed link mode.
std::string valueFor(const RecordFormEdit& e, std::size_t i)
{
    // LMODE is tested first, so even a numeric LMODE gets its listed mode rather than 7.
    if (e.control->field == "LMODE") return "3";
    if (isNumeric(e)) return "7";
    // Text edits get their one-based position cut to the field length: the 12th edit gets "12" in
    // a two-character field and "1" in a one-character field.
    return std::to_string(i + 1).substr(0, static_cast<std::size_t>(e.spec->length));
}

// An edit OK does not refuse when it is left empty.
bool mayStayEmpty(const RecordFormEdit& e)
{
    // An edit counts as optional only when no required flag, validation, range or minimum length
    // applies, with a minLength below zero read as no minimum; the tests change or empty only such
    // edits, so OK has nothing to refuse for them.
    return !e.spec->required && !e.spec->validation && !e.spec->hasRange() && e.spec->minLength < 0;
}

// Fixture for the family-wide tests, adding the per-table loop and a menu trigger to
// WindowsFixture.
class FamilyTablesTest : public WindowsFixture {
protected:
    template <class Body>
    void forEachTable(const Body& body)
    {
        // Runs body once for each TableCase row of tableCases().
        WindowsFixture::forEachTable(tableCases(), body);
    }

    // Triggers the item of `symbol` in `menu`; the browser it registered, or nullptr.
    ui::ChildWindow* trigger(const ui::CommandMenu& menu, const QString& symbol)
    {
        // Takes the last action whose objectName equals symbol, checks that it exists and is
        // enabled, triggers it, and returns the new window only when exactly one child window was
        // added; none or several give nullptr.
        QAction* item = nullptr;
        for (QAction* a : menu.commandActions())
            if (a->objectName() == symbol) item = a;
        EXPECT_NE(item, nullptr) << symbol.toStdString();
        if (!item) return nullptr;
        // A disabled item is reported as a failure but still triggered, so the rest of the check
        // runs.
        EXPECT_TRUE(item->isEnabled()) << symbol.toStdString();
        const std::size_t before = shell_->getChildWindows().size();
        item->trigger();
        const auto windows = shell_->getChildWindows();
        // The added window is taken to be the last one getChildWindows() lists.
        return windows.size() == before + 1 ? windows.back() : nullptr;
    }
};

TEST_F(FamilyTablesTest, EveryTableCommandOpensANewBrowserOfItsTable)
{
    forEachTable([&](const TableCase& c) {
        const QString command = QString::fromLatin1(c.command);
        // The shell menu's item for the table's command must open a browser of that table without
        // any box.
        ui::ChildWindow* opened = trigger(*shell_->shellMenu(), command);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->objectName(), QString::fromLatin1(c.browser));
        EXPECT_TRUE(dialogs_.boxes().empty());

        // The browser's child menu repeats the command; the shell answers it
        // with another browser, also when one of the table is open.
        ASSERT_NE(opened->childMenu(), nullptr);
        ui::ChildWindow* again = trigger(*opened->childMenu(), command);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->objectName(), QString::fromLatin1(c.browser));
        // A second, distinct browser opens, not the first brought forward.
        EXPECT_NE(again, opened);
    });
}

TEST_F(FamilyTablesTest, BrowserShowsTheTableUnderItsCaptionAndColumnsAndClosesByItsCommand)
{
    shell_->show();  // a hidden window gets its resize events only when shown
    forEachTable([&](const TableCase& c) {
        // dispatchCommand reports whether the shell handled the command; the browser it opens is
        // then the last window.
        ASSERT_TRUE(shell_->dispatchCommand(QString::fromLatin1(c.command)));
        auto* browser = lastWindow<DataBrowser>();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->objectName(), QString::fromLatin1(c.browser));
        EXPECT_EQ(browser->windowTitle(), c.caption);
        EXPECT_EQ(browser->toolBarEnabled(), c.toolBar);
        // otherClose is whichever of CLOSEBUTTON and CANCELBUTTON the table does not use; for
        // AERSOL, whose row uses CANCELBUTTON, it is CLOSEBUTTON.
        const QString otherClose = c.closeCommand == QLatin1String("CLOSEBUTTON") ? QStringLiteral("CANCELBUTTON")
                                                                                  : QStringLiteral("CLOSEBUTTON");
        EXPECT_TRUE(browser->commands().declares(c.closeCommand));
        EXPECT_FALSE(browser->commands().declares(otherClose));

        const std::vector<std::string> fields = columnFields(c);
        const auto& columns = browser->view().model().columns();
        // These ASSERTs stop the table's body before headings or widths are indexed past their
        // ends.
        ASSERT_EQ(columns.size(), fields.size());
        ASSERT_EQ(static_cast<std::size_t>(c.headings.size()), fields.size());
        ASSERT_EQ(c.widths.size(), fields.size());
        // The first row is the first record in index order, each column its field.
        EXPECT_EQ(rows(*browser), visibleRecords(c.serverClass));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(fields[i]);
            EXPECT_EQ(columns[i].field, fields[i]);
            EXPECT_EQ(columns[i].caption, c.headings[static_cast<int>(i)]);
            EXPECT_EQ(columns[i].widthChars, c.widths[i]);
            // A column lacks a description exactly when its field is listed in
            // columnsWithoutDescription.
            EXPECT_EQ(columns[i].description.isEmpty(), holds(c.columnsWithoutDescription, fields[i]));
            // The first row's cell, passed through ui::toTable, must equal the trimmed field of
            // the server's current record, the first in index order.
            EXPECT_EQ(ui::toTable(cell(*browser, 0, static_cast<int>(i))),
                      text::trim(browser->server().getString(fields[i])));
        }

        // At 700 by 500, a browser that places its sub-form on resize puts it at (10, 14) sized
        // 668 by 420; the others lay it out elsewhere, so only a differing top-left is checked.
        browser->resize(700, 500);
        if (c.placesSubForm)
            EXPECT_EQ(browser->subForm()->geometry(), QRect(10, 14, 668, 420));
        else
            EXPECT_NE(browser->subForm()->geometry().topLeft(), QPoint(10, 14));

        // The table's close command must unregister the browser.
        browser->commands().run(c.closeCommand);
        EXPECT_FALSE(registered(browser));
    });
}

TEST_F(FamilyTablesTest, DeleteAsksAboutTheCurrentRecordAndMarksItOnYesAndAnnouncesIt)
{
    forEachTable([&](const TableCase& c) {
        // Two browsers on the table, so the second shows whether it hears of the delete.
        DataBrowser* browser = openBrowser(c.browser);
        DataBrowser* other = openBrowser(c.browser);
        ASSERT_TRUE(browser && other);
        const int before = rows(*browser);
        // The record number before deleting, used at the end to reach the marked record.
        const std::uint32_t first = browser->server().recNo();

        // Answering No gives one Yes/No box with the table's title and prompt, and nothing changes
        // or is broadcast.
        dialogs_.answerBox(ui::AnswerNo);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        const auto boxes = dialogs_.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.deleteTitle);
        EXPECT_EQ(boxes[0].text, c.deletePrompt);
        EXPECT_EQ(boxes[0].type, ui::YesNoQuestionBox);
        EXPECT_EQ(visibleRecords(c.serverClass), before);
        EXPECT_EQ(rows(*other), before);
        EXPECT_TRUE(probe_->received.isEmpty());

        // Yes broadcasts the table's symbol once and drops the count by deletedByYes, 4 for
        // PASQUILL and 1 elsewhere, in the file and in both browsers.
        dialogs_.answerBox(ui::AnswerYes);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        EXPECT_EQ(probe_->received, QStringList{c.symbol});
        EXPECT_EQ(visibleRecords(c.serverClass), before - c.deletedByYes);
        EXPECT_EQ(rows(*browser), before - c.deletedByYes);
        // The other browser of the table heard of it.
        EXPECT_EQ(rows(*other), before - c.deletedByYes);
        // Only marked: the record is still in the file.
        tables::setDeletedHidden(false);
        auto server = vldx::testing::serverOf(c.serverClass);
        tables::setDeletedHidden(true);
        // goTo with the saved record number reaches the marked record, which isDeleted then
        // confirms.
        ASSERT_TRUE(server->goTo(first).isOk());
        EXPECT_TRUE(server->isDeleted());
    });
}

// A number another program stored that two places cannot show as it is
// (text, a fraction) is named as stored, not as the 0 or the rounding it reads as.
TEST_F(FamilyTablesTest, TheDeleteQuestionNamesANumberAsStored)
{
    // Each stored NORAD text with the prompt expected for it: "" and "7" are asked as " 0" and "
    // 7", while "ab", ".5" and "-1" appear exactly as stored.
    const struct {
        const char* stored;
        QString asked;
    } cases[] = {
        {"ab", QStringLiteral("ab/1?")}, {".5", QStringLiteral(".5/1?")}, {"-1", QStringLiteral("-1/1?")},
        {"", QStringLiteral(" 0/1?")},   {"7", QStringLiteral(" 7/1?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The server lives only in this block, so it is released before the browser opens on
            // the same file.
            auto server = vldx::testing::serverOf("RADIST");
            // Order 0 and the top record fix which record takes the stored text; commit writes it
            // before the browser reads.
            vldx::testing::expectOk(server->setOrder(0));
            vldx::testing::expectOk(server->goTop());
            vldx::testing::expectOk(server->putString("NORAD", c.stored));
            vldx::testing::expectOk(server->commit());
        }
        DataBrowser* browser = openBrowser("RADISTBROWSER");
        ASSERT_NE(browser, nullptr);
        // The browser is moved with goTo(1) before the question, whose prompt must name the stored
        // value.
        browser->view().goTo(1);
        // Answering No keeps the record for the next case, which overwrites NORAD again.
        dialogs_.answerBox(ui::AnswerNo);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].text, c.asked);
        // closeAll ends this case's windows, so the next case's browser reads the newly stored
        // value.
        closeAll();
    }
}

TEST_F(FamilyTablesTest, PrintWritesTheTablesSlotAndStartsTheReportWriterOnIt)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        browser->commands().run(QStringLiteral("PRINTBUTTON"));
        // expectPrinted checks the written slot and the report writer's start with the table's
        // report, master and index names.
        expectPrinted(c.slot, c.report, c.master, c.index);
    });
}

// The edit window on the browser's last record: one edit per field, each
// showing the record; Cancel undoes, OK writes and announces, and however
// the window closes it leaves the registry.
TEST_F(FamilyTablesTest, EditWindowShowsTheRecordWritesOnOkAndUndoesOnCancel)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        // GOBOTTOM puts the browser on its last record, whose number is kept to compare with the
        // window's server.
        browser->commands().run(QStringLiteral("GOBOTTOM"));
        const std::uint32_t recno = browser->server().recNo();
        const tables::TableDescription& table = *tables::findTable(c.serverClass);
        // Cutting the seven letters of "BROWSER" off gives the window prefix, so "AERSOLBROWSER"
        // names its window "AERSOLEDITWINDOW".
        const std::string prefix = std::string(c.browser).substr(0, std::string(c.browser).size() - 7);

        auto* cancelled = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(cancelled, nullptr);
        EXPECT_EQ(cancelled->windowTitle(), c.editCaption);
        EXPECT_EQ(cancelled->objectName().toStdString(), prefix + "EDITWINDOW");
        EXPECT_EQ(cancelled->server().recNo(), recno);
        // The edit window works on a server of its own, not the browser's.
        EXPECT_NE(&cancelled->server(), &browser->server());
        const auto& edits = cancelled->form().edits;
        ASSERT_EQ(edits.size(), table.fields.size());
        std::set<std::string> fields;
        const RecordFormEdit* changed = nullptr;  // a plain text edit, the last one
        for (const RecordFormEdit& e : edits) {
            SCOPED_TRACE(e.control->name);
            ASSERT_NE(e.spec, nullptr);
            EXPECT_NE(table.findField(e.control->field), nullptr);
            fields.insert(e.control->field);
            // Each edit shows its field of the record, compared after ui::toTable.
            EXPECT_EQ(ui::toTable(e.edit->text()), fieldOf(c.serverClass, recno, e.control->field));
            // changed ends as the last text edit that may stay empty and holds at least two
            // characters, so "12" fits and passes its checks.
            if (!isNumeric(e) && mayStayEmpty(e) && e.spec->length >= 2) changed = &e;
        }
        // Equal counts plus this set of distinct fields rule out two edits on one field.
        EXPECT_EQ(fields.size(), table.fields.size());
        ASSERT_NE(changed, nullptr);
        const std::string field = changed->control->field;
        const std::string old = fieldOf(c.serverClass, recno, field);
        // "12" typed and then Cancel: the field keeps its old value and nothing is broadcast.
        changed->edit->setText(QStringLiteral("12"));
        click(cancelled, "CANCELBUTTON");
        EXPECT_EQ(fieldOf(c.serverClass, recno, field), old);
        EXPECT_TRUE(probe_->received.isEmpty());
        EXPECT_FALSE(registered(cancelled));

        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        // The same edit is found by name in the new window's form.
        window->form().edit(changed->control->name)->setText(QStringLiteral("12"));
        click(window, "OKBUTTON");
        // OK writes "12" without any box and broadcasts the symbol once.
        EXPECT_TRUE(dialogs_.boxes().empty());
        EXPECT_EQ(fieldOf(c.serverClass, recno, field), "12");
        EXPECT_EQ(probe_->received, QStringList{c.symbol});
        EXPECT_FALSE(registered(window));
        const std::vector<std::string> columns = columnFields(c);
        const auto column = std::find(columns.begin(), columns.end(), field);
        // The browser cell is checked only when the changed field is one of its columns.
        if (column != columns.end()) {
            EXPECT_EQ(cell(*browser, browser->view().currentIndex().row(), static_cast<int>(column - columns.begin())),
                      QStringLiteral("12"));
        }

        // Closed from the frame, without OK or Cancel.
        auto* closed = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(closed, nullptr);
        // close() from the frame must unregister the window just as OK and Cancel do.
        closed->close();
        EXPECT_FALSE(registered(closed));
    });
}

// Mode "N": every edit starts empty; OK appends what was typed, announces
// it, and leaves the window open with every edit emptied but those the table
// keeps.
TEST_F(FamilyTablesTest, NewWindowAppendsAnnouncesAndEmptiesAllButWhatTheTableKeeps)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->cWhat(), QStringLiteral("N"));
        EXPECT_EQ(window->windowTitle(), c.newCaption);
        const auto& edits = window->form().edits;
        // One edit per field, each with its field's specification.
        const tables::TableDescription& table = *tables::findTable(c.serverClass);
        ASSERT_EQ(edits.size(), table.fields.size());
        std::map<std::string, std::string> typed;  // by field
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const RecordFormEdit& e = edits[i];
            ASSERT_NE(e.spec, nullptr) << e.control->name;
            ASSERT_NE(table.findField(e.control->field), nullptr) << e.control->name;
            // Each edit starts at emptyText: "0" for numeric edits, empty otherwise.
            EXPECT_EQ(e.edit->text(), emptyText(e)) << e.control->name;
            // typed, keyed by field, keeps one value per field, the same text put in the edit.
            typed[e.control->field] = valueFor(e, i);
            e.edit->setText(QString::fromStdString(typed[e.control->field]));
        }
        const std::uint32_t count = recordCount(c.serverClass);
        const int shown = rows(*browser);
        click(window, "OKBUTTON");
        // The message after an ASSERT is built only on failure, so front() is read only when a box
        // exists.
        ASSERT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
        // One record is appended: its record number is count + 1, and every field holds what was
        // typed.
        ASSERT_EQ(recordCount(c.serverClass), count + 1);
        ASSERT_EQ(typed.size(), table.fields.size());
        for (const auto& [field, value] : typed) EXPECT_EQ(fieldOf(c.serverClass, count + 1, field), value) << field;
        EXPECT_EQ(probe_->received, QStringList{c.symbol});
        EXPECT_EQ(rows(*browser), shown + 1);

        // In mode "N" the window stays open, registered and under the same title.
        EXPECT_FALSE(window->isEnded());
        EXPECT_TRUE(registered(window));
        EXPECT_EQ(window->windowTitle(), c.newCaption);
        // The next record: the key again and what the checks ask for are typed;
        // the rest is what the window still holds.
        std::map<std::string, std::string> second;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const RecordFormEdit& e = edits[i];
            SCOPED_TRACE(e.control->name);
            const std::string& field = e.control->field;
            // newModeKeeps names edits, so the lookup uses the control name, not the field.
            const bool kept = holds(c.newModeKeeps, e.control->name);
            // Kept edits still show the first record's values; the rest show their empty text.
            EXPECT_EQ(ui::toTable(e.edit->text()), kept ? typed[field] : ui::toTable(emptyText(e)));
            second[field] = kept ? typed[field] : ui::toTable(emptyText(e));
            // The first edit, taken as the key, and every edit that must not stay empty are
            // retyped with the first record's values; the others go in empty or as kept.
            if (!kept && (i == 0 || !mayStayEmpty(e))) {
                second[field] = typed[field];
                e.edit->setText(QString::fromStdString(typed[field]));
            }
        }
        // The same key again is a second record, not a refusal.
        probe_->received.clear();
        click(window, "OKBUTTON");
        ASSERT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
        // The same key and values give record count + 2, not a refusal.
        ASSERT_EQ(recordCount(c.serverClass), count + 2);
        for (const auto& [field, value] : second) EXPECT_EQ(fieldOf(c.serverClass, count + 2, field), value) << field;
        EXPECT_EQ(probe_->received, QStringList{c.symbol});
    });
}

// Mode "C": the window starts from the browser's record; Cancel appends
// nothing, OK appends the copy, announces it and closes.
TEST_F(FamilyTablesTest, CopyWindowAppendsTheCurrentRecordAndCloses)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        // source is the browser's current record, which the copy must reproduce.
        const std::uint32_t source = browser->server().recNo();
        const std::uint32_t count = recordCount(c.serverClass);

        auto* cancelled = command<RecordNewWindow>(browser, "COPYBUTTON");
        ASSERT_NE(cancelled, nullptr);
        // Cancel in a copy window appends nothing, sends nothing and unregisters it.
        click(cancelled, "CANCELBUTTON");
        EXPECT_EQ(recordCount(c.serverClass), count);
        EXPECT_TRUE(probe_->received.isEmpty());
        EXPECT_FALSE(registered(cancelled));

        auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->cWhat(), QStringLiteral("C"));
        EXPECT_EQ(window->windowTitle(), c.newCaption);
        // Each edit shows the source's field except those in copyLeavesEmpty, which start empty
        // and are filled here with the source value through ui::fromTable so the copy equals the
        // source.
        for (const RecordFormEdit& e : window->form().edits) {
            SCOPED_TRACE(e.control->name);
            const std::string value = fieldOf(c.serverClass, source, e.control->field);
            if (holds(c.copyLeavesEmpty, e.control->name)) {
                EXPECT_EQ(e.edit->text(), emptyText(e));
                e.edit->setText(ui::fromTable(value));
            } else {
                EXPECT_EQ(ui::toTable(e.edit->text()), value);
            }
        }
        click(window, "OKBUTTON");
        ASSERT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
        ASSERT_EQ(recordCount(c.serverClass), count + 1);
        // Every field of the appended record must equal the source's.
        for (const auto& f : tables::findTable(c.serverClass)->fields)
            EXPECT_EQ(fieldOf(c.serverClass, count + 1, f.symbol), fieldOf(c.serverClass, source, f.symbol))
                << f.symbol;
        EXPECT_EQ(probe_->received, QStringList{c.symbol});
        // Mode "C" ends its window on OK, unlike mode "N".
        EXPECT_TRUE(window->isEnded());
        EXPECT_FALSE(registered(window));
    });
}

// Two browsers on one record: after one deleted it, the other stands on a
// row it shows (or on none) and opens only that; an edit window still on the
// deleted record refuses OK.
TEST_F(FamilyTablesTest, ABrowserActsOnlyOnWhatItShowsAfterAnotherDeletedItsRecord)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* deleting = openBrowser(c.browser);
        DataBrowser* other = openBrowser(c.browser);
        ASSERT_TRUE(deleting && other);
        // Both browsers stand on one record; stale is opened on it through the other browser
        // before the first deletes it with Yes.
        auto* stale = command<RecordEditWindow>(other, "EDITBUTTON");
        ASSERT_NE(stale, nullptr);
        const std::uint32_t deleted = other->server().recNo();
        dialogs_.answerBox(ui::AnswerYes);
        deleting->commands().run(QStringLiteral("DELETEBUTTON"));
        // The delete question's box is cleared, so the count below sees only stale's refusal.
        dialogs_.clear();

        ui::BrowseView& view = other->view();
        // With nothing left to show, the other browser's server is at end of file; otherwise it
        // stands on a shown, undeleted record that its view selects, and EDITBUTTON opens a new
        // window there.
        if (rows(*other) == 0) {
            EXPECT_TRUE(other->server().eof());
        } else {
            EXPECT_NE(other->server().recNo(), deleted);
            EXPECT_FALSE(other->server().isDeleted());
            EXPECT_EQ(view.currentIndex().row(), view.model().rowOf(other->server().recNo()));
            auto* opened = command<RecordEditWindow>(other, "EDITBUTTON");
            ASSERT_NE(opened, nullptr);
            EXPECT_NE(opened, stale);
            EXPECT_EQ(opened->server().recNo(), other->server().recNo());
        }

        const std::uint32_t count = recordCount(c.serverClass);
        // OK in the stale window brings one box mentioning "deleted", keeps the window, appends
        // nothing and sends nothing beyond the delete's broadcast.
        stale->okButton();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("deleted"))) << u8(dialogs_.boxes()[0].text);
        EXPECT_TRUE(registered(stale));
        EXPECT_EQ(recordCount(c.serverClass), count);
        EXPECT_TRUE(probe_->received.contains(c.symbol));
        EXPECT_EQ(probe_->received.count(c.symbol), 1);  // the delete's only

        // A change moved away from is refused the same way, not written into the deleted record.
        const auto& edits = stale->form().edits;
        // Picks the first text edit that may stay empty and has at least two characters, the same
        // kind the other tests change.
        const auto changed = std::find_if(edits.begin(), edits.end(), [](const RecordFormEdit& e) {
            return e.spec && !isNumeric(e) && mayStayEmpty(e) && e.spec->length >= 2;
        });
        ASSERT_NE(changed, edits.end());
        const std::string before = fieldOf(c.serverClass, deleted, changed->control->field);
        dialogs_.clear();
        changed->edit->setText(QStringLiteral("12"));
        // SKIPNEXT with a change pending is refused with the same kind of box and leaves the
        // deleted record's field as it was.
        stale->commands().run(QStringLiteral("SKIPNEXT"));
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("deleted"))) << u8(dialogs_.boxes()[0].text);
        EXPECT_EQ(fieldOf(c.serverClass, deleted, changed->control->field), before);
    });
}

// Two edit windows on one record: the first saves a change of two fields,
// the second a change of one of them. The second OK is refused with a box
// that names the table and says what each answer does; whatever the answer
// the window keeps the user's values, and its next OK writes only the field
// the user changed onto the record as it is now, so that the other change
// stays in the field the user did not touch. Yes also opens the record as it
// is now beside it, under a caption that tells the two apart.
TEST_F(FamilyTablesTest, TwoEditWindowsOnOneRecordLoseNothingWhicheverTheAnswer)
{
    forEachTable([&](const TableCase& c) {
        // Runs No and then Yes, each on fresh windows that closeAll ends at the end of the run.
        for (const int answer : {ui::AnswerNo, ui::AnswerYes}) {
            SCOPED_TRACE(answer == ui::AnswerYes ? "Yes" : "No");
            DataBrowser* browser = openBrowser(c.browser);
            ASSERT_NE(browser, nullptr);
            const std::uint32_t recno = browser->server().recNo();
            auto* theirs = command<RecordEditWindow>(browser, "EDITBUTTON");
            auto* mine = command<RecordEditWindow>(browser, "EDITBUTTON");
            ASSERT_TRUE(theirs && mine && theirs->server().recNo() == recno && mine->server().recNo() == recno);
            // Names and fields of every optional edit of at least two characters, in form order;
            // only the first two are used.
            std::vector<std::string> names, fields;
            for (const RecordFormEdit& e : theirs->form().edits) {
                if (e.spec && mayStayEmpty(e) && e.spec->length >= 2) {
                    names.push_back(e.control->name);
                    fields.push_back(e.control->field);
                }
            }
            ASSERT_GE(names.size(), 2u);
            // untouched is the stored value of the second field before any save; shownUntouched is
            // what mine shows for it.
            const std::string untouched = fieldOf(c.serverClass, recno, fields[1]);
            const QString shownUntouched = mine->form().edit(names[1])->text();

            // Values of their own for each answer, so that the second run sees a change.
            const auto value = [answer](int n) { return std::to_string(n * 10 + (answer == ui::AnswerYes ? n : 2)); };
            const auto shown = [&](int n) { return QString::fromStdString(value(n)); };
            theirs->form().edit(names[0])->setText(shown(1));
            theirs->form().edit(names[1])->setText(shown(3));
            click(theirs, "OKBUTTON");
            ASSERT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);
            // Stops when the stored value already equals value(3), which would hide theirs'
            // change.
            ASSERT_NE(untouched, value(3));

            // The answer is set before mine's OK, which theirs' save has made stale.
            dialogs_.answerBox(answer);
            mine->form().edit(names[0])->setText(shown(5));
            click(mine, "OKBUTTON");
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            const ui::DialogRequest box = dialogs_.boxes()[0];
            EXPECT_EQ(box.title, QStringLiteral("Database Error!"));
            EXPECT_EQ(box.type, ui::YesNoQuestionBox);
            EXPECT_TRUE(box.text.contains(QStringLiteral("changed by another user or window"))) << u8(box.text);
            EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.serverClass))) << u8(box.text);
            EXPECT_TRUE(box.text.contains(QStringLiteral("\n%1: changed since it was read, by another window or user")
                                              .arg(QString::fromStdString(files::fileNameOf(mine->server().path())))))
                << u8(box.text);
            EXPECT_TRUE(box.text.contains(QStringLiteral("Either way your values stay here, and OK then saves only "
                                                         "the fields you changed onto the record as it is now")))
                << u8(box.text);
            // After the refusal the file holds theirs' values, 12 and 32 in the No run, and
            // nothing of mine.
            EXPECT_EQ(fieldOf(c.serverClass, recno, fields[0]), value(1));
            EXPECT_EQ(fieldOf(c.serverClass, recno, fields[1]), value(3));
            EXPECT_TRUE(registered(mine));
            // mine keeps its typed value for the first field and its old display for the second.
            EXPECT_EQ(mine->form().edit(names[0])->text(), shown(5));
            EXPECT_EQ(mine->form().edit(names[1])->text(), shownUntouched);

            // The newest child window: on Yes a read-only view of the record as stored, titled
            // with " (as saved now)" and with OK disabled; on No still mine.
            auto* now = dynamic_cast<RecordEditWindow*>(shell_->getChildWindows().back());
            if (answer == ui::AnswerYes) {
                ASSERT_TRUE(now && now != mine && now != theirs);
                EXPECT_EQ(now->windowTitle(), mine->windowTitle() + QStringLiteral(" (as saved now)"));
                EXPECT_EQ(now->form().edit(names[0])->text(), shown(1));
                EXPECT_EQ(now->form().edit(names[1])->text(), shown(3));
                // Nothing is saved there: the user's values are here.
                for (const RecordFormEdit& e : now->form().edits) EXPECT_TRUE(e.edit->isReadOnly());
                EXPECT_FALSE(now->form().okButton->isEnabled());
            } else {
                EXPECT_EQ(now, mine);
            }

            // The record as it is now, with the one field the user changed.
            std::map<std::string, std::string> expected = recordOf(c.serverClass, recno);
            expected[fields[0]] = value(5);
            dialogs_.clear();
            // The second OK saves without a box and closes mine; the second field keeps theirs'
            // value.
            click(mine, "OKBUTTON");
            EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);
            EXPECT_FALSE(registered(mine));
            EXPECT_EQ(fieldOf(c.serverClass, recno, fields[1]), value(3)) << "the other change was lost";
            EXPECT_EQ(recordOf(c.serverClass, recno), expected);
            // On Yes the read-only window follows the merged record: 55 and 33.
            if (answer == ui::AnswerYes) {
                EXPECT_EQ(now->form().edit(names[0])->text(), shown(5)) << "the record as saved now is the merge";
                EXPECT_EQ(now->form().edit(names[1])->text(), shown(3));
            }
            closeAll();
        }
    });
}

// Once told of another change, OK writes the user's fields onto the record
// as it is at that OK: others may go on changing other fields meanwhile and
// the save still goes through, keeping their change; only a change of a
// field the user changed brings the box again, with nothing written, and the
// OK after it saves.
TEST_F(FamilyTablesTest, AfterTheChangedBoxOkSavesThoughOthersKeepChangingOtherFields)
{
    forEachTable([&](const TableCase& c) {
        // Two runs: others change another field again, or the user's own field again.
        for (const bool sameField : {false, true}) {
            SCOPED_TRACE(sameField ? "they change the user's field again" : "they change another field again");
            DataBrowser* browser = openBrowser(c.browser);
            ASSERT_NE(browser, nullptr);
            const std::uint32_t recno = browser->server().recNo();
            auto* theirs = command<RecordEditWindow>(browser, "EDITBUTTON");
            auto* mine = command<RecordEditWindow>(browser, "EDITBUTTON");
            ASSERT_TRUE(theirs && mine);
            std::vector<std::string> names, fields;
            for (const RecordFormEdit& e : mine->form().edits) {
                if (e.spec && mayStayEmpty(e) && e.spec->length >= 2) {
                    names.push_back(e.control->name);
                    fields.push_back(e.control->field);
                }
            }
            ASSERT_GE(names.size(), 2u);
            // Another program's save of one field, as the file then holds it.
            const auto othersSave = [&](std::size_t i, const std::string& value) {
                auto other = vldx::testing::serverOf(c.serverClass);
                ASSERT_TRUE(other && other->goTo(recno).isOk() && other->putString(fields[i], value).isOk());
                vldx::testing::expectOk(other->commit());
            };

            // Values of their own for each run, so that the second sees a change.
            const auto value = [sameField](int n) { return std::to_string(n * 10 + (sameField ? 1 : 2)); };
            theirs->form().edit(names[1])->setText(QString::fromStdString(value(1)));
            click(theirs, "OKBUTTON");
            ASSERT_TRUE(dialogs_.boxes().empty());
            mine->form().edit(names[0])->setText(QString::fromStdString(value(5)));
            // Mine's first OK is refused with a "Database Error!" box, since theirs has saved in
            // between.
            click(mine, "OKBUTTON");
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            ASSERT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));

            dialogs_.clear();
            // After the box, others change fields[0], the user's field, when sameField, and
            // fields[1] otherwise.
            othersSave(sameField ? 0 : 1, value(2));
            // expected is read after others' save, so it holds their change.
            std::map<std::string, std::string> expected = recordOf(c.serverClass, recno);
            click(mine, "OKBUTTON");
            // A new change to the user's own field brings the box again and writes nothing; the
            // next OK then saves.
            if (sameField) {
                ASSERT_EQ(dialogs_.boxes().size(), 1u) << "their change of the user's field went unseen";
                EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("changed by another user or window")))
                    << u8(dialogs_.boxes()[0].text);
                EXPECT_EQ(recordOf(c.serverClass, recno), expected) << "something was written";
                EXPECT_TRUE(registered(mine));
                dialogs_.clear();
                click(mine, "OKBUTTON");
            }
            EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes()[0].text);
            EXPECT_FALSE(registered(mine));
            // In both runs only the user's field differs from expected; in the other-field run
            // fields[1] keeps "22" and fields[0] becomes "52".
            expected[fields[0]] = value(5);
            EXPECT_EQ(recordOf(c.serverClass, recno), expected);
            closeAll();
        }
    });
}

// The record as saved now follows what is stored: a save through another
// window shows in it, and it ends with the record's deletion.
TEST_F(FamilyTablesTest, TheRecordAsSavedNowShowsWhatIsStoredUntilItIsDeleted)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* theirs = command<RecordEditWindow>(browser, "EDITBUTTON");
        auto* mine = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_TRUE(theirs && mine);
        // First edit that may stay empty and has at least two characters; numeric edits are not
        // excluded here.
        const auto first =
            std::find_if(mine->form().edits.begin(), mine->form().edits.end(),
                         [](const RecordFormEdit& e) { return e.spec && mayStayEmpty(e) && e.spec->length >= 2; });
        ASSERT_NE(first, mine->form().edits.end());
        const std::string name = first->control->name;
        // theirs saves "12"; mine types "34" and its OK is refused, Yes opening the record as
        // saved now.
        theirs->form().edit(name)->setText(QStringLiteral("12"));
        click(theirs, "OKBUTTON");
        mine->form().edit(name)->setText(QStringLiteral("34"));
        dialogs_.answerBox(ui::AnswerYes);
        click(mine, "OKBUTTON");
        auto* now = lastWindow<RecordEditWindow>();
        ASSERT_TRUE(now && now != mine);
        ASSERT_EQ(now->form().edit(name)->text(), QStringLiteral("12"));

        // A move or OK there is none: it stays on its record, unchanged.
        now->commands().run(QStringLiteral("SKIPNEXT"));
        now->okButton();
        EXPECT_EQ(now->form().edit(name)->text(), QStringLiteral("12"));
        EXPECT_TRUE(registered(now));

        // Mine's next OK saves "34"; the as-saved window follows to "34" and its title keeps the
        // suffix only once.
        dialogs_.clear();
        click(mine, "OKBUTTON");
        ASSERT_FALSE(registered(mine));
        EXPECT_EQ(now->form().edit(name)->text(), QStringLiteral("34"));
        EXPECT_EQ(now->windowTitle().count(QStringLiteral("(as saved now)")), 1);

        // Deleting the record through the browser must close the as-saved window.
        dialogs_.answerBox(ui::AnswerYes);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        EXPECT_FALSE(registered(now)) << "the record as saved now outlived the record";
    });
}

// Every edit window opens with the focus in its first edit, also where its
// buttons come first in the Tab order: on OK, Enter would save unchanged.
TEST_F(FamilyTablesTest, EditWindowOpensWithTheFocusInItsFirstEdit)
{
    shell_->show();
    // The shell is made active so focusWidget reports the form's focus.
    QApplication::setActiveWindow(shell_.get());
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->form().edits.empty());
        // The first edit holds the focus, not OK, so Enter right after opening does not save.
        EXPECT_EQ(QApplication::focusWidget(), window->form().edits.front().edit);
    });
}

// Enter on Cancel cancels, as a click on it does: the copy window appends
// nothing and closes.
TEST_F(FamilyTablesTest, EnterOnCancelAppendsNothing)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        const std::uint32_t count = recordCount(c.serverClass);
        auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
        ASSERT_NE(window, nullptr);
        // Focus goes to Cancel and Return is pressed on it, which must act like a click.
        QPushButton* cancel = window->form().cancelButton;
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        EXPECT_EQ(recordCount(c.serverClass), count);
        EXPECT_FALSE(registered(window));
        EXPECT_TRUE(probe_->received.isEmpty());
    });
}

// A new-record window opens with the focus in an empty field that may be
// required: a menu that opens, another window clicked or another program
// taking the focus checks nothing.
TEST_F(FamilyTablesTest, AFieldIsCheckedOnlyWhenTheFocusMovesWithinItsWindow)
{
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(window, nullptr);
        // The focus widget is a line edit inside the new window, the field a check would look at.
        auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(window->isAncestorOf(first));

        // FocusOut events with popup, menu bar and active-window reasons go straight to the first
        // edit; none of them may bring a check box.
        for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MenuBarFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent leave(QEvent::FocusOut, reason);
            QCoreApplication::sendEvent(first, &leave);
        }
        // A click in the browser's viewport takes the focus out of the window; still no box
        // appears.
        QTest::mouseClick(browser->view().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_NE(QApplication::focusWidget(), first);
        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().empty() ? QString() : dialogs_.boxes()[0].text);
    });
}

TEST_F(FamilyTablesTest, BrowserRefreshesOnItsOwnSymbolOnly)
{
    forEachTable([&](const TableCase& c) {
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        const int before = rows(*browser);
        // The table's first Character field receives "ZZZ" in an appended record.
        std::string textField;
        for (const auto& f : tables::findTable(c.serverClass)->fields)
            if (textField.empty() && f.type == xbase::FieldType::Character) textField = f.symbol;
        ASSERT_NE(appendRecord(c.serverClass, textField, "ZZZ"), 0u);
        // another always differs from the table's own symbol; LINKIN is used only for the LINK
        // row.
        const QString another = c.symbol == "LINK" ? QStringLiteral("LINKIN") : QStringLiteral("LINK");
        shell_->broadcastMessage(probe_, another);
        // Another table's symbol leaves the rows as they were; the table's own adds the appended
        // row.
        EXPECT_EQ(rows(*browser), before);
        shell_->broadcastMessage(probe_, c.symbol);
        EXPECT_EQ(rows(*browser), before + 1);
    });
}

}  // namespace
}  // namespace vldx::windows::testing
