// The "Generate Inputfile" button: boxes, fallback percentages and the viewer.

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include "cases/deck_files/inp_file.h"
#include "shell/vldx_shell_menu.h"
#include "viewer_fixture.h"

namespace vldx::cases {
namespace {

using testing::ViewerFixture;
using ViewerGenerateTest = ViewerFixture;

TEST_F(ViewerGenerateTest, CompleteDeckOpensTheRegisteredViewerOnItsFirstLine)
{
    // generate() also records each fallback percentage array and how many boxes were up when it
    // came; the complete link case needs no fallback, so neither a dialog nor a percentage is
    // expected.
    InpDataBrowser* viewer = generate(linkCase());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(viewerCount(), 1);
    EXPECT_EQ(viewer->objectName(), "INPDATABROWSER");
    EXPECT_EQ(viewer->windowTitle(), "Case result");
    EXPECT_EQ(viewer->browseView()->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Kelmoth input data:");

    // The expected deck comes from running the generator directly on the same state; both sides
    // are right-trimmed, so trailing blanks in the shown rows do not count.
    const std::vector<std::string> deck = generator::generateDeck(linkCase()).lines;
    EXPECT_EQ(shownLines(*viewer), trimmed(deck));
    // currentLine subtracts 1 from the record number, so 0 means the browse stands on record 1.
    EXPECT_EQ(currentLine(*viewer), 0);
    EXPECT_EQ(trimmed(viewer->deckLines().value()), trimmed(deck));
}

TEST_F(ViewerGenerateTest, SecondGenerateWhileTheViewerIsOpenKeepsTheFirstDeck)
{
    InpDataBrowser* first = generate(linkCase());
    ASSERT_NE(first, nullptr);
    // Kept untrimmed, so that the check after the refused second Generate sees the stored deck
    // unchanged to the last blank.
    const std::vector<std::string> firstDeck = first->deckLines().value();

    CaseState other = linkCase();
    // Turning off the country data gives a different deck, so a silent overwrite of CASETEMP would
    // show in the comparison that follows.
    other.countryData = false;
    EXPECT_EQ(generate(other), nullptr);
    const std::vector<ui::DialogRequest> boxes = dialogs.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const ui::DialogRequest& box = boxes[0];
    EXPECT_EQ(box.title, "Database Error!");
    EXPECT_EQ(box.text, "The File: CASETEMP is open! Close windows and try again!");
    EXPECT_EQ(box.type, ui::ErrorBox);
    EXPECT_EQ(viewerCount(), 1);
    EXPECT_EQ(first->deckLines().value(), firstDeck);
    EXPECT_EQ(shownLines(*first), trimmed(firstDeck));

    // Closing the viewer lets go of CASETEMP at once, before it is deleted.
    first->close();
    // No events are processed between close() and this count, so the viewer must leave the shell's
    // child windows, and release CASETEMP, during close() itself.
    EXPECT_EQ(viewerCount(), 0);
    InpDataBrowser* second = generate(other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(trimmed(second->deckLines().value()), trimmed(generator::generateDeck(other).lines));
}

TEST_F(ViewerGenerateTest, FallbackPercentagesFollowTheirWarningAndPrecedeTheRest)
{
    // Pasquill set NOSET does not exist, so the generator warns and falls back to the default data
    // for category A, which reaches the percentage callback once as {100, 0, 0, 0, 0, 0}.
    CaseState s = aggregateCase(CaseWindow::New);
    s.pasquillButton = 2;
    s.pasquillCategory = "A";
    s.pasquillSet = "NOSET";
    EXPECT_NE(generate(s), nullptr);
    const std::vector<ui::DialogRequest> boxes = dialogs.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Inconsistency in Pasquill Database!");
    EXPECT_EQ(boxes[0].text, "DEFAULT Pasquill Data for Cat. A will be used.");
    EXPECT_EQ(boxes[0].type, ui::WarningBox);
    EXPECT_EQ(boxes[1].title, "NORMAL: NORM3 - Mode: 1 NOT found!");
    EXPECT_EQ(boxes[1].type, ui::WarningBox);
    ASSERT_EQ(percents.size(), 1u);
    EXPECT_EQ(percents[0], (std::array<double, 6>{100, 0, 0, 0, 0, 0}));
    // 1 means the percentages arrived after the Pasquill warning and before the NORMAL warning,
    // which is the second box.
    EXPECT_EQ(boxesBeforePercent, 1u);
}

TEST_F(ViewerGenerateTest, StopsShowTheirBoxAndOpenNoViewer)
{
    struct Case {
        const char* what;
        CaseState state;
        const char* title;
        const char* text;
    };
    // An unknown parameter set stops during the checks; the Edit aggregate case with no Pasquill
    // button, an empty set and category D passes the checks and stops only while the deck is
    // written.
    CaseState noParameters = linkCase();
    noParameters.parameterSet = "NOPE";
    CaseState writingStop = aggregateCase(CaseWindow::Edit);
    writingStop.pasquillButton.reset();
    writingStop.pasquillSet = "";
    writingStop.pasquillCategory = "D";
    const Case cases[] = {
        {"during the checks", noParameters, "", "Selected Parameter Set Do NOT Exist!"},
        {"while writing", writingStop, "", "Please Check for inconsistencies in PASQUILL Database!"},
    };
    for (const Case& c : cases) {
        // Cleared on each pass, so back() is this case's stop box; warnings may come before it.
        dialogs.clear();
        EXPECT_EQ(generate(c.state), nullptr) << c.what;
        ASSERT_FALSE(dialogs.boxes().empty()) << c.what;
        const ui::DialogRequest last = dialogs.boxes().back();
        EXPECT_EQ(last.title, c.title) << c.what;
        EXPECT_EQ(last.text, c.text) << c.what;
        EXPECT_EQ(last.type, ui::ErrorBox) << c.what;
        EXPECT_EQ(viewerCount(), 0) << c.what;
    }
    // Neither stop reaches the fallback, so no percentages are passed on.
    EXPECT_TRUE(percents.empty());
}

// Values an older database may hold where the deck needs a number: Generate
// stops with one box naming the table, the record and the field, opens no
// viewer, and CASETEMP keeps the deck before it, not one line of the new.
TEST_F(ViewerGenerateTest, AValueTheEngineCannotReadStopsBeforeAnyLineIsWritten)
{
    // Unprintable characters in a value appear escaped in the box text: a tab as <TAB>, CR and LF
    // as <CHR(13)><CHR(10)>.
    const struct {
        const char* table;
        std::uint32_t recno;
        const char* field;
        const char* value;
        const char* text;
    } cases[] = {
        {"LINK", 1, "LDIST", "1,5", "LDIST of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"1,5\"!"},
        {"LINK", 1, "LSPED", "\t70", "LSPED of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"<TAB>70\"!"},
        {"LINK", 1, "LARAT", "1.0E-6\r\n",
         "LARAT of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"1.0E-6<CHR(13)><CHR(10)>\"!"},
        {"PACKAGE", 1, "TIPKG", "abc", "TIPKG of PACKAGE: PACKAGE=PACK1 (Record 1) is NOT a Plain Number: \"abc\"!"},
        {"ARATMZ", 1, "ARATMZ1", "",
         "ARATMZ1 of ARATMZ: ACCNAME=ACC, NM=1 (Record 1) is Empty! The Input File needs a Number there."},
    };
    // A first deck is generated and its viewer closed, so CASETEMP holds a known deck and is free
    // for the later runs; pending events are processed before it is read.
    InpDataBrowser* first = generate(linkCase());
    ASSERT_NE(first, nullptr);
    first->close();
    QCoreApplication::processEvents();
    // Reads CASETEMP's TEXTFLD lines through a server of its own; a failed read gives an empty
    // vector, which the baseline check rules out.
    auto readDeck = [] {
        auto server = vldx::testing::serverOf("CASETEMP");
        auto lines = tables::fieldLines(*server, "TEXTFLD");
        return lines ? lines.value() : std::vector<std::string>{};
    };
    const std::vector<std::string> before = readDeck();
    ASSERT_FALSE(before.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The field's old value is put back after each case, so every case has exactly one bad
        // field; otherwise a later case would stop on an earlier value with the wrong text.
        const std::string kept = [&] {
            auto server = vldx::testing::serverOf(c.table);
            EXPECT_TRUE(server->goTo(c.recno).isOk());
            return server->getString(c.field);
        }();
        setField(c.table, c.recno, c.field, c.value);
        dialogs.clear();
        EXPECT_EQ(generate(linkCase()), nullptr);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].type, ui::ErrorBox);
        EXPECT_EQ(dialogs.boxes()[0].text.toStdString(), c.text);
        EXPECT_EQ(viewerCount(), 0);
        // CASETEMP still holding the earlier deck shows the stop came before any line was written.
        EXPECT_EQ(readDeck(), before);
        setField(c.table, c.recno, c.field, kept);
    }
}

TEST_F(ViewerGenerateTest, MenuOffersOnlySaveAndMovement)
{
    InpDataBrowser* viewer = generate(linkCase());
    ASSERT_NE(viewer, nullptr);
    using namespace shell::menuid;
    // The clipboard, record-editing and printing items stay disabled while the viewer is active.
    for (int id : {kCut, kCopy, kPaste, kClear, kNew, kOpen, kCopyRecord, kDelete, kPrintRecords})
        EXPECT_FALSE(viewer->childMenu()->isEnabled(id)) << id;
    // Each offered item reaches a command of the viewer.
    for (int id : {kSaveCase, kGoTop, kSkipPrevious, kSkipNext, kGoBottom}) {
        EXPECT_TRUE(viewer->childMenu()->isEnabled(id)) << id;
        // symbol() maps the menu id to a command name, and declares() checks that the viewer's
        // command table holds it.
        EXPECT_TRUE(viewer->commands().declares(viewer->childMenu()->symbol(id))) << id;
    }
    // Save has its button in sight.
    EXPECT_TRUE(viewer->toolBarEnabled());
    EXPECT_TRUE(viewer->childMenu()->toolButton(kSaveCase)->isEnabled());
    EXPECT_EQ(viewer->childMenu()->toolButton(kSaveCase)->toolTip(), QStringLiteral("Save Input File"));
}

TEST_F(ViewerGenerateTest, TheDeckIsShownInTheSystemsFixedPitchFontSoItsColumnsLineUp)
{
    InpDataBrowser* viewer = generate(linkCase());
    ASSERT_NE(viewer, nullptr);
    const QFont shown = viewer->browseView()->font();
    // The viewer must use the system's fixed-pitch font itself, not merely a font that looks
    // similar.
    EXPECT_EQ(shown, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Columns line up when every character the deck holds has one advance;
    // fontconfig does not call every monospaced family fixed-pitch (Noto Sans
    // Mono), so the advances are what is checked.
    const QFontMetrics metrics(shown);
    // Each ten-character string is compared with ten narrow 'i's; in a proportional font
    // "MMMMMMMMMM" would be far wider.
    for (const char* same : {"          ", "0000000000", "..........", "MMMMMMMMMM"})
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
                  metrics.horizontalAdvance(QString::fromLatin1(same)))
            << same;
    // The column holds a whole 88-character line.
    EXPECT_GE(viewer->browseView()->columnWidth(0), metrics.horizontalAdvance(QString(88, QLatin1Char('M'))));
}

TEST_F(ViewerGenerateTest, MovementStaysWithinTheDeck)
{
    InpDataBrowser* viewer = generate(linkCase());
    ASSERT_NE(viewer, nullptr);
    // Index of the last deck line, counted from 0 like currentLine.
    const int last = static_cast<int>(viewer->deckLines().value().size()) - 1;
    auto row = [&] { return currentLine(*viewer); };

    // Through the commands the child menu delivers.
    auto run = [&](const char* symbol) { EXPECT_TRUE(viewer->commands().run(symbol)) << symbol; };
    run("SKIPPREVIOUS");
    EXPECT_EQ(row(), 0);
    run("SKIPNEXT");
    EXPECT_EQ(row(), 1);
    run("GOBOTTOM");
    EXPECT_EQ(row(), last);
    run("SKIPNEXT");  // past the last line it stays on the last
    EXPECT_EQ(row(), last);
    const QModelIndex shown = viewer->browseView()->currentIndex();
    // The deck's last line is EOI.
    EXPECT_EQ(shown.data(Qt::DisplayRole).toString(), "EOI");
    run("SKIPPREVIOUS");  // from the last line, not from past it
    EXPECT_EQ(row(), last - 1);
    run("GOTOP");
    EXPECT_EQ(row(), 0);
}

}  // namespace
}  // namespace vldx::cases
