// What the release, aerosol and respirable fraction windows make of the data
// window family, one row per table: the browser's make-up and commands, the
// delete question, mode "N", Print Records and the broadcast symbol.

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "windows_fixture.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/dialog_units.h"
#include "windows/data_windows.h"

namespace vldx::windows::testing {
namespace {

// One row per fraction table, holding everything the tests below compare for that table.
struct TableCase {
  const char* browser;
  const char* command;  // the shell's table command
  const char* serverClass;
  QString caption;
  QStringList firstCaptions;  // of the first three columns
  QString lastCaption;
  // Widths are counted in characters, as in widthChars.
  std::vector<int> widths;  // of the 22 columns
  bool toolBar;             // after set-up
  bool placesSubForm;       // on every resize, rather than by layout
  QString closeCommand;
  QString firstRecordPrompt;  // delete question on the first record in index order
  QString addedRecordPrompt;  // on the record added last, with a two-digit count
  const char* addedKey;
  QString editCaption;
  QString newCaption;
  // Mode "N": the key edit, what is typed in it, what it shows after OK.
  const char* keyEdit;
  QString typedKey;
  QString keyAfterOk;
  const char* fractionStem;  // the new window's fraction edits
  const char* symbol;
  // The slot, report, master and index are passed unchanged to expectPrinted.
  int slot;
  const char* report;
  const char* master;
  const char* index;
};

// The rows differ on purpose. Only the aerosol browser keeps its toolbar and closes with
// CANCELBUTTON, and only the respirable browser places its sub-form. Release data keeps its
// character key after OK in mode "N", while the numeric IDISP of the other two reads "0".
std::vector<TableCase> tableCases()
{
  return {
      {"RFRACBROWSER", "BROWSERFRAC", "RFRAC", QStringLiteral("Release Fraction Data"),
       {"IPCGRP:", "NSEV:", "RFRAC-Sev.Cat:1:"}, QStringLiteral("RFRAC-Sev.Cat:20:"),
       {10, 8, 16, 16, 17, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 18, 19},
       false, false, QStringLiteral("CLOSEBUTTON"),
       QStringLiteral("METAL/NSEV:  8?"), QStringLiteral("UO2/NSEV: 12?"), "UO2",
       QStringLiteral("Edit release fraction data"), QStringLiteral("New release fraction data"),
       "CIPCGRP", QStringLiteral("UO2"), QStringLiteral("UO2"), "CRFRAC",
       "RFRAC", 14, "Rfrac", "Rfrac.dbf", "Rfrac.ntx"},
      {"AERSOLBROWSER", "BROWSEAERSOL", "RIDUDE", QStringLiteral("Aerosol fraction data"),
       {"IDISP:", "NSEV:", "RIDUDE-Sev.Cat:1:"}, QStringLiteral("RIDUDE-Sev.Cat:20:"),
       {7, 7, 18, 18, 18, 18, 17, 19, 17, 17, 18, 19, 20, 19, 19, 20, 20, 19, 19, 19, 19, 20},
       true, false, QStringLiteral("CANCELBUTTON"),
       QStringLiteral("IDISP:  1/ NSEV:  8?"), QStringLiteral("IDISP:  5/ NSEV: 12?"), "5",
       QStringLiteral("Edit aerosol fraction data"), QStringLiteral("New aerosol fraction data"),
       "NIDISP", QStringLiteral("7"), QStringLiteral("0"), "CAERSOL",
       "RIDUDE", 1, "Aersol", "Aersol.dbf", "Aersol.ntx"},
      {"RESPBROWSER", "BROWSERESP", "RESP", QStringLiteral("Respirable fraction data"),
       {"IDISP:", "NSEV:", "RESP-Sev.Cat:1:"}, QStringLiteral("RESP-Sev.Cat:20:"),
       {8, 8, 15, 15, 15, 15, 15, 15, 15, 15, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 16, 17},
       false, true, QStringLiteral("CLOSEBUTTON"),
       QStringLiteral("IDISP:  1/NSEV:  8?"), QStringLiteral("IDISP:  5/NSEV: 12?"), "5",
       QStringLiteral("Edit resipirable fraction data"), QStringLiteral("New respirable fraction data"),
       "NIDISP", QStringLiteral("7"), QStringLiteral("0"), "CRESP",
       "RESP", 13, "Resp", "Resp.dbf", "Resp.ntx"},
  };
}

class FractionsTablesTest : public FractionsFixture {
 protected:
  // Runs body once for each row of tableCases(), through WindowsFixture::forEachTable.
  void forEachTable(const std::function<void(const TableCase&)>& body)
  {
    WindowsFixture::forEachTable(tableCases(), body);
  }
};

TEST_F(FractionsTablesTest, TheShellCommandOpensTheBrowserWithItsColumnsAndMenu)
{
  shell_->show();  // a hidden window gets its resize events only when shown
  forEachTable([&](const TableCase& c) {
    ASSERT_TRUE(shell_->dispatchCommand(QString::fromLatin1(c.command)));
    auto* browser = lastWindow<DataBrowser>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->objectName(), QString::fromLatin1(c.browser));
    EXPECT_EQ(browser->windowTitle(), c.caption);
    EXPECT_EQ(browser->toolBarEnabled(), c.toolBar);
    EXPECT_TRUE(browser->commands().declares(c.closeCommand));
    // A browser must declare its own close command and not the other one. For example, the aerosol
    // browser declares CANCELBUTTON and lacks CLOSEBUTTON.
    EXPECT_FALSE(browser->commands().declares(c.closeCommand == QLatin1String("CLOSEBUTTON")
                                                  ? QStringLiteral("CANCELBUTTON")
                                                  : QStringLiteral("CLOSEBUTTON")));

    const auto& columns = browser->view().model().columns();
    ASSERT_EQ(columns.size(), 22u);
    std::vector<int> widths;
    for (const auto& column : columns) widths.push_back(column.widthChars);
    EXPECT_EQ(widths, c.widths);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns[i].caption, c.firstCaptions[i]) << i;
    EXPECT_EQ(columns[21].caption, c.lastCaption);
    // Every column shows its field: the table's file order.
    const tables::TableDescription* table = tables::findTable(c.serverClass);
    // Column i shows field i of the table description, so the browse follows the file's field
    // order.
    for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].field, table->fields[i].symbol) << i;
    // The example database holds three records per table. Tests that add a record expect four.
    EXPECT_EQ(browser->view().model().rowCount(), 3);

