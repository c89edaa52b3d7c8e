// A child window ended while a box of one of its handlers is up, by a press
// of its Cancel through the accessibility interface: the box goes with the
// window, the handler gets the refusing answer and stops, and the window is
// deleted only once the handler is done.

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/child_window.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/shell_frame.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"
#include "support/gui/window_end.h"

namespace vldx::ui {
namespace {

// A window with an edit that holds more than its field takes, an OK that
// runs the case's handler and a Cancel that ends the window.
struct HandlerWindow {
    explicit HandlerWindow(ShellFrame& frame)
    {
        window = new ChildWindow;
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        edit = new QLineEdit(form);
        limitToField(edit, FieldShape{true, 2, 0}, {}, QStringLiteral("NSEV"));
        edit->setText(QStringLiteral("123"));
        ok = new QPushButton(QStringLiteral("OK"), form);
        cancel = new QPushButton(QStringLiteral("Cancel"), form);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, ok, cancel}) layout->addWidget(w);
        window->setForm(form);
        QObject::connect(cancel, &QPushButton::clicked, window, [w = window] { w->endWindow(); });
        frame.addChild(window);
        window->show();
    }
    QPointer<ChildWindow> window;
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
};

struct BoxCase {
    const char* kind;
    // The handler: brings a box of the window up and says what it did after.
    std::function<QString(ChildWindow& window)> handler;
    QString refused;  // what the handler must take after its window ended
};

QString answerOf(int answer) { return QString::number(answer); }

TEST(ModalScopeTest, AWindowEndedWhileItsBoxIsUpClosesTheBoxAndItsHandlerStops)
{
    const BoxCase cases[] = {
        {"the Validation Error! box",
         [](ChildWindow& w) {
             return editsStorable(&w, w.widget()) ? QStringLiteral("written") : QStringLiteral("stopped");
         },
         QStringLiteral("stopped")},
        {"a Yes/No box",
         [](ChildWindow& w) {
             return answerOf(showMessage(&w, {"Delete Record", "LK01?", BoxKind::YesNo}));
         },
         answerOf(AnswerNo)},
        {"an error box",
         [](ChildWindow& w) {
             return answerOf(showMessage(w.widget(), {"Database Error!", "gone", BoxKind::Error}));
         },
         answerOf(AnswerOk)},
        {"an open-file dialog",
         [](ChildWindow& w) { return userDialogs().openFile(&w, QStringLiteral("Open"), {}, QStringLiteral("*")); },
         QString()},
        {"a save-file dialog",
         [](ChildWindow& w) {
             return userDialogs().saveFile(&w, QStringLiteral("Save"), {}, QStringLiteral("A.ZIP"),
                                           QStringLiteral("*"));
         },
         QString()},
        {"a folder dialog", [](ChildWindow& w) { return userDialogs().folder(&w, QStringLiteral("Folder"), {}); },
         QString()},
        {"a modal dialog of the program",
         [](ChildWindow& w) {
             QDialog dialog(w.widget());
             dialog.setWindowTitle(QStringLiteral("Reindex"));
             return answerOf(userDialogs().runModal(dialog));
         },
         answerOf(QDialog::Rejected)},
        {"a progress box",
         [](ChildWindow& w) {
             WorkProgress progress(&w, QStringLiteral("Backup"),
                                   [](std::uint64_t, std::uint64_t) { return QString(); });
             // Steps that take a moment each, so that the box comes up; bounded
             // for a work that would never hear of the end.
             for (std::uint64_t done = 0; done < 20000; ++done) {
                 if (!progress.advance(done, 20000)) return QStringLiteral("stopped");
                 QThread::msleep(1);
             }
             return QStringLiteral("went on");
         },
         QStringLiteral("stopped")},
    };
    ShellFrame frame;
    frame.show();
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.kind);
        HandlerWindow w(frame);
        QString took = QStringLiteral("<no answer>");
        QPointer<ChildWindow> during;
        QObject::connect(w.ok, &QPushButton::clicked, w.window, [&took, &during, &c, window = w.window] {
            took = c.handler(*window);
            // The window the handler runs in is still there for it to finish.
            during = window;
        });
        const vldx::testing::EndedDuringBox ended =
            vldx::testing::cancelDuringBox(w.window, w.cancel, [&] { w.ok->click(); });
        EXPECT_FALSE(ended.box.isEmpty()) << "no box came";
        EXPECT_TRUE(ended.windowEnded);
        EXPECT_FALSE(ended.boxLeftUp) << "the box stayed after its window ended";
        EXPECT_EQ(took, c.refused);
        EXPECT_NE(during, nullptr) << "the window was deleted under its handler";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.window, nullptr) << "the ended window was kept";
    }
}

// A box asked for once the window has ended is not shown: nobody could
// answer it for the window, and the handler takes the refusal.
TEST(ModalScopeTest, NoBoxComesForAWindowThatHasEnded)
{
    ScriptedDialogs dialogs;
    dialogs.answerBox(AnswerYes);
    dialogs.answerPath(QStringLiteral("/tmp/a.zip"));
    ShellFrame frame;
    HandlerWindow w(frame);
    const DeletionHold hold;  // the handler that asks is still running
    w.window->endWindow();
    EXPECT_EQ(showMessage(w.window, {"Delete Record", "LK01?", BoxKind::YesNo}), AnswerNo);
    EXPECT_FALSE(editsStorable(w.window, w.window->widget()));
    EXPECT_TRUE(userDialogs().saveFile(w.edit, {}, {}, QStringLiteral("A.ZIP"), QStringLiteral("*")).isEmpty());
    EXPECT_TRUE(dialogs.requests().empty());
}

}  // namespace
}  // namespace vldx::ui
