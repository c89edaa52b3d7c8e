#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::ui {
namespace {

TEST(ShowMessageTest, EachKindIsTheBoxOfItsNumberWithTheTitleAndTextAsGiven)
{
    const std::pair<BoxKind, int> kinds[] = {
        {BoxKind::Plain, 0},
        {BoxKind::Error, ErrorBox},
        {BoxKind::Warning, WarningBox},
        {BoxKind::Question, QuestionBox},  // the question icon over OK alone
        {BoxKind::YesNo, YesNoQuestionBox},
    };
    for (const auto& [kind, type] : kinds) {
        ScriptedDialogs dialogs;
        QWidget owner;
        // Unanswered, the scripted boxes say No to a question and OK to the rest.
        const int answer = showMessage(&owner, {"Z\xC3\xBCrich", "Caf\xC3\xA9?", kind});
        EXPECT_EQ(answer, kind == BoxKind::YesNo ? AnswerNo : AnswerOk);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].type, type);
        EXPECT_TRUE(dialogs.boxes()[0].hadOwner);
        EXPECT_EQ(dialogs.boxes()[0].title, QStringLiteral("Zürich"));
        EXPECT_EQ(dialogs.boxes()[0].text, QStringLiteral("Café?"));
    }
}

// Lines of a box's text break at a line feed alone: a carriage return before
// it would reach the box as a character of its own, read out and copied.
TEST(ShowMessageTest, LinesOfABoxBreakWithALineFeedAlone)
{
    ScriptedDialogs dialogs;
    showMessage(nullptr, {"Restore", "nothing was restored:\r\nLINK.DBF\r\n\r\nDone.", BoxKind::Error});
    userDialogs().messageBox(nullptr, {}, QStringLiteral("a\r\nb\nc"), ErrorBox);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].text.toStdString(), "nothing was restored:\nLINK.DBF\n\nDone.");
    EXPECT_EQ(dialogs.boxes()[1].text.toStdString(), "a\nb\nc");
}

TEST(ShowMessageTest, AnEmptyTitleStaysEmptyAndTheAnswerComesBack)
{
    ScriptedDialogs dialogs;
    dialogs.answerBox(AnswerNo);
    EXPECT_EQ(showMessage(nullptr, {"", "Go on?", BoxKind::YesNo}), AnswerNo);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].title.isEmpty());
}

// A box given no title bears the program's name, on screen and to a screen
// reader alike, as every such box of the program does: never its whole text.
TEST(ShowMessageTest, ABoxWithoutATitleBearsTheProgramsName)
{
    const QString was = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Vorlandex2"));
    QString title;
    QString name;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        box->done(QMessageBox::Ok);
    });
    QtUserDialogs().messageBox(nullptr, {}, QStringLiteral("Data Set: NOPACK DO NOT Exist in PACKAGE!"), ErrorBox);
    QCoreApplication::setApplicationName(was);
    EXPECT_EQ(title, QStringLiteral("Vorlandex2"));
    EXPECT_EQ(name, QStringLiteral("Vorlandex2"));
}

}  // namespace
}  // namespace vldx::ui
