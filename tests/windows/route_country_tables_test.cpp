// The five tables of the route, country, economic and parameter windows as
// the data window family shows them, one row per table: the browser's make-up,
// the delete question, what mode "N" keeps, the broadcast symbol, the report
// slot, and the record windows.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "field_lists.h"
#include "windows_fixture.h"
#include "platform/ui/table_text.h"
#include "tables/registry.h"
#include "support/status_check.h"

namespace vldx::windows::testing {
namespace {

struct TableCase {
  // Window class name handed to openBrowser; every test opens its windows through it.
  const char* browser;
  // Table name looked up in the registry and passed to createServer, recordCount and fieldOf; for
  // the parameter table it differs from the broadcast symbol (DBPARAM against PARAMETERS).
  const char* serverClass;
  QString symbol;  // broadcast after a change, answered by the browser
  QString caption;
  QString editCaption;
  QString newCaption;
  std::vector<std::string> columns;  // the fields, left to right
  // Parallel to columns: the i-th heading and the i-th width belong to the i-th field, and the
  // browser test compares them by that index.
  QStringList headings;
  std::vector<int> widths;
  bool toolBar;          // after set-up
  QString deletePrompt;  // for the first record in index order
  std::vector<std::string> newModeKeeps;  // new-window edits that keep their value after OK
  // Report slot number checked by expectPrinted together with the report name and the master and
  // index files below.
  int slot;
  const char* report;
  const char* master;  // as the example database spells the files
  const char* index;
};

// Appends a colon to each field name, so "VELR" becomes "VELR:"; it gives the headings of the
// NORMAL parameter columns.
QStringList withColons(const std::vector<std::string>& fields)
{
  QStringList out;
  for (const std::string& f : fields) out << QString::fromStdString(f) + ":";
  return out;
}

// The 25 parameter fields that follow name, mode and description in the NORMAL table, giving its
// 28 columns and 28 widths.
const std::vector<std::string> kNormalParams = {
    "FTZNR", "FTZNS",  "FTZNU",  "VELR",  "VELS",   "VELU",   "CREWNO", "ADSTCW", "HANDNO",
    "STOPTIM", "MINST", "TIMZR", "FMINCL", "PDST",  "RST",    "DTSTOR", "PDSTOR", "RSTOR",
    "PPV",   "FRSHR",  "FCTST",  "FTLFWY", "TCNTPR", "TCNTPS", "TCNTPU"};

// Built afresh on each call, in the order link, normal, country, economic, parameters; each prompt
// names the first record in index order of the example data.
std::vector<TableCase> tableCases()
{
  // Economic headings: 4 plain ones, 4 numbered ONSCST ones and 20 EMRCST ones, 28 in all to match
  // its 28 widths.
  QStringList economicHeadings{"Name:", "Description:", "NSEV:", "ECONF:"};
  for (int k = 1; k <= 4; ++k) economicHeadings << QStringLiteral("ONSCST(%1):").arg(k);
  // The number sits between two colons, for example "EMRCST-Sev.Cat:7:".
  for (int k = 1; k <= 20; ++k) economicHeadings << QStringLiteral("EMRCST-Sev.Cat:%1:").arg(k);

  return {
      {"LINKBROWSER", "LINK", "LINK", "Link segment data", "Edit link segment data", "New link segment data",
       {"LINKNAME", "DESCRIP", "LMODE", "LDIST", "LSPED", "LPOPD", "LVDEN", "LARAT", "LZONE", "LTYPE"},
       {"Name:", "Description:", "LMODE:", "LDIST:", "LSPED:", "LPOPD:", "LVDEN:", "LARAT:", "LZONE:", "LTYPE:"},
       {11, 20, 9, 9, 10, 9, 10, 9, 10, 9},
       false,
       "FERRY-CROSS?",
       {},
       6, "Links", "Link.dbf", "Link.ntx"},
      // The name, the table's last field, is the first column, without a colon.
      {"NORMALBROWSER", "NORMAL", "NORMAL", "Normal Mode data", "Edit Normal Mode data", "New Norma Mode Data ",
       join({"NORMNAME", "NM", "DESCRIP"}, kNormalParams),
       QStringList{"Name", "NMODE:", "Description:"} + withColons(kNormalParams),
       {13, 9, 18, 10, 9, 9, 9, 8, 9, 10, 11, 10, 12, 8, 8, 10, 8, 8, 10, 11, 9, 9, 10, 10, 11, 12, 11, 10},
       false,
       "Name: EXAMPLE Mode: 1?",
       {},
       8, "Normal", "Normal.dbf", "Normal.ntx"},
      // The evacuation time, which has no edit in the browse form, last.
      {"COUNTRYBROWSER", "COUNTRY", "COUNTRY", "Country specific data", "Edit country specific data",
       "New country specific data",
       {"COUNNAME", "DESCRIP", "POPDEN1", "POPDEN2", "POPDEN3", "RPD", "RR", "RS", "RU", "FNOATT", "ITRAIN",
        "PKGSIZ1", "PKGSIZ2", "BDF", "XFARM", "CULVL", "BRATE", "EVAC"},
       {"Name:", "Description:", "POPDEN(1):", "POPDEN(2):", "POPDEN(3):", "RPD:", "RR:", "RS:", "RU:", "FNOATT:",
        "ITRAIN:", "PKGSIZ1:", "PKGSIZ2:", "BDF:", "XFARM:", "CULVL:", "BRATE:", "EVACUATION"},
       {11, 18, 11, 12, 12, 8, 8, 8, 8, 10, 8, 10, 11, 8, 10, 9, 10, 14},
       true,
       "EXAMPLE?",
       {"CBRATE"},
       1, "Country", "Country.dbf", "Country.ntx"},
      {"ECONOMICBROWSER", "ECONOMIC", "ECONOMIC", "Economic data", "Edit economic data", "New economic data",
       join(join({"ECONNAME", "DESCRIP", "NSEV", "ECONF"}, numbered("ONSCST", 1, 4)), numbered("EMRCST", 1, 20)),
       economicHeadings,
       {11, 18, 7, 9, 12, 12, 12, 13, 18, 17, 18, 17, 17, 18, 17, 17, 19, 19, 19, 19, 19, 20, 19, 19, 19, 20, 20, 19},
       true,
       "EXAMPLE/NSEV:  8?",
       {},
       5, "Economic", "Economic.dbf", "Economic.ntx"},
      {"PARAMBROWSER", "DBPARAM", "PARAMETERS", "Parameter data", "Edit parameter data", "New parameter data",
       {"PARANAME", "DESCRIP", "IRNKC", "IUOPT", "ISEN", "NRAD", "NSEV", "NAREAS"},
       {"Name:", "Description:", "IRNKC:", "IUOPT:", "ISEN:", "NRAD:", "NSEV:", "NAREAS:"},
       {12, 19, 10, 9, 10, 9, 10, 11},
       false,
       "Data set: STANDARD?",
       {},
       10, "Param", "Param.dbf", "Param.ntx"},
  };
}

// False when the table has no such field, so callers treat an unknown field as text.
bool isNumeric(const std::string& serverClass, const std::string& field)
{
  const tables::FieldDescription* f = tables::findTable(serverClass)->findField(field);
  return f && f->type == xbase::FieldType::Numeric;
}

// A value of its own for the i-th edit that passes the field's checks.
std::string valueFor(const std::string& serverClass, const std::string& field, std::size_t i)
{
  // The link window accepts only modes 1 to 11, so a numbered value could fail its check.
  if (field == "LMODE") return "3";  // one of the listed modes
  // i % 10 + 1 stays within 1 to 10, below the limits of 15 for NRAD and 30 for NAREAS; for
  // example, i = 23 gives "4".
  if (isNumeric(serverClass, field)) return std::to_string(i % 10 + 1);  // NRAD and NAREAS are bounded
  // Text fields get the edit's index, so "V0", "V1" and so on are all different.
  return "V" + std::to_string(i);
}

class RouteCountryTablesTest : public RouteCountryFixture {
 protected:
  void forEachTable(const std::function<void(const TableCase&)>& body)
  {
    // Passes a fresh copy of the five cases to the fixture's loop over tables.
    WindowsFixture::forEachTable(tableCases(), body);
  }
};

TEST_F(RouteCountryTablesTest, BrowserListsTheTableInItsColumns)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), c.caption);
    EXPECT_EQ(browser->toolBarEnabled(), c.toolBar);

    const auto& columns = browser->view().model().columns();
    // Asserted first, so the loop below never indexes past the expected headings and widths.
    ASSERT_EQ(columns.size(), c.columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(c.columns[i]);
      EXPECT_EQ(columns[i].field, c.columns[i]);
      EXPECT_EQ(columns[i].caption, c.headings[static_cast<int>(i)]);
      EXPECT_EQ(columns[i].widthChars, c.widths[i]);
      // The first row is the first record in index order, each column its field.
      EXPECT_EQ(ui::toTable(cell(*browser, 0, static_cast<int>(i))),
                text::trim(browser->server().getString(c.columns[i])));
    }
  });
}

