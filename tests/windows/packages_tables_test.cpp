// What the package, material and isotope-definition windows share as the data
// window family, one row per table: make-up of the browser, the delete
// question, the new-record window's variables, and Print Records.

#include <QStringList>
#include <functional>

#include "field_lists.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

// One table's expectations for every test here: what the browser shows, the delete question, the
// edit window's first tab stops, and the arguments expectPrinted checks for Print Records.
struct TableCase {
  const char* shellCommand;  // the shell's menu command that opens the browser
  const char* browser;
  const char* serverClass;
  QString caption;
  std::vector<std::string> fields;  // field order: the columns and the edits
  QStringList captions;             // of the columns, the labels' texts
  // Column widths in characters, one per field in the order of fields.
  std::vector<int> widths;
  bool toolBar;  // after set-up
  QString deletePrompt;  // for the first record in index order
  std::vector<std::string> firstTabStops;  // of the edit window
  // The report slot Print Records fills, passed with report, master and index to expectPrinted.
  int slot;
  const char* report;
  const char* master;  // as the example database spells the files
  const char* index;
};

// Builds stem(n): for each n from from to to inclusive. For example, (ACCDNT, 1, 3) gives
// ACCDNT(1):, ACCDNT(2): and ACCDNT(3):, and from above to gives an empty list.
QStringList numberedCaptions(const QString& stem, int from, int to)
{
  QStringList out;
  for (int n = from; n <= to; ++n) out << QStringLiteral("%1(%2):").arg(stem).arg(n);
  return out;
}

// The material row has 6 + 8 + 8 = 22 fields and 22 widths, the isotope row 1 + 11 = 12. Fields,
// captions and widths must stay the same length, as the browser test indexes all three by column.
std::vector<TableCase> tableCases()
{
  return {
      {"BROWSEPACKAGE", "PACKAGEBROWSER", "PACKAGE", QStringLiteral("Package data"),
       {"PACKAGE", "LABMAT", "DESCRIP", "PKGSHP", "TIPKG", "FRGAMA", "FRNEUT", "PKGSIZ"},
       {"Package:", "LABMAT:", "Description:", "PKGSHP:", "TIPKG:", "FRGAMMA:", "FRNEUT:", "PKGSIZ:"},
       {12, 10, 20, 10, 9, 11, 11, 16},
       false,
       QStringLiteral("Package: AM241DRUMS?"),
       // Three rows: PACKAGE, down to LABMAT, back up to DESCRIP.
       {"PACKAGE", "LABMAT", "DESCRIP", "PKGSHP"},
       9, "Package", "Package.dbf", "Package.ntx"},
      {"BROWSEMATERIAL", "MATERIALBROWSER", "MATERIAL", QStringLiteral("Material data (content of package)"),
       join(join({"LABMAT", "DESCRIP", "LIBSAV", "IPCGRP", "CIPKG", "IDISP"}, numbered("RPCVAL", 1, 8)),
            numbered("INGVAL", 1, 8)),
       QStringList{"LABMAT:", "Description:", "LIBSAV:", "IPCGRP:", "CIPKG:", "IDISP:"} +
           numberedCaptions(QStringLiteral("RCPVAL"), 1, 8) + numberedCaptions(QStringLiteral("INGVAL"), 1, 8),
       {10, 19, 9, 9, 10, 9, 13, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 10},
       false,
       QStringLiteral("LABMAT:AM241MAT/LIBSAV:AM241?"),
       // IDISP, the sixth field, is the third stop.
       {"LABMAT", "DESCRIP", "IDISP", "LIBSAV"},
       7, "Material", "Material.dbf", "Material.ntx"},
      {"BROWSEDBDEFINE", "DBDEFINEBROWSER", "DBDEFINE", QStringLiteral("User-defined isotopic data"),
       join({"ISONAM"}, numbered("ACCDNT", 1, 11)),
       QStringList{"ISONAM:"} + numberedCaptions(QStringLiteral("ACCDNT"), 1, 11),
       {12, 15, 13, 12, 12, 13, 13, 13, 13, 13, 14, 14},
       true,
       QStringLiteral("AM241?"),
       {"ISONAM", "ACCDNT1", "ACCDNT2", "ACCDNT3"},
       4, "Define", "Define.dbf", "Define.ntx"},
  };
}

