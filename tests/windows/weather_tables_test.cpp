// The accident-rate, severity-fraction, Pasquill and radial-distance windows
// as members of the data window family, one row per table: the browser's
// make-up, the delete question, Print Records, the record windows' captions
// and what mode "N" keeps after a save.

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/ui/browse_view.h"
#include "windows_fixture.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"

namespace vldx::windows::testing {
namespace {

// Runs a parameterised gtest suite over four tables, one `TableCase` row each, with five checks
// per row. Each row holds what that table's browser should show: its caption, headings and widths,
// and toolbar state. It also holds the delete question's title and text, the record windows'
// captions, the edits mode "N" keeps filled after a save, and the print slot, report, master and
// index. `tableCases` builds the rows, and `numbered` and `widths` expand repeated headings and
// width runs. Every test opens the row's browser through the fixture, runs one command and
// compares what follows with the row.
struct TableCase {
  const char* browser;
  const char* serverClass;
  std::string caption;
  std::vector<std::string> columns;  // headings, left to right
  std::vector<int> widths;
  bool toolBar;  // after set-up
  std::string deleteTitle;
  std::string deletePrompt;  // for the first record in index order
  std::string editCaption;
  std::string newCaption;
  std::vector<std::string> newModeKeeps;
  int slot;
  const char* report;
  const char* master;
  const char* index;
};

// gtest calls this to print a failing parameter, so the row shows as its server class instead of a
// dump of the struct's bytes.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.serverClass; }

// "RADIST-" and ":" give "RADIST-1:" and so on.
std::vector<std::string> numbered(std::vector<std::string> head, const std::string& stem, int to,
                                  const std::string& tail)
{
  // `head` is taken by value and extended, so the literal list stays first; ("NRAD:", "NPOP:")
  // with stem "RADIST-", 15 and ":" gives 17 headings ending "RADIST-15:".
  for (int n = 1; n <= to; ++n) head.push_back(stem + std::to_string(n) + tail);
  return head;
}

// Each pair repeats a width `count` times; {{7,2},{10,9},{12,5},{11,1}} gives 2+9+5+1 = 17 widths,
// one per RADIST heading, and SEVFRC's runs give 24 for its 4+20 headings.
std::vector<int> widths(std::initializer_list<std::pair<int, int>> runs)  // {width, count}
{
  std::vector<int> out;
  for (const auto& [width, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), width);
  return out;
}

std::vector<TableCase> tableCases()
{
  // Only ARATMZ expects the toolbar enabled; an empty keep list means mode "N" empties every edit
  // after a save.
  return {
      {"ARATMZBROWSER", "ARATMZ", "Accident rates for population densities",
       {"NMODE:", "Name:", "Description:", "ARATMZ-Rural zone:", "ARATMZ-Suburban zone:", "ARATMZ-Urban zone:"},
       {10, 19, 12, 21, 24, 20},
       true,
       "Delete Record",
       "EXAMPLE?",
       "Edit accident rates",
       "New accident rates",
       {"CNM", "CDESCRIP"},
       2, "Aratmz", "Aratmz.dbf", "Aratmz.ntx"},
      {"SEVFRCBROWSER", "SEVFRC", "Severity fraction data",
       numbered({"NMODE:", "NPOP:", "Name:", "Nsev:"}, "SEVFRC-Sev.Cat:", 20, ":"),
       widths({{8, 2}, {19, 1}, {8, 1}, {17, 8}, {18, 1}, {19, 11}}),
       false,
       "Delete Record",
       // NM "1 " sorts before "10" and "2 ".
       "EXAMPLE/NM: 1/NPOP: 1?",
       "Edit severity fraction data",
       "New severity fraction data",
       {},
       15, "Sevfrc", "Sevfrc.dbf", "Sevfrc.ntx"},
      {"PASQUILLBROWSER", "PASQUILL", "Pasquill data",
       {"Name:", "PASQKAT:", "Release height:", "NAREAS:", "AREADA:", "DFLEV:"},
       {10, 11, 14, 11, 12, 12},
       false,
       "Delete all Records with",
       "EXAMPLE/A?",
       "Edit pasquill data",
       "New pasquill data",
       {"CPASQKAT"},
       11, "Pasquill", "Pasquill.dbf", "Pasquill.ntx"},
      {"RADISTBROWSER", "RADIST", "Radial dispersion data",
       numbered({"NRAD:", "NPOP:"}, "RADIST-", 15, ":"),
       widths({{7, 2}, {10, 9}, {12, 5}, {11, 1}}),
       false,
       "Delete Record",
       // The count right-aligned in two characters.
       " 3/1?",
       "Edit Radial dispersion data",
       "New Radial dispersion data",
       {},
       12, "Radist", "Radist.dbf", "Radist.ntx"},
  };
}

class WeatherTablesTest : public WeatherFixture, public ::testing::WithParamInterface<TableCase> {};

TEST_P(WeatherTablesTest, BrowserListsTheTableUnderItsCaptionAndColumns)
{
  const TableCase& c = GetParam();
  DataBrowser* browser = openBrowser(c.browser);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(u8(browser->windowTitle()), c.caption);
  EXPECT_EQ(browser->toolBarEnabled(), c.toolBar);

  const ui::CursorModel& model = browser->view().model();
  std::vector<std::string> headings;
  std::vector<int> shownWidths;
  for (int i = 0; i < model.columnCount(); ++i) {
    headings.push_back(u8(model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()));
    // Widths are compared in the column's `widthChars`, not in pixels, so the check does not
    // depend on the font.
    shownWidths.push_back(model.columns()[static_cast<std::size_t>(i)].widthChars);
  }
  EXPECT_EQ(headings, c.columns);
  EXPECT_EQ(shownWidths, c.widths);
  // The browser must list exactly the records the fixture counts as visible for that server class.
  EXPECT_EQ(model.rowCount(), visibleRecords(c.serverClass));
}

TEST_P(WeatherTablesTest, DeleteAnsweredNoAsksAboutTheCurrentRecordAndKeepsIt)
{
  const TableCase& c = GetParam();
  DataBrowser* browser = openBrowser(c.browser);
  ASSERT_NE(browser, nullptr);
  const int before = visibleRecords(c.serverClass);
  // The answer is queued before the command runs, so the question box receives "No" as soon as it
  // opens.
  dialogs_.answerBox(ui::AnswerNo);
  browser->commands().run(QStringLiteral("DELETEBUTTON"));

  ASSERT_EQ(dialogs_.boxes().size(), 1u);
  EXPECT_EQ(u8(dialogs_.boxes()[0].title), c.deleteTitle);
  EXPECT_EQ(u8(dialogs_.boxes()[0].text), c.deletePrompt);
  EXPECT_EQ(dialogs_.boxes()[0].type, ui::YesNoQuestionBox);
  EXPECT_EQ(visibleRecords(c.serverClass), before);
  // An untouched record count and an empty probe show that No neither deletes nor announces the
  // table.
  EXPECT_TRUE(probe_->received.empty());
}

TEST_P(WeatherTablesTest, PrintWritesTheTablesSlotAndStartsTheReportWriterOnIt)
{
  const TableCase& c = GetParam();
  DataBrowser* browser = openBrowser(c.browser);
  ASSERT_NE(browser, nullptr);
  browser->commands().run(QStringLiteral("PRINTBUTTON"));
  expectPrinted(c.slot, c.report, c.master, c.index);
}

TEST_P(WeatherTablesTest, RecordWindowsBearTheirCaptions)
{
  const TableCase& c = GetParam();
  DataBrowser* browser = openBrowser(c.browser);
  ASSERT_NE(browser, nullptr);
  auto* editWindow = command<RecordEditWindow>(browser, "EDITBUTTON");
  ASSERT_NE(editWindow, nullptr);
  EXPECT_EQ(u8(editWindow->windowTitle()), c.editCaption);
  // The edit window's object name is the server class plus "EDITWINDOW", for example
  // "RADISTEDITWINDOW".
  EXPECT_EQ(u8(editWindow->objectName()), std::string(c.serverClass) + "EDITWINDOW");
  auto* newWindow = command<RecordNewWindow>(browser, "COPYBUTTON");
  ASSERT_NE(newWindow, nullptr);
  EXPECT_EQ(u8(newWindow->windowTitle()), c.newCaption);
  // COPYBUTTON opens the new-record window in mode "C"; NEWBUTTON, in the test below, opens it in
  // "N".
  EXPECT_EQ(u8(newWindow->cWhat()), "C");
}

// Every edit typed full, OK: the record holds what was typed, the table is
// announced once, and only the table's kept edits still hold their values.
TEST_P(WeatherTablesTest, ModeNSavesAnnouncesAndEmptiesAllButTheKeptEdits)
{
  const TableCase& c = GetParam();
  DataBrowser* browser = openBrowser(c.browser);
  ASSERT_NE(browser, nullptr);
  auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(u8(window->cWhat()), "N");

  std::vector<std::string> typed;
  int n = 0;
  for (const RecordFormEdit& e : window->form().edits) {
    const bool numeric = e.spec->type == xbase::FieldType::Numeric;
    // Digits pass every picture; 7 lies in every range.
    const std::string value = numeric ? "7" : std::to_string(++n).substr(0, static_cast<std::size_t>(e.spec->length));
    e.edit->clear();
    e.edit->insert(QString::fromStdString(value));
    // `typed` keeps the edit's own text after insertion, which is what the record and the kept
    // edits are compared against.
    typed.push_back(u8(e.edit->text()));
  }
  // The count is read from a fresh server before OK; after the save, a second server must show one
  // more record and reach it at `records + 1`.
  const std::uint32_t records = tables::createServer(c.serverClass)->recCount();
  click(window, "OKBUTTON");

  auto server = tables::createServer(c.serverClass);
  ASSERT_EQ(server->recCount(), records + 1);
  ASSERT_TRUE(server->goTo(records + 1).isOk());
  // The save announces the table exactly once, by its server class.
  EXPECT_EQ(probe_->received, QStringList{QString::fromLatin1(c.serverClass)});
  // Mode "N" leaves the window open for the next record.
  EXPECT_FALSE(window->isEnded());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const RecordFormEdit& e = window->form().edits[i];
    const std::string& name = e.control->name;
    // Stored values are trimmed before comparison because fixed-width fields come back padded.
    EXPECT_EQ(text::trim(server->getString(e.control->field)), typed[i]) << name;
    const bool kept = std::count(c.newModeKeeps.begin(), c.newModeKeeps.end(), name) > 0;
    // An emptied numeric edit shows "0" and an emptied text edit shows nothing.
    const std::string emptied = e.spec->type == xbase::FieldType::Numeric ? "0" : "";
    EXPECT_EQ(u8(e.edit->text()), kept ? typed[i] : emptied) << name;
  }
}

// The name generator makes each instance end in its server class, for example
// `Tables/WeatherTablesTest.RecordWindowsBearTheirCaptions/PASQUILL`.
INSTANTIATE_TEST_SUITE_P(Tables, WeatherTablesTest, ::testing::ValuesIn(tableCases()),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                           return std::string(info.param.serverClass);
                         });

}  // namespace
}  // namespace vldx::windows::testing
