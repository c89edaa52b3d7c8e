// "Load file from DORVASK" reached through the shell's command: the dialog
// loads the chosen listing under the typed name, reports the count, announces
// PASQUILL once and ends; a refused load leaves it open for another try.

#include <QApplication>
#include <QLabel>
#include <fstream>
#include <vector>

#include "platform/ui/browse_view.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "support/typing.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using weather::DorvaskLoadWindow;

// Appends blanks up to `width`, so callers keep `s` no longer than `width`; for example,
// padded("WIND", 12) gives WIND followed by eight blanks, the width PASQNAME reads back with.
std::string padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// The area in columns 1 to 10, then one ten-column value per category A to F
// after a blank each: "<n>.0E-0<k>" for category k.
std::string areaLine(const std::string& area, int n)
{
    // For example, areaLine("1.0E+03", 1) is "1.0E+03" padded to ten columns, then six blank-led
    // values "1.0E-01" to "1.0E-06", each padded to ten, which makes 76 characters in all.
    std::string line = padded(area, 10);
    for (int k = 1; k <= 6; ++k) line += " " + padded(std::to_string(n) + ".0E-0" + std::to_string(k), 10);
    return line;
}

// There are two area lines of six categories each, so a load gives the twelve records that the
// count box and the expected rows check.
const std::vector<std::string> kListing = {
    "DORVASK 2.1",
    "RESULTS OF DORVASK RUN",
    "RELEASE HEIGHT  = 2.5000E+01 M",
    "S    AREA       A          B          C          D          E          F",
    areaLine("1.0E+03", 1),
    areaLine("1.0E+04", 2),
    "END OF RESULTS",
};

class WeatherLoaderWindowTest : public WeatherFixture {
protected:
    // Each line ends in CR LF, and binary mode keeps those bytes as written on every platform.
    std::string writeListing()
    {
        const std::string path = root_ + "/result.out";
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : kListing) out << line << "\r\n";
        return path;
    }

    DorvaskLoadWindow* openLoader(const std::string& path)
    {
        // The path answer is scripted before the command runs, because DORVLOAD asks for the file
        // before the dialog exists; the dialog is then looked up among the shell's children.
        dialogs_.answerPath(QString::fromStdString(path));
        EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("DORVLOAD")));
        return shell_->findChild<DorvaskLoadWindow*>();
    }

    // Reads the table in order 0 from record number `from` to the end, joining the fields of each
    // record with "|"; passing the old count plus one reads only the records a load appended.
    static std::vector<std::string> lines(const std::string& serverClass, const std::vector<std::string>& fields,
                                          std::uint32_t from = 1)
    {
        auto server = vldx::testing::serverOf(serverClass);
        std::vector<std::string> out;
        vldx::testing::expectOk(server->setOrder(0));
        for (vldx::testing::expectOk(server->goTo(from)); !server->eof(); vldx::testing::expectOk(server->skip(1))) {
            std::string r;
            for (const std::string& f : fields) r += (r.empty() ? "" : "|") + server->getString(f);
            out.push_back(r);
        }
        return out;
    }
};

// The fields are listed in the order the expected rows are built.
const std::vector<std::string> kPasquillFields = {"PASQNAME", "PASQKAT", "RELHEIGH", "NAREAS", "AREADA", "DFLEV"};

TEST_F(WeatherLoaderWindowTest, LoadsTheListingAnnouncesItOnceAndEnds)
{
    // The browser is opened first, so that its row count shows whether the PASQUILL announcement
    // reached it.
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    const std::uint32_t before = vldx::testing::serverOf("PASQUILL")->recCount();
    const std::string path = writeListing();
    DorvaskLoadWindow* window = openLoader(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shell_->getChildWindows().size(), 2u) << "the dialog is not registered";
    EXPECT_EQ(u8(window->windowTitle()), "Load file from DORVASK");
    EXPECT_EQ(u8(window->odcVLoadFileText->text()), "DORVASK file: " + path);

    window->odcCPasqName->insert(QStringLiteral("wind"));
    // The lower-case typing reads back upper-cased.
    EXPECT_EQ(u8(window->cPasqName()), "WIND");
    window->occOkButton->click();

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(u8(dialogs_.boxes()[0].title), "Load DORVASK file");
    // The count text starts with a blank.
    EXPECT_EQ(u8(dialogs_.boxes()[0].text), " 12 Records loaded!");
    EXPECT_EQ(dialogs_.boxes()[0].type, 0) << "a plain box";
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("PASQUILL")});
    // This is the 24 example records (four areas for each of six categories) plus the twelve just
    // loaded.
    EXPECT_EQ(browser->view().model().rowCount(), 36);
    EXPECT_TRUE(window->isEnded());

    // Area line 1 gives categories A to F, then area line 2 the same.
    std::vector<std::string> expected;
    for (int n = 1; n <= 2; ++n)
        for (int k = 1; k <= 6; ++k)
            expected.push_back("WIND        |" + std::string(1, static_cast<char>('A' + k - 1)) + "|25   | 2|" +
                               padded(n == 1 ? "1.0E+03" : "1.0E+04", 10) + "|" +
                               padded(std::to_string(n) + ".0E-0" + std::to_string(k), 10));
    EXPECT_EQ(lines("PASQUILL", kPasquillFields, before + 1), expected);
    std::vector<std::string> listed;
    // PASQTEMP keeps every listing line as one TEXTFLD record, padded to 140 columns.
    for (const std::string& line : kListing) listed.push_back(padded(line, 140));
    EXPECT_EQ(lines("PASQTEMP", {"TEXTFLD"}), listed);
}

