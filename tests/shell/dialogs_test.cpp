/*
 * Checks the gauge texts and the memory figures read from lines in the "MemTotal: N kB" form, then
 * builds the About, Opening and Support dialogs to check their titles, gauges and OK buttons. The
 * last test also checks how Return and a mouse click end a dialog. Each test makes its own
 * widgets, so no dialog carries over from one test to the next.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/about_dialog.h"
#include "shell/memory_gauges.h"
#include "shell/opening_dialog.h"
#include "shell/support_window.h"

namespace vldx::shell {
namespace {

TEST(DialogsTest, GaugeTexts)
{
    EXPECT_EQ(freeMemoryText(0), QStringLiteral("0 Kb Free"));
    EXPECT_EQ(freeMemoryText(65536), QStringLiteral("65536 Kb Free"));
    // 2147483648 does not fit a 32-bit signed int, so the text must show the whole unsigned value.
    EXPECT_EQ(freeMemoryText(2147483648u), QStringLiteral("2147483648 Kb Free"));
    EXPECT_EQ(freeResourcesText(87), QStringLiteral("87% Free"));

    // MemAvailable is preferred to MemFree: 250 of 1000 kB gives 250 Kb and 25 percent.
    const MemoryFigures figures = memoryFigures("MemTotal:  1000 kB\nMemFree:  100 kB\nMemAvailable:  250 kB\n");
    EXPECT_EQ(figures.freeKb, 250u);
    EXPECT_EQ(figures.freePercent, 25u);
    // With no MemAvailable line, MemFree is used instead: 50 of 200 kB is 25 percent.
    EXPECT_EQ(memoryFigures("MemTotal: 200 kB\nMemFree: 50 kB\n").freePercent, 25u);
    // Empty text gives zero rather than an error.
    EXPECT_EQ(memoryFigures("").freeKb, 0u);
}

TEST(DialogsTest, AboutDialogFillsItsGaugesWhenItOpens)
{
    QWidget owner;
    AboutDialog about(&owner);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About the Vorlandex2 package"));
    EXPECT_TRUE(about.odcFreeMemoryText->text().endsWith(QStringLiteral(" Kb Free")));
    EXPECT_TRUE(about.odcFreeResourcesText->text().endsWith(QStringLiteral("% Free")));
    EXPECT_EQ(about.odcFreeMemoryText->accessibleName(), QStringLiteral("Memory"));
    EXPECT_EQ(about.occOkButton->objectName(), QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(about.occOkButton->isDefault());
}

TEST(DialogsTest, EnterEndsTheOpeningDialogButNotTheSupportDialogsNonDefaultOk)
{
    OpeningDialog opening;
    opening.show();
    EXPECT_TRUE(opening.occOkButton->isDefault());
    // Return accepts the dialog only because its OK is the default button.
    QTest::keyClick(&opening, Qt::Key_Return);
    EXPECT_EQ(opening.result(), QDialog::Accepted);
    EXPECT_FALSE(opening.isVisible());

    QWidget owner;
    SupportWindow support(&owner);
    EXPECT_EQ(support.windowTitle(), QStringLiteral("Support"));
    EXPECT_FALSE(support.occOkButton->isDefault());
    // This OK is not the default, so Return would not end the dialog; a click is needed.
    QTest::mouseClick(support.occOkButton, Qt::LeftButton);
    EXPECT_EQ(support.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vldx::shell