TEST_F(RouteCountryTablesTest, RecordWindowsShowTheBrowsersRecordWithEveryEditChecked)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    // Moves to the last record, so the edit window is checked on a record other than the one the
    // browser opens on.
    browser->commands().run(QStringLiteral("GOBOTTOM"));
    const std::uint32_t recno = browser->server().recNo();

    auto* editWindow = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(editWindow, nullptr);
    EXPECT_EQ(editWindow->windowTitle(), c.editCaption);
    auto* newWindow = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(newWindow, nullptr);
    EXPECT_EQ(newWindow->windowTitle(), c.newCaption);

    // One edit per field, each with its field's specification; the edit
    // window's show the browser's record.
    const tables::TableDescription& table = *tables::findTable(c.serverClass);
    // Both windows are handled as child windows for naming, and each form is read through its own
    // concrete type.
    for (const auto* window : {static_cast<const ui::ChildWindow*>(editWindow), static_cast<const ui::ChildWindow*>(newWindow)}) {
      const BuiltRecordForm& form =
          window == editWindow ? editWindow->form() : newWindow->form();
      ASSERT_EQ(form.edits.size(), table.fields.size()) << window->objectName().toStdString();
      std::set<std::string> fields;
      for (const RecordFormEdit& e : form.edits) {
        SCOPED_TRACE(e.control->name);
        EXPECT_NE(e.spec, nullptr);
        EXPECT_NE(table.findField(e.control->field), nullptr);
        fields.insert(e.control->field);
      }
      // The number of distinct fields equals the number of table fields, so no field has two edits
      // and none lacks one.
      EXPECT_EQ(fields.size(), table.fields.size());
    }
    // Only the edit window shows stored values; the new window starts empty and is checked by the
    // new-record test.
    for (const RecordFormEdit& e : editWindow->form().edits)
      EXPECT_EQ(ui::toTable(e.edit->text()), text::trim(fieldOf(c.serverClass, recno, e.control->field)))
          << e.control->name;
  });
}