    browser->resize(700, 500);
    // At a size of 700×500, the placed sub-form is 668×420, which is 32 narrower and 80 lower than
    // the window, at (10,14). The other browsers leave it elsewhere.
    if (c.placesSubForm)
      EXPECT_EQ(browser->subForm()->geometry(), QRect(10, 14, 668, 420));
    else
      EXPECT_NE(browser->subForm()->geometry().topLeft(), QPoint(10, 14));

    browser->commands().run(c.closeCommand);
    // Running the close command unregisters the browser from the shell.
    EXPECT_FALSE(registered(browser));
  });
}

TEST_F(FractionsTablesTest, DeleteQuestionsShowTheKeyWithTheCountInTwoCharacters)
{
  forEachTable([&](const TableCase& c) {
    // The record is added before the browser opens, so the browser sees it. The first question
    // asks about the first record in index order, with NSEV 8, shown as " 8". The question after
    // GOBOTTOM asks about the added record, with NSEV 12, shown as "12".
    addRecord(c.serverClass, c.addedKey, 12);
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));  // answered No
    browser->commands().run(QStringLiteral("GOBOTTOM"));
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    const auto boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Delete Record"));
    EXPECT_EQ(boxes[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(boxes[0].text, c.firstRecordPrompt);
    EXPECT_EQ(boxes[1].text, c.addedRecordPrompt);
    // Neither question led to a delete: the three original records and the added one remain.
    EXPECT_EQ(records(c.serverClass).size(), 4u);
  });
}

