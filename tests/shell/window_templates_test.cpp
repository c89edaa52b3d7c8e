// The shell's own dialogs and command windows against their templates: the
// object name of every control, its text and its place in dialog units.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/dialog_units.h"
#include "shell/about_dialog.h"
#include "shell/backup_window.h"
#include "shell/dorvask_window.h"
#include "shell/opening_dialog.h"
#include "shell/reindex_window.h"
#include "shell/support_window.h"
#include "support/gui/form_checks.h"

namespace vldx::shell {
namespace {

using vldx::ui::dialogunits::toPixels;

// One control as its template sets it: the object name, the text it should show, and its rectangle
// in dialog units, which toPixels turns into pixels before it is compared with the widget's
// geometry.
struct Control {
    const char* name;
    const char* text;  // nullptr: the control shows no text of its own
    QRect units;
};

// One window's expected template: its object name, caption, form size in dialog units, the form's
// direct-child controls, and the one push button that must be default; make builds the window for
// the check.
struct Template {
    const char* window;
    const char* caption;
    // The size of the form that make returns, which is the window itself only for dialogs.
    QSize units;
    std::vector<Control> controls;
    const char* defaultButton;  // "" when no button is the default
    // The window and the widget its controls are laid out on.
    std::function<std::pair<std::unique_ptr<QWidget>, QWidget*>(QWidget* owner)> make;
};

// Builds a dialog under owner; the dialog is its own form, so both halves of the pair point to one
// widget, which the unique_ptr holds.
template <typename Dialog>
std::pair<std::unique_ptr<QWidget>, QWidget*> dialog(QWidget* owner)
{
    auto window = std::make_unique<Dialog>(owner);
    QWidget* form = window.get();
    return {std::move(window), form};
}

// Builds a child window with no parent and puts it in a new QMdiArea under owner; the form
// returned is window->widget(), the inner widget the controls are laid out on.
template <typename Window>
std::pair<std::unique_ptr<QWidget>, QWidget*> child(QWidget* owner)
{
    auto window = std::make_unique<Window>();
    // In a frame, as the shell shows it: there the window is sized to its form.
    auto* area = new QMdiArea(owner);
    area->addSubWindow(window.get());
    window->adjustSize();
    QWidget* form = window->widget();
    return {std::move(window), form};
}

// Reads the text through the first of QLabel, QAbstractButton or QLineEdit that the control casts
// to; any other kind of widget gives an empty string.
QString textOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    return {};
}

TEST(WindowTemplatesTest, ControlsHaveTheirNamesTextsAndPlaces)
{
    // Four dialogs and two child windows. The opening dialog is built with no owner, while the
    // others get the test's owner. A caption of "" means the window has no title, and a
    // defaultButton of "" that no push button may be default.
    const Template templates[] = {
        {"OPENINGDIALOG",
         "",
         {212, 122},
         {{"FIXEDTEXT1", "VORLANDEX 2", {53, 18, 120, 17}},
          {"FIXEDTEXT2", "Transportation Risk Assessment Package", {6, 43, 200, 17}},
          {"OKBUTTON", "OK", {78, 72, 53, 12}},
          {"FIXEDTEXT3", nullptr, {44, 103, 128, 13}}},
         "OKBUTTON",
         [](QWidget*) { return dialog<OpeningDialog>(nullptr); }},
        {"_ABOUTDIALOG",
         "About the Vorlandex2 package",
         {276, 173},
         {{"THEFIXEDTEXT1", "The complete Vorlandex2 package", {13, 6, 253, 12}},
          {"THEFIXEDICON1", nullptr, {13, 18, 27, 25}},
          {"THEFIXEDTEXT2", "Version 2.8.002", {100, 28, 76, 12}},
          {"FIXEDTEXT7", nullptr, {13, 49, 253, 12}},
          {"FIXEDTEXT8", nullptr, {42, 68, 198, 13}},
          {"THEFIXEDTEXT3", nullptr, {40, 98, 200, 12}},
          {"THEFIXEDTEXT5", "Memory:", {90, 120, 53, 12}},
          {"FREEMEMORYTEXT", nullptr, {155, 120, 93, 12}},
          {"THEFIXEDTEXT4", "Resources:", {90, 131, 54, 13}},
          {"FREERESOURCESTEXT", nullptr, {155, 131, 87, 13}},
          {"OKBUTTON", "O&K", {113, 155, 53, 13}}},
         "OKBUTTON",
         dialog<AboutDialog>},
        {"SUPPORTWINDOW",
         "Support",
         {142, 109},
         {{"FIXEDTEXT1", "In case you need support.", {12, 11, 120, 14}},
          {"FIXEDTEXT5", "or want to report an error", {12, 25, 120, 13}},
          {"FIXEDTEXT2", "Please refer to:", {16, 44, 112, 12}},
          {"FIXEDTEXT3", nullptr, {12, 59, 120, 11}},
          {"FIXEDTEXT4", "For support and upgrades.", {12, 73, 120, 15}},
          {"OKBUTTON", "OK", {44, 92, 55, 12}}},
         "",
         dialog<SupportWindow>},
        {"DORVASKWINDOW",
         "DORVASK Calculation",
         {162, 60},
         {{"FIXEDTEXT1", "Enter Parameters", {7, 6, 146, 13}},
          {"CPARAMS", "", {6, 18, 147, 12}},
          {"OKBUTTON", "Calculate", {20, 36, 53, 13}},
          {"CANCELBUTTON", "Cancel", {86, 36, 54, 13}}},
         "",
         child<DorvaskWindow>},
        {"REINDEXWINDOW",
         "Reindexing All Files",
         {202, 68},
         {{"PROGRESSBAR", nullptr, {6, 30, 187, 13}},
          {"VFILETEXT", "Do You want to Reindex ALL Files?", {6, 6, 187, 18}},
          {"OKBUTTON", "OK", {33, 49, 53, 12}},
          {"CANCELBUTTON", "Cancel", {106, 49, 54, 12}}},
         "OKBUTTON",
         dialog<ReindexWindow>},
        {"BACKUPWINDOW",
         "Create Backup",
         {194, 70},
         {{"OKBUTTON", "OK", {26, 12, 54, 12}},
          {"CANCELBUTTON", "Quit", {106, 12, 54, 12}},
          {"INFOMESS", "", {13, 30, 173, 31}}},
         "",
         child<BackupWindow>},
    };
    // Every window is made under this one owner. Each window's unique_ptr drops it at the end of
    // its iteration, while the MDI areas made for child windows stay under owner until the test
    // ends.
    QWidget owner;
    for (const Template& t : templates) {
        SCOPED_TRACE(t.window);
        auto [window, form] = t.make(&owner);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(window->objectName(), QString::fromLatin1(t.window));
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(t.caption));
        EXPECT_EQ(form->size(), toPixels(t.units));
        for (const Control& c : t.controls) {
            SCOPED_TRACE(c.name);
            // Only direct children of the form count, so a control nested inside another widget
            // fails the lookup even with the right name.
            auto* control = form->findChild<QWidget*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
            ASSERT_NE(control, nullptr);
            // A nullptr text skips only the text check; the control's place is still compared.
            if (c.text) {
                EXPECT_EQ(textOf(control), QString::fromLatin1(c.text));
            }
            EXPECT_EQ(control->geometry(), toPixels(c.units));
            // A push button must be default exactly when its name equals defaultButton; with
            // defaultButton "" no push button may be.
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                EXPECT_EQ(button->isDefault(), QString::fromLatin1(c.name) == QString::fromLatin1(t.defaultButton));
            }
        }
        vldx::testing::expectReadable(*form);
    }
}