TEST_F(RouteCountryTablesTest, DeleteAsksAboutTheCurrentRecordAndAnnouncesItOnYes)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    // A second browser on the same table checks that the delete reaches other windows through the
    // broadcast.
    DataBrowser* other = openBrowser(c.browser);
    ASSERT_TRUE(browser && other);
    const int before = rows(*browser);
    const std::uint32_t first = browser->server().recNo();

    // The preset answer is given to the next question box; with No nothing may change or be
    // broadcast.
    dialogs_.answerBox(ui::AnswerNo);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    auto boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Delete Record"));
    EXPECT_EQ(boxes[0].text, c.deletePrompt);
    EXPECT_EQ(boxes[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(rows(*other), before);
    EXPECT_TRUE(probe_->received.isEmpty());

    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    // Yes broadcasts the table's symbol exactly once, and both browsers drop one row.
    EXPECT_EQ(probe_->received, QStringList{c.symbol});
    EXPECT_EQ(rows(*other), before - 1);
    EXPECT_EQ(rows(*browser), before - 1);
    // Only marked: the record is still in the file.
    auto server = tables::createServer(c.serverClass);
    // Deleted records are made visible so goTo can reach the marked record, then hidden again for
    // the following tables.
    xbase::setDeletedHidden(false);
    vldx::testing::expectOk(server->goTo(first));
    EXPECT_TRUE(server->isDeleted());
    xbase::setDeletedHidden(true);
  });
}

