/*
 * These tests drive the shell's command windows against a fixture that provides a program folder,
 * a root folder, a recording launcher and scripted dialogs. They cover reindexing, runs of the
 * calculation engine and its busy dialog, choosing the database directory, the dispersion program,
 * and backup and restore with the forced reindex that follows. Each test queues answers before it
 * dispatches a command; the dialogs the command opens use those answers in turn, and the recorded
 * requests and boxes are checked afterwards. Two cases run a real shell script as the engine
 * through the POSIX launcher, to check the stop and leave paths.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/recording_launcher.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/dialog_units.h"
#include "shell/backup_window.h"
#include "shell/calculation_command.h"
#include "shell/commands/calculation_run.h"
#include "shell/dorvask_window.h"
#include "shell/reindex_window.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/startup_settings.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "shell_fixture.h"
#include "support/deadline.h"
#include "support/gui/form_checks.h"

namespace vldx::shell {
namespace {

class CommandWindowsTest : public vldx::testing::ShellWindowFixture {
protected:
    void SetUp() override
    {
        ShellWindowFixture::SetUp();
        // Whatever the base setup recorded is cleared, so request counts start at zero.
        dialogs_.clear();
    }
};

TEST_F(CommandWindowsTest, ReindexAsksFirstAndNoOpensNothing)
{
    EXPECT_TRUE(shell_->shellMenu()->isEnabled(26780));
    // With No answered, the question is the only request and no window follows.
    dialogs_.answerBox(ui::AnswerNo);
    shell_->dispatchCommand(QStringLiteral("REINDEXALL"));
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].title, QStringLiteral("Reindex"));
    EXPECT_EQ(dialogs_.requests()[0].text, QStringLiteral("Do You want to Reindex Data?"));
    // The box type is compared as a raw value.
    EXPECT_EQ(dialogs_.requests()[0].type, 36);

    dialogs_.answerBox(ui::AnswerYes);
    shell_->dispatchCommand(QStringLiteral("REINDEXALL"));
    // After Yes, the last request is the reindex window, shown as a modal dialog.
    EXPECT_EQ(dialogs_.requests().back().objectName, QStringLiteral("REINDEXWINDOW"));
}

TEST_F(CommandWindowsTest, ReindexWindowBuildsTheIndexesAndReportsWhatItCouldNot)
{
    ReindexWindow window(shell_.get());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Reindexing All Files"));
    EXPECT_EQ(window.odcVFileText->text(), QStringLiteral("Do You want to Reindex ALL Files?"));
    // okButton does the work before it returns, so the index files and the result can be checked
    // right after.
    window.okButton();
    EXPECT_TRUE(vldx::files::findInDir(program_ + "Example/", "Aersol.ntx").has_value());
    EXPECT_TRUE(vldx::files::findInDir(program_ + "Example/", "Main.ntx").has_value());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The fixture's database lacks most tables.
    EXPECT_EQ(dialogs_.boxes().size(), 1u);

    // After a restore too, Cancel ends the window before the work.
    ReindexWindow forced(shell_.get());
    forced.show();
    // Cancel hides the window and rejects it without building anything.
    forced.cancelButton();
    EXPECT_FALSE(forced.isVisible());
    EXPECT_EQ(forced.result(), QDialog::Rejected);
}

TEST_F(CommandWindowsTest, CalculationRunsTheEngineOnTheDeckAndKeepsItsOutput)
{
    // The engine file only has to exist, because the recording launcher runs nothing.
    std::ofstream(program_ + "VLX2KM4.EXE") << "engine";
    std::ofstream(root_ + "/case1.inp") << "deck";
    // The callback plays the part of the engine by writing its output, FILE4.DAT, in the program
    // folder.
    launcher_.onLaunch([this](const vldx::process::LaunchCall&) { std::ofstream(program_ + "FILE4.DAT") << "out"; });
    // The first queued path answers the open dialog for the deck, and the second answers the save
    // dialog for the output.
    dialogs_.answerPath(QString::fromStdString(root_ + "/case1.inp"));
    dialogs_.answerPath(QString::fromStdString(root_ + "/kept.out"));

    shell_->dispatchCommand(QStringLiteral("KM4CALC"));

    ASSERT_EQ(launcher_.calls().size(), 1u);
    // Before the launch, the chosen deck is copied into the program folder as File2.DAT.
    EXPECT_EQ(readFile(program_ + "File2.DAT"), "deck");
    const auto saves = std::count_if(dialogs_.requests().begin(), dialogs_.requests().end(),
                                     [](const auto& r) { return r.kind == ui::DialogRequest::Save; });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(readFile(root_ + "/kept.out"), "out");
}

TEST_F(CommandWindowsTest, AnOutputThatCannotBeSavedThereIsOfferedAgainUnderAnotherName)
{
    // A run may take hours: a folder that is gone or full must not cost the
    // user the output, which the next run would erase.
    std::ofstream(program_ + "VLX2KM4.EXE") << "engine";
    std::ofstream(root_ + "/case1.inp") << "deck";
    launcher_.onLaunch([this](const vldx::process::LaunchCall&) { std::ofstream(program_ + "FILE4.DAT") << "out"; });
    // The folder "gone" does not exist, so the copy to this path fails.
    const QString unreachable = QString::fromStdString(root_ + "/gone/kept.out");
    dialogs_.answerPath(QString::fromStdString(root_ + "/case1.inp"));
    dialogs_.answerPath(unreachable);
    // The third answer is used only because the failed save offers the save dialog again.
    dialogs_.answerPath(QString::fromStdString(root_ + "/kept.out"));

    shell_->dispatchCommand(QStringLiteral("KM4CALC"));

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("Can't copy FILE4.DAT to: ") + unreachable);
    std::vector<std::string> proposed;
    for (const auto& r : dialogs_.requests())
        if (r.kind == ui::DialogRequest::Save) proposed.push_back(r.detail.toStdString());
    // The first save dialog proposes a name taken from the deck: case1.inp becomes CASE1.OUT in
    // the deck's folder. The retry proposes the path that failed.
    EXPECT_EQ(proposed, (std::vector<std::string>{root_ + "/CASE1.OUT", unreachable.toStdString()}));
    EXPECT_EQ(readFile(root_ + "/kept.out"), "out");
}

TEST_F(CommandWindowsTest, AnOutputGoneMeanwhileIsNotOfferedAgainAfterAFailedSave)
{
    // Another name would help a folder that is gone, not an output that is.
    std::ofstream(program_ + "VLX2KM4.EXE") << "engine";
    std::ofstream(root_ + "/case1.inp") << "deck";
    launcher_.onLaunch([this](const vldx::process::LaunchCall&) { std::ofstream(program_ + "FILE4.DAT") << "out"; });
    dialogs_.answerPath(QString::fromStdString(root_ + "/case1.inp"));
    dialogs_.answerPath(QString::fromStdString(root_ + "/gone/kept.out"));
    dialogs_.answerPath(QString::fromStdString(root_ + "/kept.out"));
    // While the refusal is told, the output is taken away.
    dialogs_.onBox([this](const QString&) { std::filesystem::remove(program_ + "FILE4.DAT"); });

    shell_->dispatchCommand(QStringLiteral("KM4CALC"));

    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    const auto saves = std::count_if(dialogs_.requests().begin(), dialogs_.requests().end(),
                                     [](const auto& r) { return r.kind == ui::DialogRequest::Save; });
    EXPECT_EQ(saves, 1);
}

TEST_F(CommandWindowsTest, AFailedCalculationIsReportedAndOffersNoSaveDialog)
{
    std::ofstream(program_ + "VLX2KM4.EXE") << "engine";
    std::ofstream(root_ + "/case1.inp") << "deck";
    // The engine exits with code 3. It still writes a partial output, and that output must not be
    // offered for saving.
    launcher_.setOutcome(vldx::process::Outcome::exits(3));
    launcher_.onLaunch([this](const vldx::process::LaunchCall&) { std::ofstream(program_ + "FILE4.DAT") << "half"; });
    dialogs_.answerPath(QString::fromStdString(root_ + "/case1.inp"));
    dialogs_.answerPath(QString::fromStdString(root_ + "/kept.out"));

    shell_->dispatchCommand(QStringLiteral("KM4CALC"));

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Calculation Error!"));
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("The engine ended with exit code 3."));
    EXPECT_TRUE(std::none_of(dialogs_.requests().begin(), dialogs_.requests().end(),
                             [](const auto& r) { return r.kind == ui::DialogRequest::Save; }));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/kept.out"));
}

TEST_F(CommandWindowsTest, OnlyStopOrTheEnginesEndClosesTheBusyDialog)
{
    const std::string engine = program_ + "VLX2KM4.EXE";
    // A real script that sleeps for 30 seconds, so the run is still going when the dialog is
    // tested.
    std::ofstream(engine) << "#!/bin/sh\nexec sleep 30\n";
    ::chmod(engine.c_str(), 0755);
    std::ofstream(root_ + "/case1.inp") << "deck";
    vldx::process::PosixLauncher posix;
    CalculationRun run(program_, posix);
    // start returns no failure once the engine has been launched.
    ASSERT_EQ(run.start(root_ + "/case1.inp"), std::nullopt);

    EngineBusyDialog busy(shell_.get(), run);
    busy.show();
    EXPECT_EQ(vldx::testing::cutCaptions(busy), std::vector<std::string>{});
    busy.reject();  // Escape or the close box
    // Rejecting the dialog does not close it and does not end the run.
    EXPECT_TRUE(busy.isVisible());
    EXPECT_FALSE(run.finished());
    // Only Stop ends the run. The outcome then carries the stopped failure, and the dialog closes.
    busy.occStopButton->click();
    EXPECT_FALSE(busy.isVisible());
    EXPECT_TRUE(run.finished());
    ASSERT_TRUE(run.outcome().failure.has_value());
    EXPECT_EQ(run.outcome().failure->text, "The calculation was stopped.");
}

// Boxes and file dialogs answered by script, the program's own modal dialogs
// run for real, so that what comes while one is up can be acted out.
class RealModals : public ui::ScriptedDialogs {
protected:
    // The base class records the request and runs any onModal callback, then exec runs the dialog
    // for real. A callback can therefore queue work that runs inside the dialog's own loop.
    int showModal(QDialog& dialog) override
    {
        ScriptedDialogs::showModal(dialog);
        return dialog.exec();
    }
};

// The desktop asks the program to end, as its session manager does when the
// user logs out.
void askTheProgramToEnd()
{
    // A Quit event is sent straight to the application object.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

// An ended program ends every event loop it starts after; the next case
// starts from a running one.
struct LoopsRunAgain {
    ~LoopsRunAgain()
    {
        // The zero-delay timer queues exit(0) before exec starts, so the loop starts and returns
        // at once.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

TEST_F(CommandWindowsTest, LeavingWhileTheEngineRunsStopsItAsStopDoes)
{
    // The engine runs until the test tells it, or the test program is gone.
    const std::string engine = program_ + "VLX2KM4.EXE";
    // The script writes its pid to a temporary file and renames it, so the test never reads half a
    // pid. It loops until a file named go exists or its parent is gone; only then does it copy
    // File2.DAT to FILE4.DAT. The test never creates go, so FILE4.DAT would only appear if the
    // engine ended by itself.
    std::ofstream(engine) << "#!/bin/sh\necho $$ > engine.pid.part\nmv engine.pid.part engine.pid\n"
                             "while [ ! -e go ] && kill -0 $PPID 2>/dev/null; do sleep 0.05; done\n"
                             "cp File2.DAT FILE4.DAT\n";
    ::chmod(engine.c_str(), 0755);
    std::ofstream(root_ + "/case1.inp") << "deck";
    vldx::process::PosixLauncher posix;
    // From here on, dispatched commands launch real processes through this launcher.
    vldx::process::setLauncher(&posix);
    const std::string leave = "Are you sure you want to leave?";
    const std::string stopped = "The calculation was stopped.";
    // Each case gives the answers queued for the leave question, the action that asks to leave,
    // and the box texts expected in order.
    const struct {
        const char* how;
        std::vector<int> answers;
        std::function<void(QDialog& busy)> leave;
        std::vector<std::string> told;
    } cases[] = {
        {"the session ends, the first time answered No",
         {ui::AnswerNo, ui::AnswerYes},
         [&](QDialog& busy) {
             // The first request is answered No, so the run and the shell must stay up until the
             // second request, answered Yes.
             askTheProgramToEnd();
             EXPECT_TRUE(busy.isVisible() && shell_->isVisible()) << "a No did not leave the run as it was";
             askTheProgramToEnd();
         },
         {leave, leave, stopped}},
        {"the shell closes, and the program's end follows",
         {ui::AnswerYes},
         [&](QDialog&) {
             // Closing the shell asks once (answered Yes). The Quit that follows gets no question
             // of its own, going by the two boxes expected.
             shell_->close();
             askTheProgramToEnd();
         },
         {leave, stopped}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A pid file left by the previous case would let the wait below finish before the new
        // engine writes its own.
        std::filesystem::remove(program_ + "engine.pid");
        // Declared before the dialogs, so it is destroyed after them at the end of each case.
        const LoopsRunAgain loops;
        RealModals dialogs;
        dialogs.answerPath(QString::fromStdString(root_ + "/case1.inp"));
        for (const int answer : c.answers) dialogs.answerBox(answer);
        shell_->show();
        std::string enginePid;
        dialogs.onModal([&](QDialog& busy) {
            // The timer queues the work into the busy dialog's running exec loop, so the leave
            // request arrives while the dialog is up.
            QTimer::singleShot(0, &busy, [&] {
                // The engine has started only once its pid file exists.
                while (!std::filesystem::exists(program_ + "engine.pid"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                enginePid = readFile(program_ + "engine.pid");
                c.leave(busy);
                if (busy.isVisible()) {
                    ADD_FAILURE() << "the request to leave went unanswered";
                    // Stopping through the button keeps an unanswered request from leaving the
                    // test hanging until the deadline.
                    static_cast<EngineBusyDialog&>(busy).occStopButton->click();
                }
            });
        });
        {
            // The deadline is scoped to the dispatch, which only returns once the busy dialog's
            // loop has ended.
            const vldx::testing::Deadline deadline("a calculation the program is asked to leave",
                                                   std::chrono::seconds(60));
            shell_->dispatchCommand(QStringLiteral("KM4CALC"));
        }

        EXPECT_FALSE(shell_->isVisible());
        std::vector<std::string> told;
        for (const auto& box : dialogs.boxes()) told.push_back(box.text.toStdString());
        EXPECT_EQ(told, c.told);
        // Stopped, not waited for: it never got the word to end by itself.
        ASSERT_FALSE(enginePid.empty());
        // kill with signal 0 fails when no such process exists, which shows that the engine was
        // stopped.
        EXPECT_NE(::kill(std::stoi(enginePid), 0), 0) << "the engine still runs";
        // No FILE4.DAT means the engine never reached its copy step, so it was stopped rather than
        // waited for.
        EXPECT_FALSE(std::filesystem::exists(program_ + "FILE4.DAT"));
    }
}

TEST_F(CommandWindowsTest, DatabaseDirectoryIsRefusedWhileAWindowHoldsTablesAndThenShownInTheCaption)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    // A plain child window counts as holding tables, so the directory change is refused.
    auto* browser = new ui::ChildWindow;  // any window that says nothing else holds tables
    shell_->addChildWindow(browser);
    dialogs_.answerPath(QString::fromStdString(root_ + "/data"));
    shell_->dispatchCommand(QStringLiteral("SETDBFDIR"));
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].text, QStringLiteral("Close all windows and try again!"));

    browser->close();
    // The backup window holds no table.
    shell_->dispatchCommand(QStringLiteral("BACKUP"));
    ASSERT_EQ(shell_->getChildWindows().size(), 1u);
    EXPECT_EQ(shell_->getChildWindows().front()->pos(), ui::dialogunits::toPixels(QPoint(10, 9)));
    shell_->dispatchCommand(QStringLiteral("SETDBFDIR"));
    // The stored directory keeps the trailing slash of the folder that was chosen, and the caption
    // shows it.
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);
    EXPECT_EQ(shell_->windowTitle(),
              QStringLiteral("The Vorlandex2 Package - Database Directory: ") + QString::fromStdString(data));
}

TEST_F(CommandWindowsTest, CalculationCancelledInTheOpenDialogDoesNothing)
{
    // No path is queued, so the open dialog counts as cancelled: there is one request and no
    // launch.
    shell_->dispatchCommand(QStringLiteral("KM4CALC"));
    EXPECT_TRUE(launcher_.calls().empty());
    EXPECT_EQ(dialogs_.requests().size(), 1u);
}

TEST_F(CommandWindowsTest, DispersionWindowStartsTheProgramWithTheTypedParametersAndCloses)
{
    std::ofstream(program_ + "dorvask.exe") << "program";
    shell_->dispatchCommand(QStringLiteral("DORVASKCALC"));
    auto* window = shell_->findChild<DorvaskWindow*>();
    ASSERT_NE(window, nullptr);
    // The dispersion window is a child object of the shell but is not listed among its child
    // windows.
    EXPECT_TRUE(shell_->getChildWindows().empty());
    EXPECT_EQ(window->pos(), ui::dialogunits::toPixels(QPoint(6, 6)));
    // Parameters past the limit of 40 stay whole and are refused, never run cut.
    window->odcCParams->insert(QString(41, QLatin1Char('p')));
    EXPECT_EQ(window->cParams(), QString(41, QLatin1Char('P')));
    window->occOkButton->click();
    EXPECT_TRUE(launcher_.calls().empty());
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("takes at most 40 characters; the value has 41.")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_FALSE(window->isEnded());
    window->odcCParams->clear();
    // "a 1" becomes "A 1" and runs with the arguments split on the space, "A" and "1". The window
    // then ends.
    window->odcCParams->insert(QStringLiteral("a 1"));
    EXPECT_EQ(window->cParams(), QStringLiteral("A 1"));
    window->occOkButton->click();
    ASSERT_EQ(launcher_.calls().size(), 1u);
    EXPECT_EQ(launcher_.calls()[0].args, (std::vector<std::string>{"A", "1"}));
    EXPECT_TRUE(window->isEnded());
}

TEST_F(CommandWindowsTest, LoadingDispersionResultsWaitsForItsLoaderAndHandsItTheChosenFile)
{
    // The fixture's shell was built before any loader was set, so the item is disabled. A shell
    // built after the loader is set has it enabled.
    EXPECT_FALSE(shell_->shellMenu()->isEnabled(26760));
    QString loaded;
    setDispersionResultLoader([&loaded](VldxShellWindow&, const QString& file) { loaded = file; });
    VldxShellWindow shell(VldxShellWindow::Startup::SkipSettings);
    EXPECT_TRUE(shell.shellMenu()->isEnabled(26760));
    shell.dispatchCommand(QStringLiteral("DORVLOAD"));  // cancelled
    EXPECT_TRUE(loaded.isEmpty());
    dialogs_.answerPath(QStringLiteral("/data/result.txt"));
    shell.dispatchCommand(QStringLiteral("DORVLOAD"));
    EXPECT_EQ(loaded, QStringLiteral("/data/result.txt"));
    // The open dialog for results uses the filter "*".
    EXPECT_EQ(dialogs_.requests().back().detail, QStringLiteral("*"));
    // The loader is cleared so that later tests and shells see none.
    setDispersionResultLoader({});
}

// How far a backup has come reads in the unit of its whole size: a small
// backup never shows "0.0 of 0.0 MB".
TEST(BackupSizes, ReadInTheUnitOfTheWhole)
{
    // The unit follows the total. Example: 1023948 / 1024 is about 999.95, which reads as 999.9
    // KB; 1023949 / 1024 is about 999.95 too but rounds up to 1000.0, so it reads as 1.0 MB. A
    // total of 999 bytes stays in bytes.
    const struct {
        std::uint64_t done;
        std::uint64_t total;
        const char* text;
    } cases[] = {
        {0, 0, "0 of 0 bytes"},
        {300, 900, "300 of 900 bytes"},
        {20 * 1024, 46 * 1024 + 512, "20.0 of 46.5 KB"},
        {999, 999, "999 of 999 bytes"},
        {524288, 1048575, "0.5 of 1.0 MB"},
        {1048576, 3 * 1048576 + 104858, "1.0 of 3.1 MB"},
        // Within a rounding of 1000 KB the whole reads in MB, never "1000.0 KB".
        {1023948, 1023948, "999.9 of 999.9 KB"},
        {1023949, 1023949, "1.0 of 1.0 MB"},
        {1023999, 1023999, "1.0 of 1.0 MB"},
        {1024000, 1024000, "1.0 of 1.0 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(backupSizes(c.done, c.total), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(CommandWindowsTest, BackupIntoAnArchiveAndRestoreFromItWithTheForcedReindex)
{
    // Empty files are made for the missing tables so the backup can find every file it archives.
    for (const auto* table : vldx::tables::allTables())
        if (!vldx::files::findInDir(program_ + "Example/", table->fileName))
            makeTable(table->className, program_ + "Example/" + table->fileName, {});
    shell_->dispatchCommand(QStringLiteral("BACKUP"));
    ASSERT_EQ(shell_->getChildWindows().size(), 1u);
    auto* window = qobject_cast<BackupWindow*>(shell_->getChildWindows().front());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Backup"));
    const std::string archive = root_ + "/V2-TEST.ZIP";
    dialogs_.answerPath(QString::fromStdString(archive));
    window->occOkButton->click();
    EXPECT_EQ(dialogs_.requests()[0].kind, ui::DialogRequest::Save);
    ASSERT_TRUE(std::filesystem::exists(archive)) << dialogs_.requests().back().text.toStdString();
    // The window's info text reports that the archive is ready.
    EXPECT_TRUE(window->odcInfoMess->text().contains(QStringLiteral("Ready!")));

    // The backup window holds no table: the restore goes ahead while it is open.
    dialogs_.clear();
    dialogs_.answerPath(QString::fromStdString(archive));
    // The forced reindex works on the tables the restore still holds.
    dialogs_.onModal([](QDialog& dialog) {
        if (auto* reindex = qobject_cast<ReindexWindow*>(&dialog)) reindex->okButton();
    });
    shell_->dispatchCommand(QStringLiteral("RESTORE"));
    // The callback is cleared so that it cannot act on dialogs in later steps.
    dialogs_.onModal({});
    EXPECT_TRUE(dialogs_.boxes().size() == 1u) << "a report of tables not reindexed";
    EXPECT_TRUE(vldx::files::findInDir(program_ + "Example/", "Link.ntx").has_value());
    ASSERT_GE(dialogs_.requests().size(), 3u);
    EXPECT_EQ(dialogs_.requests()[0].kind, ui::DialogRequest::Open);
    const auto& last = dialogs_.requests().back();
    EXPECT_EQ(last.objectName, QStringLiteral("REINDEXWINDOW"));
    // The request just before the reindex window is the box that forces the reindex.
    const auto& forced = dialogs_.requests()[dialogs_.requests().size() - 2];
    EXPECT_EQ(forced.text, QStringLiteral("You MUST Reindex Data Now!"));
    // Cancel closes the backup window and removes it from the shell's child windows.
    window->occCancelButton->click();
    EXPECT_TRUE(shell_->getChildWindows().empty());
}

// A new case window offers the data sets of the tables as restored, not those
// of the tables the restore replaced.
TEST_F(CommandWindowsTest, ARestoreOffersTheSetNamesOfTheRestoredTables)
{
    const std::string database = program_ + "Example/";
    // Rewrites the NORMAL and PASQUILL tables with one record each that carries the given set
    // name.
    const auto remake = [&](const char* name) {
        makeTable("NORMAL", database + vldx::tables::findTable("NORMAL")->fileName, {{{"NORMNAME", name}}});
        makeTable("PASQUILL", database + vldx::tables::findTable("PASQUILL")->fileName,
                  {{{"PASQNAME", name}, {"PASQKAT", "D"}}});
    };
    remake("BACKEDUP");
    for (const auto* table : vldx::tables::allTables())
        if (!vldx::files::findInDir(database, table->fileName))
            makeTable(table->className, database + table->fileName, {});
    const std::string archive = root_ + "/V2-TEST.ZIP";
    // The archive holds the BACKEDUP tables. The tables are then rewritten as LATER, and the lists
    // are rebuilt from them.
    ASSERT_EQ(makeBackup(database, archive, [](const std::string&) {}), std::nullopt);
    remake("LATER");
    ASSERT_TRUE(rebuildCaseLists().isOk());
    // A set name is padded with spaces to 12 characters: "LATER" plus seven.
    ASSERT_EQ(caseLists().normalSetNames, std::vector<std::string>{"LATER       "});

    dialogs_.answerPath(QString::fromStdString(archive));
    dialogs_.onModal([](QDialog& dialog) {
        if (auto* reindex = qobject_cast<ReindexWindow*>(&dialog)) reindex->okButton();
    });
    shell_->dispatchCommand(QStringLiteral("RESTORE"));
    dialogs_.onModal({});
    // The restore rebuilds the lists from the restored tables.
    EXPECT_EQ(caseLists().normalSetNames, std::vector<std::string>{"BACKEDUP    "});
    EXPECT_EQ(caseLists().pasquillSetNames, std::vector<std::string>{"BACKEDUP    "});
}

// A refused index leaves its table's set names out of the lists; once Reindex
// All Files has mended it, the next case window offers them again.
TEST_F(CommandWindowsTest, ReindexAllFilesBringsBackTheSetNamesARefusedIndexKeptOut)
{
    const std::string database = program_ + "Example/";
    const std::string normal = database + vldx::tables::findTable("NORMAL")->fileName;
    makeTable("NORMAL", normal, {{{"NORMNAME", "ROADS"}}});
    // An index of the right name but another key, as an outdated file would be.
    ASSERT_TRUE(vldx::xbase::Table::open(normal).value()->createIndex("Normal", "NM").isOk());
    ASSERT_FALSE(rebuildCaseLists().isOk());
    ASSERT_TRUE(caseLists().normalSetNames.empty());

    dialogs_.answerBox(ui::AnswerYes);
    dialogs_.onModal([](QDialog& dialog) {
        if (auto* reindex = qobject_cast<ReindexWindow*>(&dialog)) reindex->okButton();
    });
    shell_->dispatchCommand(QStringLiteral("REINDEXALL"));
    dialogs_.onModal({});
    // After Reindex All Files has rebuilt the index, the NORMAL names are back.
    EXPECT_EQ(caseLists().normalSetNames, std::vector<std::string>{"ROADS       "});
}

// Cancel in the window after a restore skips the rebuild, and the mark that
// the indexes may not fit stays: what looks for such marks next (a restore,
// a start) says in one box that the indexes are rebuilt now, and does so at
// once, asking nothing more.
TEST_F(CommandWindowsTest, ARebuildCancelledAfterARestoreIsToldAndDoneNext)
{
    const std::string database = program_ + "Example/";
    for (const auto* table : vldx::tables::allTables())
        if (!vldx::files::findInDir(database, table->fileName))
            makeTable(table->className, database + table->fileName, {});
    const std::string archive = root_ + "/V2-TEST.ZIP";
    ASSERT_EQ(makeBackup(database, archive, [](const std::string&) {}), std::nullopt);
    dialogs_.answerPath(QString::fromStdString(archive));
    dialogs_.onModal([](QDialog& dialog) {
        // Cancel in the forced reindex window skips the rebuild, so the mark that the indexes may
        // be stale stays.
        if (auto* reindex = qobject_cast<ReindexWindow*>(&dialog)) reindex->cancelButton();
    });
    shell_->dispatchCommand(QStringLiteral("RESTORE"));
    dialogs_.onModal({});
    EXPECT_EQ(dialogs_.requests().back().objectName, QStringLiteral("REINDEXWINDOW"));
    EXPECT_TRUE(indexesLeftStale(database));

    dialogs_.clear();
    // A single box reports the interrupted restore, and the indexes are rebuilt without another
    // question, which clears the mark.
    reportInterruptedRestore(shell_.get(), database);
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].text,
              QStringLiteral("A restore of a backup ended before it had rebuilt the indexes: the database holds the "
                             "tables of the backup.\nIts indexes are rebuilt now.\nNothing is left to do by "
                             "hand."));
    EXPECT_FALSE(indexesLeftStale(database));
}

}  // namespace
}  // namespace vldx::shell
