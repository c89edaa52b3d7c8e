// Every window of the tables, in the frame as the user sees it: each caption
// shows whole in its control and each labelled control is named by its label.

#include <QFontMetrics>
#include <QLabel>

#include "platform/ui/browse_view.h"
#include "platform/ui/dialog_units.h"
#include "support/gui/form_checks.h"
#include "windows/data_windows.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using Captions = WindowsFixture;

void expectReadable(const ui::ChildWindow* window)
{
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_NE(window->widget(), nullptr);
    vldx::testing::expectReadable(*window->widget());
}

// A template's "SC_" labels each name an edit of the window, whatever field
// their names spell ("SC_LINKNAME" over NORMNAME).
void expectLabelsPaired(const ui::ChildWindow* window)
{
    ASSERT_NE(window, nullptr);
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->objectName().startsWith(QLatin1String("SC_"))) continue;
        EXPECT_NE(label->buddy(), nullptr)
            << window->objectName().toStdString() << " " << label->objectName().toStdString();
    }
}

TEST_F(Captions, EveryTablesWindowShowsItsCaptionsAndKeysWholeAndNamesItsControls)
{
    shell_->show();
    for (const DataWindowDescription* d : dataWindowDescriptions()) {
        DataBrowser* browser = openBrowser(d->browserClass());
        ASSERT_NE(browser, nullptr);
        expectReadable(browser);
        for (const char* button : {"EDITBUTTON", "NEWBUTTON"}) {
            const ui::ChildWindow* record = command<ui::ChildWindow>(browser, button);
            expectReadable(record);
            expectLabelsPaired(record);
        }
        closeAll();
    }
    // The example's keys are as long as their fields; none may be cut off
    // ("ROAD-SUBURB" showing as "ROAD-…").
    for (const DataWindowDescription* d : dataWindowDescriptions()) {
        DataBrowser* browser = openBrowser(d->browserClass());
        ASSERT_NE(browser, nullptr);
        ui::BrowseView& view = browser->view();
        const QFontMetrics metrics(view.font());
        for (int c = 0; c < view.model().columnCount(); ++c) {
            const ui::BrowseColumn& column = view.model().columns()[static_cast<std::size_t>(c)];
            if (column.keyChars == 0) continue;
            EXPECT_GE(view.columnWidth(c), column.keyChars * ui::dialogunits::baseUnitsOf(view.font()).width)
                << d->browserClass() << " " << column.field;
            for (int row = 0; row < view.model().rowCount(); ++row) {
                const QString key = view.model().index(row, c).data().toString();
                EXPECT_LE(metrics.horizontalAdvance(key) + 6, view.columnWidth(c)) << key.toStdString();
            }
        }
        closeAll();
    }
    weather::DorvaskLoadWindow loader(*shell_);
    loader.setup(QStringLiteral("/io/DORVASK.OUT"));
    expectReadable(&loader);
}

}  // namespace
}  // namespace vldx::windows::testing