TEST_F(FractionsTablesTest, NewRecordsAreAddedAndAnnouncedAndModeNEmptiesWhatTheTableDoesNotKeep)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    browser->commands().run(QStringLiteral("NEWBUTTON"));
    auto* window = lastWindow<RecordNewWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), c.newCaption);
    // The new-record window opened by NEWBUTTON runs in mode "N".
    EXPECT_EQ(window->cWhat(), QStringLiteral("N"));
    const std::string stem = c.fractionStem;
    QLineEdit* key = window->form().edit(c.keyEdit);
    QLineEdit* nsev = window->form().edit("NNSEV");
    QLineEdit* first = window->form().edit(stem + "1");
    QLineEdit* last = window->form().edit(stem + "20");
    ASSERT_TRUE(key && nsev && first && last);
    EXPECT_EQ(nsev->text(), QStringLiteral("0"));
    EXPECT_TRUE(first->text().isEmpty() && last->text().isEmpty());

    key->setText(c.typedKey);
    nsev->setText(QStringLiteral("12"));
    first->setText(QStringLiteral("1.0E-03"));
    last->setText(QStringLiteral("0.5"));
    window->okButton();

    EXPECT_TRUE(dialogs_.boxes().empty());
    const auto rows = records(c.serverClass);
    ASSERT_EQ(rows.size(), 4u);
    const std::string typed = c.typedKey.toStdString();
    // The new record is appended as the fourth record in file order: the key, NSEV 12, the first
    // fraction, eighteen blank fractions, and the twentieth fraction.
    EXPECT_EQ(rows[3], typed + "|12|1.0E-03|||||||||||||||||||0.5");
    ASSERT_EQ(probe_->received.size(), 1u);
    EXPECT_EQ(probe_->received[0], QString::fromLatin1(c.symbol));
    EXPECT_EQ(browser->view().model().rowCount(), 4);

    // In mode "N" the window stays open after OK and resets its edits: NSEV returns to "0", the
    // fractions empty, and the key shows keyAfterOk.
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(key->text(), c.keyAfterOk);
    EXPECT_EQ(nsev->text(), QStringLiteral("0"));
    EXPECT_TRUE(first->text().isEmpty() && last->text().isEmpty());
  });
}

TEST_F(FractionsTablesTest, PrintWritesTheTablesSlotAndStartsTheReportProgramOnIt)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    browser->commands().run(QStringLiteral("PRINTBUTTON"));
    // Checks the slot written and the report program started with the table's master and index
    // file names.
    expectPrinted(c.slot, c.report, c.master, c.index);
  });
}

TEST_F(FractionsTablesTest, EditWindowShowsTheBrowsersRecordUnderItsCaption)
{
  forEachTable([&](const TableCase& c) {
    DataBrowser* browser = openBrowser(c.browser);
    ASSERT_NE(browser, nullptr);
    // SKIPNEXT moves to the second record, so the edit window must show that record and not the
    // first one.
    browser->commands().run(QStringLiteral("SKIPNEXT"));
    browser->commands().run(QStringLiteral("EDITBUTTON"));
    auto* window = lastWindow<RecordEditWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), c.editCaption);
    EXPECT_EQ(window->server().recNo(), browser->server().recNo());
    // The edit window works through a server of its own that stands on the same record.
    EXPECT_NE(&window->server(), &browser->server());
    const tables::TableDescription* table = tables::findTable(c.serverClass);
    // Field 1 is NSEV, and the second record of each table holds 8.
    EXPECT_EQ(window->form().edit(table->fields[1].symbol)->text(), QStringLiteral("8"));
  });
}

}  // namespace
}  // namespace vldx::windows::testing