// Escape, which rejects an ordinary QDialog, leaves the opening dialog showing; only the OK button
// closes it, and the result is then Accepted.
TEST(WindowTemplatesTest, OnlyOkEndsTheOpeningDialog)
{
    OpeningDialog opening;
    opening.show();
    QTest::keyClick(&opening, Qt::Key_Escape);
    EXPECT_TRUE(opening.isVisible());
    QTest::mouseClick(opening.occOkButton, Qt::LeftButton);
    EXPECT_FALSE(opening.isVisible());
    EXPECT_EQ(opening.result(), QDialog::Accepted);
}

TEST(WindowTemplatesTest, TextsThatChangeAreSpokenAsTheyStand)
{
    // The accessible Name that an accessibility client would read for w.
    const auto spoken = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    BackupWindow backup;
    // pbarProg turns each CR LF into a lone LF before showing the text, as the expected label text
    // shows; the spoken name need only contain the message.
    backup.pbarProg(QStringLiteral("\r\n/io/V2-20260101.ZIP Ready!\r\n"));
    EXPECT_EQ(backup.odcInfoMess->text(), QStringLiteral("\n/io/V2-20260101.ZIP Ready!\n"));
    EXPECT_TRUE(spoken(backup.odcInfoMess).contains(QStringLiteral("Ready!")));

    QWidget owner;
    ReindexWindow reindex(&owner);
    // For the reindex label the spoken name must equal the text exactly, not merely contain it.
    reindex.odcVFileText->setText(QStringLiteral("Reindexing RFRAC.DBF ..."));
    EXPECT_EQ(spoken(reindex.odcVFileText), QStringLiteral("Reindexing RFRAC.DBF ..."));
}

}  // namespace
}  // namespace vldx::shell