TEST_F(WeatherLoaderWindowTest, RefusedLoadLeavesTheDialogOpenForAnotherTry)
{
    const std::uint32_t before = vldx::testing::serverOf("PASQUILL")->recCount();
    DorvaskLoadWindow* window = openLoader(writeListing());
    ASSERT_NE(window, nullptr);

    struct Try {
        const char* name;
        bool holdPasqTemp;
        const char* message;
    };
    // The first try refuses a name the example database already has; the second refuses while the
    // test itself holds PASQTEMP open.
    const Try refusals[] = {
        {"EXAMPLE", false, "Name: EXAMPLE already exist! Choose another name!"},
        {"FRESH", true, "The File: PASQTEMP is open! Close windows and try again!"},
    };
    for (const Try& t : refusals) {
        SCOPED_TRACE(t.name);
        dialogs_.clear();
        // `held` keeps PASQTEMP open for the rest of this pass only, so the table is free again
        // once the loop ends.
        auto held = t.holdPasqTemp ? vldx::testing::serverOf("PASQTEMP") : nullptr;
        // The name is emptied before each insert, so that the text typed does not add to the name
        // left by the previous try.
        window->setCPasqName(QString());
        window->odcCPasqName->insert(QLatin1String(t.name));
        window->occOkButton->click();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(u8(dialogs_.boxes()[0].text), t.message);
        EXPECT_EQ(dialogs_.boxes()[0].type, ui::ErrorBox);
        EXPECT_FALSE(window->isEnded());
        EXPECT_TRUE(window->occCancelButton->isEnabled());
        // A refusal leaves the typed name in place, which lets the later click reuse FRESH.
        EXPECT_EQ(u8(window->cPasqName()), t.name);
        EXPECT_EQ(vldx::testing::serverOf("PASQUILL")->recCount(), before);
        EXPECT_TRUE(probe_->received.empty());
    }

    // Once PASQTEMP is free the same name loads.
    dialogs_.clear();
    // Here the name is still FRESH and PASQTEMP is no longer held, so this click loads.
    window->occOkButton->click();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(u8(dialogs_.boxes()[0].text), " 12 Records loaded!");
    EXPECT_EQ(vldx::testing::serverOf("PASQUILL")->recCount(), before + 12);
    EXPECT_TRUE(window->isEnded());
}

// A pasted name longer than the field is refused before anything is loaded,
// naming the field, with the focus back in the name.
TEST_F(WeatherLoaderWindowTest, AnOverlongPastedNameIsRefusedBeforeTheLoad)
{
    const std::uint32_t before = vldx::testing::serverOf("PASQUILL")->recCount();
    DorvaskLoadWindow* window = openLoader(writeListing());
    ASSERT_NE(window, nullptr);
    // Pasting gives thirteen characters, one more than the twelve-wide name field, so the check
    // falls to validation at OK.
    vldx::testing::pasteKeys(window->odcCPasqName, QStringLiteral("THIRTEENCHARS"));
    ASSERT_EQ(u8(window->cPasqName()), "THIRTEENCHARS");
    // The focus is moved to OK first, so that the test can see validation move it back to the
    // name.
    window->occOkButton->setFocus();
    window->occOkButton->click();

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(u8(dialogs_.boxes()[0].title), "Validation Error!");
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("Name for this data set")))
        << u8(dialogs_.boxes()[0].text);
    EXPECT_FALSE(window->isEnded());
    EXPECT_EQ(window->focusWidget(), window->odcCPasqName);
    EXPECT_EQ(vldx::testing::serverOf("PASQUILL")->recCount(), before);
    EXPECT_TRUE(probe_->received.empty());
}

// The dialog opens with the focus in the name, which can be typed at once;
// Tab still goes the template's way, on to OK and Cancel.
TEST_F(WeatherLoaderWindowTest, OpensWithTheFocusInTheName)
{
    // The shell is shown and made active, so that QApplication::focusWidget reports real keyboard
    // focus.
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    DorvaskLoadWindow* window = openLoader(writeListing());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), window->odcCPasqName);
    vldx::testing::typeKeys(QApplication::focusWidget(), QStringLiteral("wind"));
    EXPECT_EQ(u8(window->cPasqName()), "WIND");
    // This follows three Tab stops starting from CPASQNAME.
    EXPECT_EQ(tabStops(*window, "CPASQNAME", 3), (std::vector<std::string>{"CPASQNAME", "OKBUTTON", "CANCELBUTTON"}));
}

}  // namespace
}  // namespace vldx::windows::testing
