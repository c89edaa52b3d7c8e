// "Save Case" in the input-deck viewer: the .INP file and the questions.

#include <QCoreApplication>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "cases/deck_files/inp_file.h"
#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/ui/user_dialogs.h"
#include "support/gui/window_end.h"
#include "viewer_fixture.h"

namespace vldx::cases {
namespace {

using testing::ViewerFixture;

// Each test starts with the link case's viewer open and its deck kept as the expected file
// contents; the dialogs of Generate are cleared, so only Save's remain.
class ViewerSaveTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        viewer = generate(linkCase());
        ASSERT_NE(viewer, nullptr);
        deck = viewer->deckLines().value();
        dialogs.clear();
    }

    InpDataBrowser* viewer = nullptr;
    std::vector<std::string> deck;
};

TEST_F(ViewerSaveTest, WritesTheWholeDeckFromTheLastLineInTheIoDirectory)
{
    const std::string appDir = currentdir::get();
    const auto processDir = std::filesystem::current_path();
    // Standing on the last line shows Save writes the whole deck, not from the current line
    // onward.
    viewer->browseView()->goBottom();
    // The scripted answer "run" has no extension, so Save adds .INP and the file is read back as
    // run.INP.
    dialogs.answerPath(QString::fromStdString(io / "run"));
    viewer->inpFileButton();

    ASSERT_EQ(dialogs.requests().size(), 1u);
    const ui::DialogRequest& ask = dialogs.requests()[0];
    EXPECT_EQ(ask.kind, ui::DialogRequest::Save);
    // The dialog starts in the input/output directory, with the trailing slash the fixture set.
    EXPECT_EQ(ask.text.toStdString(), io.path() + "/");
    EXPECT_EQ(ask.detail, ".INP");
    EXPECT_EQ(ask.pattern, "*.INP");
    EXPECT_EQ(ui::fileFilter(ask.pattern), "*.INP;;All Files (*)");
    EXPECT_TRUE(ask.hadOwner);

    // Each deck line becomes a 90-byte record: the text padded with blanks to 88 characters plus
    // CR LF, so 17 title characters + 71 blanks, or "EOI" + 85 blanks; no 0x1A end mark follows.
    const std::string bytes = io.read("run.INP");
    EXPECT_EQ(bytes, deckfiles::inpFileBytes(deck));
    ASSERT_EQ(bytes.size(), deck.size() * 90);
    EXPECT_EQ(bytes.substr(0, 90), "TITLE   DEMO CASE" + std::string(71, ' ') + "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 90), "EOI" + std::string(85, ' ') + "\r\n");
    EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
    // Saving makes the input/output directory the application's current
    // one, never the process's, and the viewer keeps its line.
    EXPECT_NE(appDir, io.path());
    // The application directory moves to io while the process's working directory stays where it
    // was.
    EXPECT_EQ(currentdir::get(), io.path());
    EXPECT_EQ(std::filesystem::current_path(), processDir);
    EXPECT_EQ(currentLine(*viewer), static_cast<int>(deck.size()) - 1);
}

TEST_F(ViewerSaveTest, RefusedOrCancelledNamesWriteNothing)
{
    struct Case {
        std::string chosen;
        const char* box;  // nullptr: no box at all
        const char* title = "";
    } cases[] = {
        {"", nullptr},
        {io / ".INP", "You MUST Enter a Name!"},
        {io / ".inp", "You MUST Enter a Name!"},
        {"/any/where/.INP", "You MUST Enter a Name!"},
        // Blanks are no name: the deck would go to a hidden ".INP".
        {io / "   ", "You MUST Enter a Name!"},
        {"   ", "You MUST Enter a Name!"},
        {io / ".INPmycase", "The name .INPmycase begins with \".\", which hides the file. Enter a name without it!",
         "Save Case"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answerPath(QString::fromStdString(c.chosen));
        viewer->inpFileButton();
        const std::vector<ui::DialogRequest> boxes = dialogs.boxes();
        if (!c.box) {
            EXPECT_TRUE(boxes.empty()) << c.chosen;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.chosen;
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].title, c.title);
            EXPECT_EQ(boxes[0].type, ui::ErrorBox);
        }
        // Nothing is written in any case, yet the application directory is io after each, even
        // after a cancel.
        EXPECT_TRUE(std::filesystem::is_empty(io.path())) << c.chosen;
        EXPECT_EQ(currentdir::get(), io.path()) << c.chosen;
    }
}