class PackagesTablesTest : public PackagesFixture {
 protected:
  // Runs body once per row of tableCases.
  void forEachTable(const std::function<void(const TableCase&)>& body)
  {
    WindowsFixture::forEachTable(tableCases(), body);
  }
};

TEST_F(PackagesTablesTest, BrowserShowsTheTableInItsColumns)
{
  forEachTable([&](const TableCase& c) {
    // Opened by the shell's own menu command, so this also checks which browser class that command
    // opens.
    auto* browser = command<DataBrowser>(shell_.get(), c.shellCommand);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->objectName().toStdString(), c.browser);
    EXPECT_EQ(browser->windowTitle(), c.caption);
    EXPECT_EQ(browser->toolBarEnabled(), c.toolBar);

    const auto& columns = browser->view().model().columns();
    ASSERT_EQ(columns.size(), c.fields.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(c.fields[i]);
      EXPECT_EQ(columns[i].field, c.fields[i]);
      EXPECT_EQ(columns[i].caption, c.captions[static_cast<int>(i)]);
      EXPECT_EQ(columns[i].widthChars, c.widths[i]);
      EXPECT_FALSE(columns[i].description.isEmpty());
    }
    // The first row is the first record in index order, every field shown.
    EXPECT_EQ(browser->view().model().rowCount(), visibleRecords(c.serverClass));
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(cell(*browser, 0, static_cast<int>(i)).toStdString(),
                text::trim(browser->server().getString(c.fields[i])))
          << c.fields[i];
  });
}

TEST_F(PackagesTablesTest, RecordWindowsTabThroughTheEditsInTemplateOrder)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    auto* editWindow = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(editWindow, nullptr);
    EXPECT_EQ(tabStops(*editWindow, c.firstTabStops.size()), c.firstTabStops);

    // The new window's edits are the variables: C, or N for a number, and the field.
    auto* newWindow = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(newWindow, nullptr);
    std::vector<std::string> variables;
    for (const std::string& f : c.firstTabStops) variables.push_back((f == "IDISP" ? "N" : "C") + f);
    EXPECT_EQ(tabStops(*newWindow, variables.size()), variables);
    // After the edits come OK and Cancel.
    const auto all = tabStops(*newWindow, c.fields.size() + 2);
    ASSERT_EQ(all.size(), c.fields.size() + 2);
    EXPECT_EQ(all[c.fields.size()], "OKBUTTON");
    EXPECT_EQ(all[c.fields.size() + 1], "CANCELBUTTON");
  });
}

TEST_F(PackagesTablesTest, DeleteAsksAboutTheCurrentRecordAndMarksItOnYes)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    // A second browser of the same table checks that a delete run in one browser reaches the
    // other.
    DataBrowser* other = openBrowser(c.browser);
    ASSERT_TRUE(browser && other);
    const int before = visibleRecords(c.serverClass);
    // Earlier boxes are dropped, so only the boxes of this delete are counted.
    dialogs_.clear();

    // No is answered first: the question must come and nothing may go. Then Yes deletes the
    // current record, the first in index order, which deletePrompt names.
    dialogs_.answerBox(ui::AnswerNo);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    auto boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Delete Record"));
    EXPECT_EQ(boxes[0].text, c.deletePrompt);
    EXPECT_EQ(boxes[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(visibleRecords(c.serverClass), before);

    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    EXPECT_EQ(visibleRecords(c.serverClass), before - 1);
    // The other browser of the table heard of it.
    EXPECT_EQ(other->view().model().rowCount(), before - 1);
  });
}

