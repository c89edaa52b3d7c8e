// The program started where no desktop session can be had.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "platform/ui/desktop_session.h"

namespace vldx::shell {
namespace {

TEST(ProgramStartTest, WithoutADesktopSessionSaysSoInOneLineAndFails)
{
    struct Case {
        const char* display;  // nullptr: none set
        const char* what;
    };
    // Each case must end the program normally with exit code 1 and only the line
    // ui::kNoDesktopSession on standard error.
    for (const Case c : {Case{nullptr, "no display"}, Case{":93", "a display nobody serves"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every variable through which a display or session could be found is removed from the
        // copied environment, so only the case's DISPLAY is left.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        if (c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QStringLiteral(VLDX_BINARY_DIR "/program"));
        program.start(QStringLiteral(VLDX_BINARY_DIR "/program/vorlandex2"), {});
        ASSERT_TRUE(program.waitForStarted()) << c.what;
        // A program still running after 30 seconds is killed and waited for, so it does not
        // outlive the loop, and the case fails.
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            FAIL() << c.what << ": still running";
        }
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(program.exitCode(), 1) << c.what;
        EXPECT_EQ(errors.trimmed(), QLatin1String(ui::kNoDesktopSession)) << c.what;
    }
}

}  // namespace
}  // namespace vldx::shell
