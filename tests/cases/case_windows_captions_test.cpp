// The case windows, their pickers, the case browser and the deck viewer as the
// user sees them: each caption shows whole in its control and each control a
// label names carries the label's words.

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "case_windows_fixture.h"
#include "cases/viewer/inp_data_browser.h"
#include "platform/ui/browse_view.h"
#include "support/gui/form_checks.h"

namespace vldx::cases {
namespace {

using store::testing::kLinkCase;

// Adds nothing to the windows fixture; it only gives these tests their own suite name.
class CaseWindowsCaptionsTest : public testing::CaseWindowsFixture {};

TEST_F(CaseWindowsCaptionsTest, EveryWindowShowsItsCaptionsWholeAndNamesItsControls)
{
    // The shell is shown first so each window opened below is laid out in a visible parent before
    // its captions are measured.
    shell_->show();
    const std::vector<ui::ChildWindow*> windows = {
        openNew(),
        openEdit(kLinkCase),
        openEdit(store::testing::kAggregateCase),  // its list heading reads otherwise
        openPicker(new NamePicker(*shell_, NamePicker::Package)),
        openPicker(new NamePicker(*shell_, NamePicker::Link)),
        openPicker(new ModePicker(*shell_)),
        openPicker(new CaseBrowser(*shell_)),
        [this] {
            // Same order as openPicker: setup runs before the shell adopts the viewer.
            auto* viewer = new InpDataBrowser(shell_.get());
            viewer->setup();
            shell_->addChildWindow(viewer);
            return viewer;
        }(),
    };
    for (ui::ChildWindow* window : windows) {
        // Names the window in any failure below, since one loop checks all eight.
        SCOPED_TRACE(window->objectName().toStdString());
        // Stops at a window without a widget, as expectReadable takes a reference.
        ASSERT_NE(window->widget(), nullptr);
        vldx::testing::expectReadable(*window->widget());
    }
}

// Qt on Linux names a combo box by its text: only a label's relation tells a
// screen reader what the box is for.
TEST_F(CaseWindowsCaptionsTest, EachDataSetComboIsLabelledWithTheWordsOfItsButton)
{
    // Each combo's object name and the button whose caption must label it; the parameter combo
    // pairs with PARAMBUTTON, so the names cannot be derived from each other.
    const std::pair<const char*, const char*> combos[] = {
        {"AGGREGATECOMBOBOX", "AGGREGATEBUTTON"}, {"ACCIDENTCOMBOBOX", "ACCIDENTBUTTON"},
        {"COUNTRYCOMBOBOX", "COUNTRYBUTTON"},     {"ECONOMYCOMBOBOX", "ECONOMYBUTTON"},
        {"PASQUILLCOMBOBOX", "PASQUILLBUTTON"},   {"PARAMETERCOMBOBOX", "PARAMBUTTON"},
    };
    for (ui::ChildWindow* window : std::initializer_list<ui::ChildWindow*>{openNew(), openEdit(kLinkCase)}) {
        for (const auto& [combo, button] : combos) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + combo);
            // find records a missing combo, and a null widget gives no interface, which the
            // assertion stops on.
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(find<QWidget>(window, combo));
            ASSERT_NE(box, nullptr);
            QStringList labels;
            // All label relations are joined with '|', so a second label or a missing one makes
            // the string differ from the single caption.
            for (const auto& [label, relation] : box->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            // The expected words are the button's text as ui::spokenCaption renders it.
            EXPECT_EQ(labels.join(QLatin1Char('|')).toStdString(),
                      ui::spokenCaption(find<QAbstractButton>(window, button)->text()).toStdString());
        }
    }
}

TEST_F(CaseWindowsCaptionsTest, ThePickersShowEveryHeadingAndWholeNames)
{
    shell_->show();
    for (NamePicker::Kind kind : {NamePicker::Package, NamePicker::Link}) {
        NamePicker* picker = openPicker(new NamePicker(*shell_, kind));
        SCOPED_TRACE(picker->objectName().toStdString());
        // Lets pending layout events run so section sizes and the viewport width are final.
        QCoreApplication::processEvents();
        ui::BrowseView& view = picker->view();
        const QHeaderView* header = view.horizontalHeader();
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < view.model().columnCount(); ++c) {
            const QString heading = view.model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // Where the heading's text ends, by the header's alignment.
            const int width = metrics.horizontalAdvance(heading);
            const int size = header->sectionSize(c);
            const Qt::Alignment align = header->defaultAlignment();
            // & binds tighter than ?:, so each flag is tested in turn; e.g. a 100-pixel section
            // with a 60-pixel heading starts at 20 centred, 37 right-aligned, or 3 otherwise.
            const int left = align & Qt::AlignHCenter ? (size - width) / 2
                             : align & Qt::AlignRight ? size - width - 3
                                                      : 3;
            // sectionViewportPosition is relative to the viewport and moves with scrolling, so a
            // heading past the visible edge fails below.
            const int right = header->sectionViewportPosition(c) + left + width;
            EXPECT_LE(right, view.viewport()->width()) << heading.toStdString();
        }
        const QFontMetrics cells(view.font());
        for (int row = 0; row < view.model().rowCount(); ++row) {
            const QString name = view.model().index(row, 0).data().toString();
            // Every name in column 0 needs its width plus 6 pixels; e.g. a 94-pixel name needs a
            // column of at least 100.
            EXPECT_LE(cells.horizontalAdvance(name) + 6, view.columnWidth(0)) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace vldx::cases