TEST_F(ViewerSaveTest, AsksBeforeAnAddedExtensionReplacesAFile)
{
    // The dialog saw the name "run" without an extension and so could not ask; the viewer asks
    // itself once .INP is added. No keeps the old file, Yes replaces it.
    io.write("run.INP", "old deck");
    dialogs.answerPath(QString::fromStdString(io / "run"));
    dialogs.answerBox(ui::AnswerNo);
    viewer->inpFileButton();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(dialogs.boxes()[0].title, "Save Case");
    EXPECT_EQ(dialogs.boxes()[0].text.toStdString(),
              "The File: " + (io / "run.INP") + " already exists! Do You want to overwrite it?");
    EXPECT_EQ(io.read("run.INP"), "old deck");

    dialogs.clear();
    dialogs.answerPath(QString::fromStdString(io / "run"));
    dialogs.answerBox(ui::AnswerYes);
    viewer->inpFileButton();
    // The second run also shows only the question, no further box.
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(io.read("run.INP"), deckfiles::inpFileBytes(deck));
}

// The viewer ended while its save dialog or its question is up: the dialog
// goes with it, and a Yes given meanwhile writes nothing for a window that
// is gone.
TEST_F(ViewerSaveTest, AViewerEndedDuringItsDialogOrQuestionWritesNothing)
{
    // QPointer becomes null once the viewer is deleted, which the check after the deferred deletes
    // relies on.
    const QPointer<ui::ChildWindow> watched(viewer);
    io.write("run.INP", "old deck");
    dialogs.answerPath(QString::fromStdString(io / "run"));
    dialogs.answerBox(ui::AnswerYes);
    // The box hook closes the viewer while its question is up, and the scripted Yes is still
    // given; the file must keep "old deck".
    dialogs.onBox([this](const QString&) { viewer->close(); });
    viewer->inpFileButton();
    dialogs.onBox({});
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(viewer->isEnded());
    EXPECT_EQ(io.read("run.INP"), "old deck");
    // Deferred deletes run here, so the closed viewer is deleted and watched turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(watched, nullptr);

    // A new viewer for the second half: endDuringBox ends it while Save's dialog is up and reports
    // whether the dialog was left up.
    viewer = generate(linkCase());
    ASSERT_NE(viewer, nullptr);
    const vldx::testing::EndedDuringBox ended = vldx::testing::endDuringBox(
        viewer, [this] { viewer->close(); }, [this] { viewer->inpFileButton(); });
    EXPECT_FALSE(ended.box.isEmpty()) << "no dialog came";
    EXPECT_TRUE(ended.windowEnded);
    EXPECT_FALSE(ended.boxLeftUp) << "the dialog stayed after its window ended";
    EXPECT_EQ(io.read("run.INP"), "old deck");
}

TEST_F(ViewerSaveTest, NameTheDialogAskedAboutIsReplacedWithoutASecondQuestion)
{
    io.write("run.inp", "old deck");
    // The dialog returned the full existing name with its extension, so it counts as having asked,
    // and no second question comes; the lower-case .inp is kept as given.
    dialogs.answerPath(QString::fromStdString(io / "run.inp"));
    viewer->inpFileButton();
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(io.read("run.inp"), deckfiles::inpFileBytes(deck));
}

TEST_F(ViewerSaveTest, RelativeNameLandsInTheIoDirectory)
{
    // A bare relative name resolves against the input/output directory and gets .INP.
    dialogs.answerPath("plain");
    viewer->inpFileButton();
    EXPECT_EQ(io.read("plain.INP"), deckfiles::inpFileBytes(deck));
}