TEST_F(RouteCountryTablesTest, NewRecordWindowAppendsAnnouncesAndEmptiesAllButWhatItKeeps)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cWhat(), QStringLiteral("N"));
    const auto& edits = window->form().edits;
    for (const RecordFormEdit& e : edits)
      EXPECT_EQ(e.edit->text(), isNumeric(c.serverClass, e.control->field) ? "0" : "") << e.control->name;

    // Keyed by field, because the stored record is read back by field, not by edit name.
    std::map<std::string, std::string> typed;  // by field
    for (std::size_t i = 0; i < edits.size(); ++i) {
      typed[edits[i].control->field] = valueFor(c.serverClass, edits[i].control->field, i);
      edits[i].edit->setText(QString::fromStdString(typed[edits[i].control->field]));
    }
    const std::uint32_t count = recordCount(c.serverClass);
    const int shown = rows(*browser);
    click(window, "OKBUTTON");
    // The streamed text is evaluated only when the assertion fails, so front() is reached only
    // when a box exists.
    ASSERT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
    ASSERT_EQ(recordCount(c.serverClass), count + 1);
    // An append lands after the last record, so the new record's number is the old count plus one.
    for (const auto& [field, value] : typed) EXPECT_EQ(fieldOf(c.serverClass, count + 1, field), value) << field;
    EXPECT_EQ(probe_->received, QStringList{c.symbol});
    EXPECT_EQ(rows(*browser), shown + 1);

    // Mode "N" stays open; every edit empty but those the table keeps.
    EXPECT_FALSE(window->isEnded());
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->windowTitle(), c.newCaption);
    std::map<std::string, std::string> second;
    for (const RecordFormEdit& e : edits) {
      SCOPED_TRACE(e.control->name);
      // The keeps are edit names, not fields; Country keeps CBRATE, the prefixed name of its BRATE
      // edit.
      const bool kept = std::find(c.newModeKeeps.begin(), c.newModeKeeps.end(), e.control->name) != c.newModeKeeps.end();
      const bool number = isNumeric(c.serverClass, e.control->field);
      EXPECT_EQ(ui::toTable(e.edit->text()), kept ? typed[e.control->field] : number ? "0" : "");
      second[e.control->field] = kept ? typed[e.control->field] : number ? "0" : "";
    }
    // The next record: only what the checks require is typed; the rest is
    // what the window still holds.
    second[c.columns[0]] = "SECOND";
    // New-window edits carry a "C" prefix, so the key edit is, for example, "CLINKNAME".
    window->form().edit("C" + c.columns[0])->setText(QStringLiteral("SECOND"));
    // LMODE is not kept, so after the first OK it is empty and would fail the link window's "NMODE
    // must be entered!" check.
    if (c.serverClass == std::string("LINK")) {
      second["LMODE"] = "3";
      window->form().edit("CLMODE")->setText(QStringLiteral("3"));
    }
    click(window, "OKBUTTON");
    ASSERT_EQ(recordCount(c.serverClass), count + 2);
    for (const auto& [field, value] : second) EXPECT_EQ(fieldOf(c.serverClass, count + 2, field), value) << field;
  });
}

