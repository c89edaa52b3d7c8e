#include <gtest/gtest.h>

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

TEST(ShowMessageTest, AnEmptyTitleStaysEmptyAndTheAnswerComesBack)
{
    ScriptedDialogs dialogs;
    dialogs.answerBox(AnswerNo);
    EXPECT_EQ(showMessage(nullptr, {"", "Go on?", BoxKind::YesNo}), AnswerNo);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].title.isEmpty());
}

}  // namespace
}  // namespace vldx::ui