TEST_F(ViewerSaveTest, FailedWriteIsReported)
{
    // The subfolder does not exist, so the write fails; the reason follows in parentheses after
    // the fixed prefix.
    const std::string target = io / "missing/run.INP";
    dialogs.answerPath(QString::fromStdString(target));
    viewer->inpFileButton();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].type, ui::ErrorBox);
    EXPECT_TRUE(
        dialogs.boxes()[0].text.startsWith(QString::fromStdString("The File: " + target + " can NOT be written! (")))
        << dialogs.boxes()[0].text.toStdString();
}

// Another program cut or rewrote CASETEMP while the viewer showed it: what
// it holds now is not the deck the user generated.
TEST_F(ViewerSaveTest, ADeckAnotherProgramChangedWhileShownIsNotSaved)
{
    struct Case {
        const char* change;
        std::function<void(const std::string& file, std::uint64_t header, std::uint64_t record)> apply;
    } cases[] = {
        {"cut to its first half",
         [this](const std::string& file, std::uint64_t header, std::uint64_t record) {
             // Keeps the header and the first half of the records, e.g. 10 lines leave header + 5
             // records.
             std::filesystem::resize_file(file, header + record * (deck.size() / 2));
         }},
        {"cut to no line", [](const std::string& file, std::uint64_t header,
                              std::uint64_t) { std::filesystem::resize_file(file, header); }},
        {"a line rewritten in place",
         [](const std::string& file, std::uint64_t header, std::uint64_t) {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             // One byte into the first record, the deck's first line is overwritten in place.
             f.seekp(static_cast<std::streamoff>(header + 1));
             f << "TITLE   OTHER CASE";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The previous case closed the viewer; a fresh CASETEMP is made, since a cut table is
        // refused, and the deck is generated again.
        if (!viewer) {
            makeTable("CASETEMP");  // a fresh one: a cut table is refused
            viewer = generate(linkCase());
        }
        ASSERT_NE(viewer, nullptr);
        // Bytes 8 and 10 of the DBF header hold the header length and the record length as
        // little-endian 16-bit values, which each change uses to find the records.
        const std::string file = files::find(db / "CASETEMP.DBF").value();
        {
            std::ifstream in(file, std::ios::binary);
            std::string head(12, '\0');
            in.read(head.data(), 12);
            const auto le16 = [&](int at) {
                return std::uint64_t{static_cast<unsigned char>(head[at])} |
                       std::uint64_t{static_cast<unsigned char>(head[at + 1])} << 8;
            };
            c.apply(file, le16(8), le16(10));
        }
        dialogs.clear();
        dialogs.answerPath(QString::fromStdString(io / "run.INP"));
        viewer->inpFileButton();
        // The save dialog was answered, yet no file appears: the check of CASETEMP stops the save
        // before writing.
        EXPECT_TRUE(std::filesystem::is_empty(io.path()));
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].type, ui::ErrorBox);
        EXPECT_EQ(dialogs.boxes()[0].title, "Database Error!");
        EXPECT_EQ(dialogs.boxes()[0].text,
                  "The File: CASETEMP was written by another user meanwhile! Generate the Inputfile again.");
        // The viewer is closed and events processed before the next case remakes CASETEMP.
        viewer->close();
        viewer = nullptr;
        QCoreApplication::processEvents();
    }
}

TEST_F(ViewerSaveTest, SameDeckSavesAgainUnderAnotherName)
{
    dialogs.answerPath(QString::fromStdString(io / "a.INP"));
    viewer->inpFileButton();
    dialogs.answerPath(QString::fromStdString(io / "b.INP"));
    viewer->inpFileButton();
    // Each save reads the same deck again, so both files are identical.
    EXPECT_EQ(io.read("a.INP"), io.read("b.INP"));
    EXPECT_EQ(io.read("b.INP"), deckfiles::inpFileBytes(deck));
}

}  // namespace
}  // namespace vldx::cases