TEST_F(RouteCountryTablesTest, CopyRecordAppendsTheSameKeyAgainAndCloses)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    const std::uint32_t source = browser->server().recNo();
    const std::uint32_t count = recordCount(c.serverClass);

    // A copy window left by Cancel must append nothing and broadcast nothing.
    auto* cancelled = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(cancelled, nullptr);
    click(cancelled, "CANCELBUTTON");
    EXPECT_EQ(recordCount(c.serverClass), count);
    EXPECT_TRUE(probe_->received.isEmpty());

    auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cWhat(), QStringLiteral("C"));
    click(window, "OKBUTTON");
    ASSERT_EQ(recordCount(c.serverClass), count + 1);
    // Every field, the key included, equals the source record's field, so the copy duplicates the
    // key.
    for (const auto& f : tables::findTable(c.serverClass)->fields)
      EXPECT_EQ(fieldOf(c.serverClass, count + 1, f.symbol), fieldOf(c.serverClass, source, f.symbol)) << f.symbol;
    EXPECT_EQ(probe_->received, QStringList{c.symbol});
    // Unlike mode "N", a copy closes after OK and leaves the registry.
    EXPECT_TRUE(window->isEnded());
    EXPECT_FALSE(registered(window));
  });
}

TEST_F(RouteCountryTablesTest, EditWindowWritesOnOkUndoesOnCancelAndLeavesTheRegistryHoweverItCloses)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    const std::uint32_t recno = browser->server().recNo();
    const RecordFormEdit* description = nullptr;

    auto* cancelled = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(cancelled, nullptr);
    for (const RecordFormEdit& e : cancelled->form().edits)
      if (e.control->field == "DESCRIP") description = &e;
    ASSERT_NE(description, nullptr);
    // Read before the change, so Cancel can be shown to leave the stored description untouched.
    const std::string old = fieldOf(c.serverClass, recno, "DESCRIP");
    description->edit->setText(QStringLiteral("Changed"));
    click(cancelled, "CANCELBUTTON");
    EXPECT_EQ(fieldOf(c.serverClass, recno, "DESCRIP"), old);
    EXPECT_TRUE(probe_->received.isEmpty());
    EXPECT_FALSE(registered(cancelled));

    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    // Edit-window edits carry no prefix, so the field name finds the edit.
    window->form().edit("DESCRIP")->setText(QStringLiteral("Changed"));
    click(window, "OKBUTTON");
    EXPECT_EQ(fieldOf(c.serverClass, recno, "DESCRIP"), "Changed");
    EXPECT_EQ(probe_->received, QStringList{c.symbol});
    EXPECT_FALSE(registered(window));
    // DESCRIP is the second column everywhere except NORMAL, whose second column is NM; row 0 is
    // the edited record.
    EXPECT_EQ(cell(*browser, 0, c.columns[1] == "DESCRIP" ? 1 : 2), QStringLiteral("Changed"));

    // Closed from the frame, without OK or Cancel.
    auto* closed = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(closed, nullptr);
    closed->close();
    EXPECT_FALSE(registered(closed));
  });
}

TEST_F(RouteCountryTablesTest, BrowserRefreshesOnItsOwnSymbolOnly)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    const int before = rows(*browser);
    // Appended outside the browser, so its rows change only when it handles a broadcast.
    ASSERT_NE(appendRecord(c.serverClass, c.columns[0], "ZZZ"), 0u);
    // A symbol of another window, so the first broadcast must leave the row count as it was.
    const QString another = c.symbol == "LINK" ? QStringLiteral("LINKIN") : QStringLiteral("LINK");
    shell_->broadcastMessage(probe_, another);
    EXPECT_EQ(rows(*browser), before);
    shell_->broadcastMessage(probe_, c.symbol);
    EXPECT_EQ(rows(*browser), before + 1);
  });
}

TEST_F(RouteCountryTablesTest, PrintRecordsFillsTheTablesReportSlotAndStartsTheReportWriter)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    // Clears earlier launches, so expectPrinted sees only this print.
    launcher_.clear();
    browser->commands().run(QStringLiteral("PRINTBUTTON"));
    expectPrinted(c.slot, c.report, c.master, c.index);
  });
}

}  // namespace
}  // namespace vldx::windows::testing