TEST_F(PackagesTablesTest, NewRecordWindowWritesEachVariableToItsOwnField)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cWhat(), QStringLiteral("N"));

    // A value of its own in every variable; IDISP must lie in 1..65.
    std::vector<std::string> values;
    // Each field gets a text of its own, V and its position from 1, with IDISP taking the number
    // 7. For MATERIAL, IDISP is the sixth field, so the values run V1 to V5, 7, V7 and on.
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const bool number = c.fields[i] == "IDISP";
      values.push_back(number ? "7" : "V" + std::to_string(i + 1));
      edit(window, (number ? "N" : "C") + c.fields[i])->setText(QString::fromStdString(values.back()));
    }
    const std::uint32_t count = recordCount(c.serverClass);
    // Two rounds with the same values. Round 1 must append record count + 1 and round 2 count + 2.
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      click(window, "OKBUTTON");
      // The streamed text is built only when the assertion fails, that is when a box exists, so
      // front() has an element to read.
      ASSERT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes().front().text.toStdString();
      ASSERT_EQ(recordCount(c.serverClass), count + static_cast<std::uint32_t>(round));
      for (std::size_t i = 0; i < c.fields.size(); ++i)
        EXPECT_EQ(fieldOf(c.serverClass, count + static_cast<std::uint32_t>(round), c.fields[i]), values[i])
            << c.fields[i];
      // Mode "N" stays open with every variable empty, a number 0.
      EXPECT_FALSE(window->isEnded());
      EXPECT_TRUE(registered(window));
      for (const std::string& f : c.fields) {
        const bool number = f == "IDISP";
        EXPECT_EQ(edit(window, (number ? "N" : "C") + f)->text(), number ? QStringLiteral("0") : QString()) << f;
      }
      // The same key again: a second record, not a refusal.
      for (std::size_t i = 0; i < c.fields.size(); ++i)
        edit(window, (c.fields[i] == "IDISP" ? "N" : "C") + c.fields[i])->setText(QString::fromStdString(values[i]));
    }
    // The browser's rows must have caught up with both appends.
    EXPECT_EQ(browser->view().model().rowCount(), visibleRecords(c.serverClass));
  });
}

TEST_F(PackagesTablesTest, CopyRecordAppendsTheCurrentRecordAndCloses)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    // The record the browser stands on is the copy's source. Its fields are read afresh to compare
    // with the edits and later with the copy.
    const std::uint32_t source = browser->server().recNo();
    auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cWhat(), QStringLiteral("C"));
    for (const std::string& f : c.fields)
      EXPECT_EQ(ui::toTable(edit(window, (f == "IDISP" ? "N" : "C") + f)->text()),
                fieldOf(c.serverClass, source, f))
          << f;

    const std::uint32_t count = recordCount(c.serverClass);
    click(window, "OKBUTTON");
    ASSERT_EQ(recordCount(c.serverClass), count + 1);
    for (const std::string& f : c.fields)
      EXPECT_EQ(fieldOf(c.serverClass, count + 1, f), fieldOf(c.serverClass, source, f)) << f;
    // Mode C closes after one OK, unlike mode N, and leaves the shell's children.
    EXPECT_TRUE(window->isEnded());
    EXPECT_FALSE(registered(window));

    // Cancel appends nothing.
    auto* cancelled = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(cancelled, nullptr);
    click(cancelled, "CANCELBUTTON");
    EXPECT_EQ(recordCount(c.serverClass), count + 1);
  });
}

TEST_F(PackagesTablesTest, PrintRecordsFillsTheTablesReportSlotAndStartsTheReportWriter)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    // Earlier starts are cleared so expectPrinted sees only the one Print Records makes. For
    // PACKAGE it looks for slot 9, report Package, Package.dbf and Package.ntx.
    launcher_.clear();
    browser->commands().run(QStringLiteral("PRINTBUTTON"));
    expectPrinted(c.slot, c.report, c.master, c.index);
  });
}

}  // namespace
}  // namespace vldx::windows::testing
